#include "core/run_limits.h"

#include <limits>
#include <optional>
#include <string>

#include "common/host.h"
#include "common/messages.h"
#include "params/number_text.h"
#include "state/run_state.h"

namespace bl {

bool NendExceedsNbif(const RunState& s) { return s.NBIF < s.NEND; }

bool BifcIndexFits(const RunState& s) { return s.ISTEP + 1 <= s.NBIF; }

namespace {

// Asks for dNEND until the answer is one NEND can take: any value that keeps
// NEND + dNEND an int (a negative one is added like any other; 0 ends the
// run). Other numbers are refused with the allowed range and asked again.
int AskStepLimitIncrease(const RunState& s, Host& host) {
  const long long least = static_cast<long long>(std::numeric_limits<int>::min()) - s.NEND;
  const long long most = static_cast<long long>(std::numeric_limits<int>::max()) - s.NEND;
  for (;;) {
    const std::optional<std::string> answer =
        host.InputBox(msg::StepLimitCaption(s.NBIF, s.NEND), msg::kStepLimitPrompt, "0");
    const std::string text = answer.value_or("0");
    const int dnend = StrToInt(text);
    if (dnend >= least && dnend <= most) return dnend;
    host.ShowMessage(msg::OutsideAllowedRange("dNEND", std::to_string(dnend),
                                              std::to_string(least) + ".." + std::to_string(most)));
  }
}

}  // namespace

StepLimit CheckStepLimit(RunState& s, Host& host) {
  if (s.ISTEP <= s.NEND) return StepLimit::kGoOn;
  if (s.NBIF < s.NEND) {
    host.ShowMessage(msg::kNendNbif);
    return StepLimit::kEnd;
  }
  const int dnend = AskStepLimitIncrease(s, host);
  if (dnend == 0) return StepLimit::kEnd;
  s.NEND = s.NEND + dnend;
  return StepLimit::kGoOn;
}

}  // namespace bl
