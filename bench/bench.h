// branchline-bench: what its measurements share. The bench itself (the
// measurements, in the order they run) is listed in bench/measurements.h.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"
#include "core/run_host.h"
#include "model/model_library.h"
#include "params/param_grid.h"
#include "state/run_state.h"

namespace bl::bench {

using Clock = std::chrono::steady_clock;

// What the command line asks of the measurements.
struct Options {
  std::filesystem::path bin_dir;  // where branchline-run and branchline-empty lie: beside the bench
  std::string run_dir;            // --run MODEL_DIR: the model of the runner's whole run
  bool builtin = false;           // --builtin: the bench model's equations as C++ functions
};

// One run of the bench: its options, what one measurement keeps for a later
// one, and the summary lines printed after the last measurement.
class Bench {
 public:
  explicit Bench(Options options) : options_(std::move(options)) {}
  ~Bench();
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  const Options& options() const { return options_; }
  // The Bratu example with its own parameter files, compiled into a scratch
  // directory at the first call and removed with the bench; empty when it
  // did not build.
  const std::filesystem::path& BratuExample();
  // Figures one measurement keeps for a later one, by name.
  std::map<std::string, double> figures;
  // Adds the summary line "NAME: TEXT"; the summary lines are printed in
  // the order they were added, after the last measurement.
  void Summarize(const std::string& name, const std::string& text);
  void PrintSummary() const;

 private:
  Options options_;
  std::optional<std::filesystem::path> bratu_;
  std::vector<std::string> summary_;
};

// x with `decimals` digits after the point ("%.*f").
std::string Fixed(double x, int decimals);

// --- Timing ---

// Processor time of this process, in seconds: the machine may be shared, and
// time spent waiting for a processor is not the measured code's.
double CpuSeconds();

// Best processor time of one call of f, in seconds, over seven batches of
// about 50 ms each.
template <class F>
double BestTime(F&& f) {
  f();  // warm up
  int reps = 1;
  for (;;) {
    const double t0 = CpuSeconds();
    for (int r = 0; r < reps; ++r) f();
    if (CpuSeconds() - t0 >= 0.01) break;
    reps *= 2;
  }
  reps *= 5;
  double best = 1e300;
  for (int batch = 0; batch < 7; ++batch) {
    const double b0 = CpuSeconds();
    for (int r = 0; r < reps; ++r) f();
    best = std::min(best, (CpuSeconds() - b0) / reps);
  }
  return best;
}

double Median(std::vector<double> v);

// Processor time (user + system, its children's included) and wall time of
// one start of args[0] with its output discarded; false when it could not be
// started or did not exit with status 0.
bool TimeStart(const std::vector<std::string>& args, double& cpu, double& wall);

// Medians of n starts each of the empty C program built beside the bench
// and of args, alternating (both meet the same load of the machine).
struct StartMedians {
  double run_cpu = 0, run_wall = 0, empty_cpu = 0, empty_wall = 0;
};
// Nullopt when a start failed.
std::optional<StartMedians> AlternatingStarts(const Bench& bench,
                                              const std::vector<std::string>& args, int n);
// Prints "\nWHAT, median of N: PROGRAM 1234 us processor, ... us wall; empty C
// program ..." and "NAME: " with the ratio of the median processor times,
// or "NAME: not measured (...)" when m is empty.
void PrintStartMedians(const std::optional<StartMedians>& m, int n, const char* what,
                       const char* program, const char* name);

// --- Models ---

// A scratch directory of this bench process for `name`.
std::filesystem::path ScratchDir(const std::string& name);

// Compiles source (an Object Pascal model) into dir/Special.dll with the
// shipped compiler script. Returns true when the library exists afterwards.
bool CompileInto(const std::filesystem::path& dir, const std::filesystem::path& source);

// The example's Bratu model compiled into the scratch directory `name` with
// its parameter files and its source, the grid set to ndel intervals (NMAX
// raised to ndel when below; IIND follows NDEL when QMOD is the current
// parameter); empty on failure.
std::filesystem::path PrepareBratuGrid(const std::string& name, int ndel);

// Changes Value cells of dir/Meth_Param.ish: the file is read into the
// method grid, `edit` changes the cells (column 1, the rows kRowNDEL, ...),
// and the grid is written back.
void EditMethodParams(const std::filesystem::path& dir,
                      const std::function<void(StringGrid&)>& edit);

// One run of the Bratu example in dir in this process, as the Run command
// runs it once the library is loaded: its parameter sets read (NDIM = 2, NPAR
// = 1), the tables opened, the run set up and continued on arrays for nmax
// intervals. Throws Error.
struct InProcessRun {
  double seconds = 0;  // processor time of the set-up and the continuation
  int points = 0;      // recorded points (ISTEP at the end)
};
InProcessRun RunBratuHere(const std::filesystem::path& dir, const ModelLibrary& lib, RunHost& host,
                          const AccuracySettings& accuracy, int nmax);

// Newton passes counted at the model's BOND (called once per pass with
// BON = 0), with the number of intervals of each.
struct PassCount {
  long passes = 0;
  double interval_passes = 0;
};
extern PassCount g_pass_count;
// Puts the counting BOND in front of lib's own (one library at a time).
void CountPasses(ModelLibrary& lib);

// --- Hosts ---

// Boxes answered at once, shown nowhere but errors (on standard error).
class SilentBoxes : public Host {
 public:
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowNotice(const std::string&, bool) override {}
  bool Confirm(const std::string&) override { return true; }
  std::optional<std::string> InputBox(const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
  void ShowSyntaxReport(const std::string&) override {}
};

// A run display that shows nothing, with silent boxes; `run` is both sides
// for the driver's own functions.
class QuietRunHost : public RunDisplay {
 public:
  SilentBoxes boxes;
  RunHost run{boxes, *this};
  void ClearMultiplicityDiagram() override {}
  void DrawComponentDiagram(const RunState&) override {}
  void ExtendMultiplicityDiagram(const RunState&) override {}
  void UpdateRunReadouts(const RunState&) override {}
};

}  // namespace bl::bench
