// The four read-out fields of a run (QMOD, step, current parameter,
// inaccuracy) as the working window shows them.
#pragma once

#include <string>

namespace bl {

struct RunState;

// The four read-out texts of a run.
struct RunReadouts {
  std::string qmod;   // QMOD, 3 significant digits: "2.50E-02"
  std::string step;   // ISTEP in decimal
  std::string index;  // "IIND, JIND": "12, 0"
  std::string inacc;  // INACC, as qmod
};
RunReadouts MakeRunReadouts(const RunState& s);

}  // namespace bl
