/*
 * Maps a ModelProcedure value to its name by indexing a table laid out in the enum's order.
 */
#include "common/run_watch.h"

namespace bl {

const char* ModelProcedureName(int procedure) {
  // Entry 0 is kNoProcedure's "", so adding a procedure needs its name here at the same index.
  static const char* const kNames[] = {"",      "RENAM", "BOND",  "LISTB", "JACOB",
                                       "LISTJ", "BIFC",  "INAPP", "ADFUN"};
  // Values outside the table give "" instead of reading past either end of kNames.
  if (procedure < 0 || procedure > kProcADFUN) return "";
  return kNames[procedure];
}

}  // namespace bl
