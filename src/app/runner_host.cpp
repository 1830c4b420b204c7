#include "app/runner_host.h"

#include "app/diagram_pictures.h"
#include "params/number_text.h"
#include "state/run_state.h"

namespace bl {

void RunnerHost::Line(const std::string& kind, const std::string& text) {
  std::fprintf(err_, "%s: %s\n", kind.c_str(), text.c_str());
  std::fflush(err_);
}

void RunnerHost::ShowMessage(const std::string& text) { Line("message", text); }
void RunnerHost::ShowError(const std::string& text) { Line("error", text); }
void RunnerHost::ShowNotice(const std::string& text, bool) { Line("notice", text); }

bool RunnerHost::Confirm(const std::string& question) {
  Line("confirm", question + " -> Yes");
  return true;
}

std::optional<std::string> RunnerHost::InputBox(const std::string& caption,
                                                const std::string& prompt, const std::string&) {
  // The same box asked again means the fixed answer was refused: repeating
  // it would ask forever, so the box is cancelled instead.
  if (caption + prompt == last_input_) {
    Line("input", caption + " |" + prompt + "(cancelled)");
    return std::nullopt;
  }
  last_input_ = caption + prompt;
  Line("input", caption + " |" + prompt + extend_answer_);
  return extend_answer_;
}

void RunnerHost::ShowSyntaxReport(const std::string& text) { Line("syntax", text); }

void RunnerHost::ClearMultiplicityDiagram() {
  if (images_) images_->ClearMultiplicity();
}

void RunnerHost::DrawComponentDiagram(const RunState& s) {
  if (images_) images_->DrawComponent(s);
}

void RunnerHost::ExtendMultiplicityDiagram(const RunState& s) {
  if (images_) images_->ExtendMultiplicity(s);
}

void RunnerHost::UpdateRunReadouts(const RunState& s) {
  if (!progress_) return;
  std::fprintf(err_, "%s\n", ProgressLine(s).c_str());
  std::fflush(err_);
}

std::string ProgressLine(const RunState& s) {
  return "progress: step " + std::to_string(s.ISTEP) + "  QMOD " + FormatE(s.QMOD, 11) +
         "  current " + std::to_string(s.IIND) + ", " + std::to_string(s.JIND) + "  inaccuracy " +
         FormatE(s.INACC, 5);
}

}  // namespace bl
