// The run's side of the history of runs (results/run_history.h): a run that
// keeps its history notes the last text it showed (its end, for run.json),
// begins its entry when the continuation starts and finishes it when the
// run has ended. With the history off (RunInputs::keep_history false, or
// HistoryRuns = 0 in the model's Branchline.ini) it does nothing.
#pragma once

#include <optional>
#include <string>

#include "core/run_host.h"
#include "results/run_history.h"

namespace bl {

class ResultTables;
struct RunInputs;
enum class RunEnd;

class KeptRun : public RunHost {
 public:
  KeptRun(RunHost& host, const RunInputs& in);

  // The host the run talks to: this one (which notes the texts) when the
  // history is kept, otherwise the run's own host.
  RunHost& host() { return on_ ? static_cast<RunHost&>(*this) : host_; }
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
  void ClearMultiplicityDiagram() override;
  void DrawComponentDiagram(const RunState& s) override;
  void ExtendMultiplicityDiagram(const RunState& s) override;
  void UpdateRunReadouts(const RunState& s) override;
  void SpecialPointRecorded(const SpecialMark& mark) override;
  bool StopRequested() const override;

 private:
  RunHost& host_;
  const RunInputs& in_;
  bool on_ = false;
  std::string last_text_;
  RunHistoryEntry entry_;
};

}  // namespace bl
