// The history of runs on the Bratu example at NDEL = 1000. history/run: the
// elapsed time of the whole run (RunCommand: library, tables, setup,
// continuation) with the run kept in MODEL_DIR/runs (its CSV files, the
// inputs and the library's hash written beside the run by threads of their
// own, then the tables copied, run.json and the cut to the bounds) over the
// same run without, the median of the ratios of runs made one after the
// other. Elapsed, not processor time: what the history adds is the work of
// its threads, which a user waits for only when no processor is free.
#include "bench/bench.h"
#include "bench/measurements.h"
#include "core/run_command.h"
#include "params/parameter_sets.h"
#include "state/run_state.h"

namespace bl::bench {

namespace {

// One run of the example in dir; its processor time, or a negative value
// when it did not end as planned.
double TimeRun(const std::filesystem::path& dir, const ParameterSets& sets, bool keep) {
  RunInputs in;
  in.model_name = "Bratu";
  in.model_dir = dir.string();
  in.sets = &sets;
  in.keep_history = keep;
  QuietRunHost host;
  RunState s;
  AllocateRunArrays(s, 2, 1, 1000, 1000);
  ModelLibrary lib;
  const auto t0 = Clock::now();
  const RunEnd end = RunCommand(s, lib, host.boxes, host, in);
  const double t = std::chrono::duration<double>(Clock::now() - t0).count();
  return end == RunEnd::kPlanned ? t : -1;
}

}  // namespace

void MeasureHistory(Bench& bench) {
  (void)bench;
  std::printf("\nhistory of runs, the Bratu example at NDEL = 1000\n");
  const std::filesystem::path dir = PrepareBratuGrid("history", 1000);
  if (dir.empty()) {
    std::printf("  not measured (the Bratu example did not build)\n");
    return;
  }
  ParameterSets sets;
  LoadParameterSets(sets, dir.string(), 2, 1, {"", "QMOD"});
  // The two runs alternate, so that both meet the same load of the machine.
  constexpr int kReps = 41;
  std::vector<double> without, with, ratios;
  for (int rep = 0; rep < kReps; ++rep) {
    const double a = TimeRun(dir, sets, false);
    const double b = TimeRun(dir, sets, true);
    if (a < 0 || b < 0) {
      std::printf("  not measured (the run did not end as planned)\n");
      return;
    }
    without.push_back(a);
    with.push_back(b);
    ratios.push_back(b / a);
  }
  std::printf(
      "  elapsed: without history %.4f s, with %.4f s (medians of %d, alternating; best %.4f s, "
      "%.4f s)\n",
      Median(without), Median(with), kReps, *std::min_element(without.begin(), without.end()),
      *std::min_element(with.begin(), with.end()));
  std::printf("history/run: %.3f\n", Median(ratios));
}

}  // namespace bl::bench
