#include "results/run_history.h"

#include <cerrno>
#include <charconv>
#include <ctime>
#include <fstream>
#include <future>
#include <map>
#include <set>

#include "common/error.h"
#include "common/messages.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/number_text.h"
#include "params/parameter_sets.h"
#include "params/problem_params.h"
#include "params/text_file.h"
#include "results/kept_runs.h"
#include "results/result_tables.h"
#include "results/run_start.h"
#include "results/sha256.h"
#include "state/run_state.h"

#ifndef BL_VERSION
#define BL_VERSION "unknown"
#endif

namespace bl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLibraryFile = "Special.dll";
constexpr int kMaxNewFolderTries = 1000;

std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The next number: one above every kept run and above the last number handed
// out (kept in runs/last, so numbers are never used twice even when the
// newest folders were removed by hand).
int NextRunNumber(const fs::path& model_dir) {
  int last = 0;
  if (const auto newest = LatestKeptRun(model_dir)) last = *newest;
  std::ifstream f(RunsDir(model_dir) / "last");
  int recorded = 0;
  if (f >> recorded && recorded > last) last = recorded;
  return last + 1;
}

void NoteLastNumber(const fs::path& model_dir, int run) {
  WriteLines((RunsDir(model_dir) / "last").string(), {std::to_string(run)});
}

// Creates the next numbered folder; another run of the same model creating
// one at the same moment takes the next number.
int CreateRunFolder(const fs::path& model_dir, fs::path& dir) {
  std::error_code ec;
  fs::create_directories(RunsDir(model_dir), ec);
  if (ec) throw Error(FileErrorText(ec.value(), true, RunsDir(model_dir).string()));
  int run = NextRunNumber(model_dir);
  for (int tries = 0; tries < kMaxNewFolderTries; ++tries, ++run) {
    dir = RunDir(model_dir, run);
    if (fs::create_directory(dir, ec)) return run;
    if (ec) throw Error(FileErrorText(ec.value(), true, dir.string()));
  }
  throw Error(FileErrorText(EEXIST, true, dir.string()));
}

void WriteInputs(const fs::path& dir, int NDIM, int NPAR, const JsonValue& dims,
                 const ParameterSets& sets) {
  WriteMethodParams(sets.method, (dir / "Meth_Param.ish").string());
  WriteModelParams(sets.model, NPAR, (dir / "Modl_Param.ish").string());
  WriteProblemParams(sets.problem, NDIM, (dir / "Prob_Param.ish").string());
  WriteGraphParams(sets.graph, (dir / "Grap_Param.ish").string());
  std::vector<std::string> lines;
  for (const char* name : {"NDIM", "NPAR", "NMAX", "NBIF"})
    lines.push_back(std::to_string(dims[name].Int()));
  WriteLines((dir / "Dimens.ish").string(), lines);
}

// Keeps a file the run writes under a second name in the run's folder, as
// soon as it is open: a hard link costs nothing, holds every record as it
// is written (also of a run that dies), and the next run writes its own
// files as new files renamed over the model directory's names, never into
// these. False when the file lies in the folder already or the file system
// has no links (the file is then copied when the run has ended).
bool LinkInto(const fs::path& file, const fs::path& dir) {
  if (file.parent_path() == dir) return true;
  std::error_code ec;
  fs::create_hard_link(file, dir / file.filename(), ec);
  return !ec;
}

void CopyInto(const fs::path& file, const fs::path& dir) {
  if (file.parent_path() == dir) return;
  std::error_code ec;
  fs::copy_file(file, dir / file.filename(), fs::copy_options::overwrite_existing, ec);
  if (ec) throw Error(FileErrorText(ec.value(), true, (dir / file.filename()).string()));
}

// A start table read (INAP = 1): kept with the run, and the point it was
// written from, when its first line names one.
void AddStartTable(JsonValue& start, const std::string& path, const fs::path& dir) {
  std::error_code ec;
  const fs::path table = fs::absolute(path, ec);
  start.Set("table", table.string());  // as read (a runner's --start-from table is removed after)
  start.Set("kept_as", kStartTableName);
  fs::copy_file(table, dir / kStartTableName, fs::copy_options::overwrite_existing, ec);
  if (ec) throw Error(FileErrorText(ec.value(), true, (dir / kStartTableName).string()));
  const std::vector<std::string> lines = ReadLines((dir / kStartTableName).string());
  if (lines.empty()) return;
  if (const auto from = ParseStartTableTitle(lines[0])) {
    JsonValue f = JsonValue::Object();
    f.Set("run", from->first);
    f.Set("point", from->second.kind);
    f.Set("number", from->second.number);
    start.Set("from", f);
  }
}

JsonValue AccuracyRecord(const AccuracySettings& a) {
  JsonValue o = JsonValue::Object();
  o.Set("exact_weights", a.exact_weights);
  o.Set("precise", a.precise);
  o.Set("error_estimate", a.EstimateOn());
  o.Set("branch_points", a.branch_points);
  return o;
}

JsonValue SpecialPointsRecord(const std::vector<SpecialMark>& marks) {
  JsonValue list = JsonValue::Array();
  for (const SpecialMark& m : marks) {
    JsonValue o = JsonValue::Object();
    o.Set("kind", m.kind);
    o.Set("number", m.number);
    o.Set("QMOD", m.q);
    o.Set("step_before", m.step_after - 1);
    o.Set("step_after", m.step_after);
    if (m.estimated) {
      o.Set("QMOD_extrapolated", m.extrapolated);
      o.Set("error_estimate", m.error_estimate);
    }
    list.Add(o);
  }
  return list;
}

// Eight significant digits, as a list shows a special point's QMOD.
std::string ShortNumber(double x) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 8);
  return std::string(buf, r.ptr);
}

std::uintmax_t FolderBytes(const fs::path& dir) {
  std::uintmax_t bytes = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) bytes += it->file_size(ec);
  }
  return bytes;
}

// The kept runs' sizes, noted in runs/sizes (one "run bytes" line each) so
// that a cut does not measure every folder again; a run not noted there (or
// noted by another version of it) is measured.
constexpr const char* kSizesFile = "sizes";

std::map<int, std::uintmax_t> NotedSizes(const fs::path& model_dir) {
  std::map<int, std::uintmax_t> sizes;
  std::ifstream f(RunsDir(model_dir) / kSizesFile);
  int run = 0;
  std::uintmax_t bytes = 0;
  while (f >> run >> bytes) sizes[run] = bytes;
  return sizes;
}

void NoteSizes(const fs::path& model_dir, const std::map<int, std::uintmax_t>& sizes) {
  std::vector<std::string> lines;
  for (const auto& [run, bytes] : sizes)
    lines.push_back(std::to_string(run) + " " + std::to_string(bytes));
  WriteLines((RunsDir(model_dir) / kSizesFile).string(), lines);
}

}  // namespace

std::string UtcTimeText(std::chrono::system_clock::time_point t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  const std::tm* tm = std::gmtime(&tt);
  char buf[32];
  const std::size_t n = tm ? std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", tm) : 0;
  return std::string(buf, n);
}

HistoryBounds ReadHistoryBounds(const fs::path& model_dir) {
  HistoryBounds b;
  std::ifstream f(model_dir / kModelSettingsFile);
  std::string line, section;
  while (std::getline(f, line)) {
    line = Trimmed(line);
    if (!line.empty() && line.front() == '[') {
      section = line;
      continue;
    }
    if (!section.empty() && section != "[General]") continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trimmed(line.substr(0, eq));
    int value = 0;
    if (!ParseInt(Trimmed(line.substr(eq + 1)), value) || value < 0) continue;
    if (key == kHistoryRunsKey) b.runs = value;
    if (key == kHistoryMegabytesKey) b.bytes = std::uintmax_t(value) << 20;
  }
  return b;
}

void RunHistoryEntry::Begin(const RunState& s, const HistoryRun& run, ResultTables& tables) {
  const auto started = std::chrono::system_clock::now();
  const fs::path model_dir = run.model_dir;
  number_ = CreateRunFolder(model_dir, dir_);
  // The run's own CSV files go into the model directory as they are
  // written; the history's, when there are none, are written by a thread of
  // their own so that the run does not wait for them.
  if (!tables.csv_open()) tables.OpenCsv(dir_.string(), s.NDIM, s.accuracy.EstimateOn(), true);
  record_ = JsonValue::Object();
  record_.Set("run", number_);
  record_.Set("model", run.model_name);
  record_.Set("model_dir", run.model_dir);
  record_.Set("start_time", UtcTimeText(started));
  record_.Set("end_time", nullptr);
  JsonValue dims = JsonValue::Object();
  dims.Set("NDIM", s.NDIM);
  dims.Set("NPAR", s.NPAR);
  dims.Set("NMAX", s.NMAX);
  dims.Set("NBIF", s.NBIF);
  JsonValue start = JsonValue::Object();
  start.Set("INAP", s.INAP);
  start.Set("NDEL", s.NDEL);
  start.Set("QMOD", s.QMOD);
  start.Set("IIND", s.IIND);
  start.Set("JIND", s.JIND);
  start.Set("DIREC", s.DIREC);
  // The files the run writes are linked, the inputs written, the library
  // hashed, the start table copied and the oldest runs removed beside the
  // run, from copies of what they need.
  inputs_ = std::async(std::launch::async, [this, dims, start, model_dir, run, sets = *run.sets,
                                            NPAR = s.NPAR, NDIM = s.NDIM, accuracy = s.accuracy,
                                            written = tables.WrittenFiles()]() mutable {
    for (const std::string& file : written)
      if (LinkInto(file, dir_)) linked_.insert(file);
    WriteInputs(dir_, NDIM, NPAR, dims, sets);
    JsonValue library = JsonValue::Object();
    library.Set("file", kLibraryFile);
    library.Set("sha256", FileSha256Hex((model_dir / kLibraryFile).string()));
    if (start["INAP"].Int() == 1) AddStartTable(start, run.initial_table_path, dir_);
    record_.Set("library", library);
    record_.Set("branchline_version", BL_VERSION);
    record_.Set("dimensions", dims);
    record_.Set("start", start);
    record_.Set("accuracy", AccuracyRecord(accuracy));
    record_.Set("write_csv", run.write_csv);
    record_.Set("end", nullptr);
    WriteRecord();
    NoteLastNumber(model_dir, number_);
    // Room for this run, made while it computes.
    CutHistory(model_dir, ReadHistoryBounds(model_dir), number_);
  });
}

RunHistoryEntry::~RunHistoryEntry() {
  if (inputs_.valid()) inputs_.wait();
}

void RunHistoryEntry::Finish(const RunState& s, const ResultTables& tables, const HistoryEnd& end) {
  if (!begun()) return;
  if (inputs_.valid()) inputs_.get();  // throws what writing the inputs threw
  for (const std::string& file : tables.WrittenFiles())
    if (!linked_.count(file)) CopyInto(file, dir_);
  record_.Set("end_time", UtcTimeText(std::chrono::system_clock::now()));
  JsonValue e = JsonValue::Object();
  e.Set("how", end.how);
  e.Set("text", end.text);
  e.Set("exit_status", end.exit_status);
  record_.Set("end", e);
  record_.Set("points", s.ISTEP);
  record_.Set("special_points", SpecialPointsRecord(end.special_points));
  WriteRecord();
  const fs::path model_dir = dir_.parent_path().parent_path();
  CutHistory(model_dir, ReadHistoryBounds(model_dir), number_);
}

void RunHistoryEntry::WriteRecord() const {
  WriteLines((dir_ / kRunRecordFile).string(), SplitLines(record_.Text()));
}

void CutHistory(const fs::path& model_dir, const HistoryBounds& bounds, int keep) {
  std::vector<int> runs = KeptRuns(model_dir);
  const std::map<int, std::uintmax_t> noted = NotedSizes(model_dir);
  std::map<int, std::uintmax_t> now;
  std::vector<std::uintmax_t> sizes;
  std::uintmax_t total = 0;
  for (int run : runs) {
    const auto it = noted.find(run);
    // The run just kept has grown since it was noted, if it was.
    const std::uintmax_t bytes =
        it != noted.end() && run != keep ? it->second : FolderBytes(RunDir(model_dir, run));
    sizes.push_back(bytes);
    now[run] = bytes;
    total += bytes;
  }
  std::size_t kept = runs.size();
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const bool over = kept > static_cast<std::size_t>(bounds.runs) || total > bounds.bytes;
    if (!over) break;
    if (runs[k] == keep) continue;
    std::error_code ec;
    fs::remove_all(RunDir(model_dir, runs[k]), ec);
    if (ec) throw Error(FileErrorText(ec.value(), true, RunDir(model_dir, runs[k]).string()));
    --kept;
    total -= sizes[k];
    now.erase(runs[k]);
  }
  if (now != noted) NoteSizes(model_dir, now);
}

std::vector<KeptRunSummary> ListKeptRuns(const fs::path& model_dir) {
  std::vector<KeptRunSummary> list;
  for (int run : KeptRuns(model_dir)) {
    KeptRunSummary r;
    r.run = run;
    const fs::path file = RunDir(model_dir, run) / kRunRecordFile;
    try {
      r.record = ParseJson(ReadFileBytes(file.string()), file.string());
    } catch (const Error& e) {
      r.end_text = e.what();
      list.push_back(r);
      continue;
    }
    const JsonValue& j = r.record;
    r.start_time = j["start_time"].String();
    r.end_time = j["end_time"].String();
    r.points = j["points"].Int();
    r.end_how = j["end"]["how"].String();
    r.end_text = j["end"]["text"].String();
    r.exit_status = j["end"]["exit_status"].Int(-1);
    for (const JsonValue& p : j["special_points"].Items()) {
      r.special_points.push_back(p["kind"].String() + " " + std::to_string(p["number"].Int()) +
                                 ": Q = " + ShortNumber(p["QMOD"].Number()));
    }
    const JsonValue& from = j["start"]["from"];
    if (!from.is_null()) {
      r.started_from = "run " + std::to_string(from["run"].Int()) + " " +
                       PointRef{from["point"].String(), from["number"].Int()}.Text();
    }
    list.push_back(r);
  }
  return list;
}

}  // namespace bl
