/*
 * Turns floating-point faults and non-finite results of model procedures into an Error whose text
 * names the procedure and where it was called. Result checks stop at the first non-finite value,
 * in index order.
 */
#include "core/model_checks.h"

#include <cmath>

#include "common/error.h"
#include "common/fp_check.h"
#include "common/messages.h"
#include "params/number_text.h"

namespace bl {

namespace {

std::string Index(int i) { return "[" + std::to_string(i) + "]"; }

// Throws "Invalid floating point operation (in PROCEDURE at ISTEP = n: NAME = nan)".
void CheckNumber(const char* procedure, double value, const std::string& name, int istep) {
  // A NaN reads "nan", an infinity "inf" or "-inf" by its sign.
  if (std::isfinite(value)) return;
  const std::string text = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  throw Error(msg::With(msg::kFpInvalid,
                        msg::InModelProcedure(procedure, "", istep) + ": " + name + " = " + text));
}

void CheckRows(const RunState& s, const char* procedure, const FpcMatrix& m, const char* name,
               int istep) {
  for (int i = 1; i <= s.N5; ++i)
    for (int j = 1; j <= s.NDIM; ++j)
      CheckNumber(procedure, m[i][j], name + Index(i) + Index(j), istep);
}

}  // namespace

void ThrowModelFpFault(const RunState& s, const char* procedure, ModelPlace place,
                       const std::function<void()>& again) {
  const char* text = TakeFpError();
  // The repeated call tells where the flag came from. If the repeat raises nothing, the flag
  // predates the model call and is thrown without a place. Otherwise the repeat's own error text
  // is used.
  if (again) {
    again();
    const char* repeated = TakeFpError();
    if (!repeated) throw Error(text);
    text = repeated;
  }
  // Only right-hand-side calls have an x to report; other procedures get the step alone.
  const std::string at = place == ModelPlace::kAtDD ? "x = " + ExpText(s.DD) : "";
  throw Error(msg::With(text, msg::InModelProcedure(procedure, at, s.ISTEP)));
}

void CheckRenamResult(const RunState& s) {
  for (int r = 1; r <= s.NPAR; ++r) CheckNumber("RENAM", s.SPar[r], "SPar" + Index(r), -1);
}

void CheckInappResult(const RunState& s) {
  // The grid is a model result only when INAP = 3.
  if (s.INAP == 3)
    for (int i = 1; i <= s.N5; ++i) CheckNumber("INAPP", s.D[i], "D" + Index(i), -1);
  CheckRows(s, "INAPP", s.V, "V", -1);
}

void CheckAdfunResult(const RunState& s) { CheckRows(s, "ADFUN", s.WD, "WD", s.ISTEP); }

void CheckBifcResult(const RunState& s) {
  // BIFC fills the slot one past ISTEP, so with ISTEP = 2 entries [3] are tested, while the
  // message still gives ISTEP = 2.
  const int k = s.ISTEP + 1;
  CheckNumber("BIFC", s.BFX[k], "BFX" + Index(k), s.ISTEP);
  CheckNumber("BIFC", s.BF1[k], "BF1" + Index(k), s.ISTEP);
  CheckNumber("BIFC", s.BF2[k], "BF2" + Index(k), s.ISTEP);
}

}  // namespace bl
