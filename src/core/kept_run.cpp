/*
 * Wraps the run's boxes and display so that, with the history kept, each shown text and special
 * point is noted. Begin opens the history entry. Finish closes it with how the run ended, the last
 * text and the noted marks. Begin must come before Finish, or Finish leaves the end as it is.
 */
#include "core/kept_run.h"

#include "common/error.h"
#include "core/run_command.h"
#include "results/result_tables.h"

namespace bl {

namespace {

// An end outside the named cases, kNotStarted included, reads as "not started".
const char* EndHow(RunEnd end) {
  switch (end) {
    case RunEnd::kPlanned:
      return "planned";
    case RunEnd::kError:
      return "error";
    case RunEnd::kStopped:
      return "stopped";
    case RunEnd::kRefused:
      return "refused";
    case RunEnd::kNotStarted:
      break;
  }
  return "not started";
}

}  // namespace

KeptRun::KeptRun(Host& host, RunDisplay& display, const RunInputs& in)
    : host_(host),
      display_(display),
      in_(in),
      on_(in.keep_history && ReadHistoryBounds(in.model_dir).runs > 0) {}

void KeptRun::Begin(const RunState& s, ResultTables& tables) {
  if (!on_) return;
  HistoryRun run;
  run.model_name = in_.model_name;
  run.model_dir = in_.model_dir;
  run.sets = in_.sets;
  run.initial_table_path = in_.initial_table_path;
  run.write_csv = in_.write_csv;
  entry_.Begin(s, run, tables);
}

RunEnd KeptRun::Finish(const RunState& s, const ResultTables& tables, RunEnd end) {
  // No entry was begun (history off, or Begin never reached), so there is nothing to complete.
  if (!entry_.begun()) return end;
  HistoryEnd e;
  e.how = EndHow(end);
  e.text = last_text_;
  // Only a planned end counts as success in the entry.
  e.exit_status = end == RunEnd::kPlanned ? 0 : 1;
  e.special_points = display_.marks;
  // A failure to write the entry is shown as an error and turns even a planned end into kError.
  try {
    entry_.Finish(s, tables, e);
  } catch (const std::exception& err) {
    host_.ShowError(err.what());
    return RunEnd::kError;
  }
  return end;
}

void KeptRun::ShowMessage(const std::string& text) {
  last_text_ = text;
  host_.ShowMessage(text);
}
void KeptRun::ShowStep(const std::string& text) {
  last_text_ = text;
  host_.ShowStep(text);
}
void KeptRun::ShowError(const std::string& text) {
  last_text_ = text;
  host_.ShowError(text);
}
void KeptRun::ShowNotice(const std::string& text, bool place_at_run_position) {
  last_text_ = text;
  host_.ShowNotice(text, place_at_run_position);
}
// Confirm and the syntax report pass straight through, so last_text_ keeps the previous box's
// text.
bool KeptRun::Confirm(const std::string& question) { return host_.Confirm(question); }
std::optional<std::string> KeptRun::InputBox(const std::string& caption, const std::string& prompt,
                                             const std::string& default_text) {
  std::optional<std::string> answer = host_.InputBox(caption, prompt, default_text);
  // The prompt is kept together with its answer, so a cancel is still recorded as the last text.
  last_text_ = prompt + " " + answer.value_or("(cancelled)");
  return answer;
}
void KeptRun::ShowSyntaxReport(const std::string& text) { host_.ShowSyntaxReport(text); }

}  // namespace bl
