// The runner's host (runner_host.h). Its texts are the runner's own line
// format on standard error: the kinds "message:", "error:", "notice:",
// "confirm:", "input:", "syntax:" and "progress:", an answer's " -> Yes" or
// "(cancelled)", and " (repeated N times)" for a line said again at once.
#include "app/runner_host.h"

#include <algorithm>
#include <cstring>

#include "app/diagram_pictures.h"
#include "common/run_watch.h"
#include "params/number_text.h"
#include "state/run_state.h"

namespace bl {

void RunnerHost::Print(const std::string& line) {
  std::fprintf(err_, "%s\n", line.c_str());
  std::fflush(err_);
}

std::string RunnerHost::HeldText() const {
  return held_count_ > 1 ? held_ + " (repeated " + std::to_string(held_count_) + " times)" : held_;
}

// The held line is also left in the run watch, where the supervisor finds it
// when the run's process dies before printing it.
void RunnerHost::ShareHeld() {
  RunWatch& w = CurrentRunWatch();
  w.held_length = 0;
  if (held_count_ == 0) return;
  const std::string text = HeldText();
  const std::size_t n = std::min(text.size(), sizeof w.held_line);
  std::memcpy(w.held_line, text.data(), n);
  w.held_length = static_cast<std::sig_atomic_t>(n);
}

void RunnerHost::Flush() {
  if (held_count_ == 0) return;
  const std::string text = HeldText();
  held_.clear();
  held_count_ = 0;
  ShareHeld();
  Print(text);
}

void RunnerHost::Line(const std::string& kind, const std::string& text) {
  const std::string line = kind + ": " + text;
  if (held_count_ > 0 && line == held_) {
    ++held_count_;
  } else {
    Flush();
    held_ = line;
    held_count_ = 1;
  }
  ShareHeld();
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
  Flush();
  Print(ProgressLine(s));
}

std::string ProgressLine(const RunState& s) {
  return "progress: step " + std::to_string(s.ISTEP) + "  QMOD " + FormatE(s.QMOD, 11) +
         "  current " + std::to_string(s.IIND) + ", " + std::to_string(s.JIND) + "  inaccuracy " +
         FormatE(s.INACC, 5);
}

}  // namespace bl
