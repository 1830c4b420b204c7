// The host of the headless runner: every message box, notice and error goes
// to standard error as one line ("message: TEXT", "notice: TEXT",
// "error: TEXT") and is confirmed at once; the step-limit prompt is answered
// with a fixed text; the diagrams are drawn off screen when pictures are wanted
// (by the drawing module, app/diagram_pictures.h).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/run_host.h"

namespace bl {

class DiagramPictures;

class RunnerHost : public Host, public RunDisplay {
 public:
  // err: where the lines go; extend_answer: the answer to every input box;
  // images: the pictures to draw into, or nullptr; progress: one line per
  // recorded point.
  RunnerHost(std::FILE* err, std::string extend_answer, DiagramPictures* images, bool progress)
      : err_(err), extend_answer_(std::move(extend_answer)), images_(images), progress_(progress) {}
  ~RunnerHost() override { Flush(); }

  // Prints a line held back to count its repetitions (see Line).
  void Flush();

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void ShowNotice(const std::string& text, bool place_at_run_position) override;
  bool Confirm(const std::string& question) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& default_text) override;
  void ShowSyntaxReport(const std::string& text) override;

  void ClearMultiplicityDiagram() override;
  void DrawComponentDiagram(const RunState& s) override;
  void ExtendMultiplicityDiagram(const RunState& s) override;
  void UpdateRunReadouts(const RunState& s) override;
  void SpecialPointRecorded(const SpecialMark& mark) override { marks_.push_back(mark); }

  // The given-value solutions and switch points of the run, in their order.
  const std::vector<SpecialMark>& special_marks() const { return marks_; }

 private:
  // Prints "kind: text". The same line given again right after is not
  // printed again: the line is held back and printed once, with
  // " (repeated N times)" when it came N > 1 times in a row.
  void Line(const std::string& kind, const std::string& text);
  void Print(const std::string& line);
  std::string HeldText() const;
  void ShareHeld();

  std::FILE* err_;
  std::string extend_answer_;
  std::string last_input_;  // caption and prompt of the last input box
  DiagramPictures* images_;
  bool progress_;
  std::vector<SpecialMark> marks_;
  std::string held_;  // the line held back, or ""
  int held_count_ = 0;
};

// The progress line of one recorded point: step, QMOD, current parameter and
// inaccuracy, e.g. "progress: step 3  QMOD 2.5000000000E-01  current 12, 0
// inaccuracy 1.2345E-09".
std::string ProgressLine(const RunState& s);

}  // namespace bl
