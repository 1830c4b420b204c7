#include "core/run_limits.h"

#include <optional>
#include <string>

#include "common/host.h"
#include "common/messages.h"
#include "params/number_text.h"
#include "state/run_state.h"

namespace bl {

bool NendExceedsNbif(const RunState& s) { return s.NBIF < s.NEND; }

bool BifcIndexFits(const RunState& s) { return s.ISTEP + 1 <= s.NBIF; }

StepLimit CheckStepLimit(RunState& s, Host& host) {
  if (s.ISTEP <= s.NEND) return StepLimit::kGoOn;
  if (s.NBIF < s.NEND) {
    host.ShowMessage(msg::kNendNbif);
    return StepLimit::kEnd;
  }
  const std::optional<std::string> answer =
      host.InputBox(msg::StepLimitCaption(s.NBIF, s.NEND), msg::kStepLimitPrompt, "0");
  const int dnend = StrToInt(answer.value_or("0"));
  if (dnend == 0) return StepLimit::kEnd;
  s.NEND = s.NEND + dnend;
  return StepLimit::kGoOn;
}

}  // namespace bl
