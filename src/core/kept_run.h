// The run's side of the history of runs (results/run_history.h): a run that
// keeps its history notes the last text its boxes showed (its end, for
// run.json) and the special points its display was given, begins its entry
// when the continuation starts and finishes it when the run has ended. With
// the history off (RunInputs::keep_history false, or HistoryRuns = 0 in the
// model's Branchline.ini) it does nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/run_host.h"
#include "results/run_history.h"

namespace bl {

class ResultTables;
struct RunInputs;

class KeptRun : public Host {
 public:
  KeptRun(Host& boxes, RunDisplay& display, const RunInputs& in);

  // The boxes and the display the run talks to: these (which note their
  // texts and the special points) when the history is kept, otherwise the
  // run's own.
  Host& boxes() { return on_ ? static_cast<Host&>(*this) : host_; }
  RunDisplay& display() { return on_ ? static_cast<RunDisplay&>(display_) : display_.inner; }
  // At the start of the continuation: creates the entry. Throws Error.
  void Begin(const RunState& s, ResultTables& tables);
  // After the tables are closed: completes the entry. A failure is shown
  // as an error and turns a planned end into an error.
  RunEnd Finish(const RunState& s, const ResultTables& tables, RunEnd end);

  void ShowMessage(const std::string& text) override;
  void ShowStep(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void ShowNotice(const std::string& text, bool place_at_run_position) override;
  bool Confirm(const std::string& question) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& default_text) override;
  void ShowSyntaxReport(const std::string& text) override;

 private:
  // The run's display, with the special points noted on the way.
  struct NotingDisplay : RunDisplay {
    explicit NotingDisplay(RunDisplay& d) : inner(d) {}
    void ClearMultiplicityDiagram() override { inner.ClearMultiplicityDiagram(); }
    void DrawComponentDiagram(const RunState& s) override { inner.DrawComponentDiagram(s); }
    void ExtendMultiplicityDiagram(const RunState& s) override {
      inner.ExtendMultiplicityDiagram(s);
    }
    void UpdateRunReadouts(const RunState& s) override { inner.UpdateRunReadouts(s); }
    void SpecialPointRecorded(const SpecialMark& mark) override {
      marks.push_back(mark);
      inner.SpecialPointRecorded(mark);
    }
    void NoticePassed(const std::string& text) override { inner.NoticePassed(text); }
    void RunEnded(RunEnd end, int step) override { inner.RunEnded(end, step); }
    bool StopRequested() const override { return inner.StopRequested(); }

    RunDisplay& inner;
    std::vector<SpecialMark> marks;
  };

  Host& host_;
  NotingDisplay display_;
  const RunInputs& in_;
  bool on_ = false;
  std::string last_text_;
  RunHistoryEntry entry_;
};

}  // namespace bl
