// The history of runs: every run that starts computing keeps its files in
// a numbered folder of MODEL_DIR/runs (layout in results/kept_runs.h), and
// the oldest folders are removed when the history grows past its bounds.
//
// A kept run is written in two steps. Begin, when the continuation starts:
// the folder with the inputs as the run uses them (the four parameter sets'
// texts and the dimensions as .ish files, the start table when INAP = 1)
// and run.json without an end; the CSV files are opened there when the run
// does not write them into the model directory. Finish, when the run has
// ended and closed its files: every other file the run wrote is copied in,
// run.json gets the end, and the history is cut to its bounds.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "results/axes_plot.h"
#include "results/json_text.h"

namespace bl {

struct ParameterSets;
struct RunState;
class ResultTables;

// The bounds of a model's history, from MODEL_DIR/Branchline.ini
// ("HistoryRuns", "HistoryMegabytes" in its [General] section). HistoryRuns
// = 0 keeps no history.
struct HistoryBounds {
  int runs = 20;
  std::uintmax_t bytes = std::uintmax_t(1) << 30;  // 1 GiB
};
inline constexpr const char* kModelSettingsFile = "Branchline.ini";
inline constexpr const char* kHistoryRunsKey = "HistoryRuns";
inline constexpr const char* kHistoryMegabytesKey = "HistoryMegabytes";
// The bounds written in the settings file; the defaults where a key is
// missing or not a number of at least 0.
HistoryBounds ReadHistoryBounds(const std::filesystem::path& model_dir);

// What a history entry says about the run besides the run state.
struct HistoryRun {
  std::string model_name, model_dir;
  const ParameterSets* sets = nullptr;  // the texts the run converted
  std::string initial_table_path;       // read when INAP = 1
  bool write_csv = false;               // the CSV files also go into the model directory
};

// How a run ended, for its run.json.
struct HistoryEnd {
  std::string how;   // "planned", "error", "stopped", "refused"
  std::string text;  // the last box, notice or error of the run ("" when none)
  int exit_status = 0;
  std::vector<SpecialMark> special_points;  // as the run reported them
};

class RunHistoryEntry {
 public:
  RunHistoryEntry() = default;
  ~RunHistoryEntry();  // waits for the inputs being written
  RunHistoryEntry(const RunHistoryEntry&) = delete;
  RunHistoryEntry& operator=(const RunHistoryEntry&) = delete;
  // Creates the next numbered folder; with the CSV files not going into the
  // model directory, opens them there (written in the background). The
  // inputs, the library's hash and the first run.json are written by a
  // thread of their own from copies of what they need. Call when the setup
  // has passed and before the first point. Throws Error with the file error
  // text.
  void Begin(const RunState& s, const HistoryRun& run, ResultTables& tables);
  bool begun() const { return number_ > 0; }
  // Waits for the inputs, copies the files the run wrote (the tables
  // closed), completes run.json and cuts the history to the model's bounds
  // (never the run just kept). Throws Error with the file error text.
  void Finish(const RunState& s, const ResultTables& tables, const HistoryEnd& end);

  int number() const { return number_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  void WriteRecord() const;

  int number_ = 0;
  std::filesystem::path dir_;
  JsonValue record_;
  std::future<void> inputs_;      // the inputs, the library's hash, the first run.json
  std::set<std::string> linked_;  // the files kept by a link (set by inputs_)
};

// Removes the oldest kept runs while more than bounds.runs are kept or they
// take more than bounds.bytes; the run `keep` stays.
void CutHistory(const std::filesystem::path& model_dir, const HistoryBounds& bounds, int keep);

// A kept run as a list shows it, from its run.json.
struct KeptRunSummary {
  int run = 0;
  std::string start_time, end_time;  // ISO 8601, UTC
  int points = 0;
  std::string end_how, end_text;  // end_how "" while the run has not ended (or died)
  int exit_status = -1;
  std::vector<std::string> special_points;  // "switch 1: Q = 3.5138293"
  std::string started_from;                 // "run 1 step 37", or "" for an ordinary start
  JsonValue record;                         // the whole run.json
};
// Every kept run, oldest first. A run.json that cannot be read gives a
// summary with only the number and its error as end_text.
std::vector<KeptRunSummary> ListKeptRuns(const std::filesystem::path& model_dir);

// Now as "2026-12-18T03:20:11Z".
std::string UtcTimeText(std::chrono::system_clock::time_point t);

}  // namespace bl
