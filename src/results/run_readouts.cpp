/*
 * Builds the four read-out texts from a run state: QMOD and INACC through FormatE with 3 digits,
 * IIND and JIND joined by ", ".
 */
#include "results/run_readouts.h"

#include "params/number_text.h"
#include "state/run_state.h"

namespace bl {

RunReadouts MakeRunReadouts(const RunState& s) {
  RunReadouts r;
  r.qmod = FormatE(s.QMOD, 3);
  r.step = std::to_string(s.ISTEP);
  r.index = std::to_string(s.IIND) + ", " + std::to_string(s.JIND);
  r.inacc = FormatE(s.INACC, 3);
  return r;
}

}  // namespace bl
