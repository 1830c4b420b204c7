// A one-step run of the Bratu example (the example's grid, NEND = 1, all
// four tables written) against the empty C program, 200 starts each,
// alternating; prints the medians and `run1/empty:` (ratio of the median
// processor times, the run's own process and its supervised child together).
#include "bench/bench.h"
#include "bench/measurements.h"
#include "common/error.h"
#include "params/method_params.h"
#include "params/number_text.h"

namespace bl::bench {

void MeasureOneStepRun(Bench& bench) {
  const std::filesystem::path dir = PrepareBratuGrid("run1", 40);
  const std::string runner = (bench.options().bin_dir / "branchline-run").string();
  const std::string empty = (bench.options().bin_dir / "branchline-empty").string();
  std::vector<double> run_cpu, run_wall, empty_cpu, empty_wall;
  bool ok = !dir.empty();
  try {
    if (ok) EditMethodParams(dir, [](StringGrid& g) { g.Cell(1, kRowNEND) = Int11(1); });
  } catch (const Error& e) {
    std::fprintf(stderr, "run1: %s\n", e.what());
    ok = false;
  }
  for (int i = 0; ok && i < 200; ++i) {
    double c = 0, w = 0;
    ok = TimeStart({empty}, c, w);
    empty_cpu.push_back(c), empty_wall.push_back(w);
    ok = ok && TimeStart({runner, dir.string()}, c, w);
    run_cpu.push_back(c), run_wall.push_back(w);
  }
  ok = ok && std::filesystem::file_size(dir / "fTABL_Sol.rsl") > 0;
  std::error_code ec;
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  if (!ok) {
    std::printf("run1/empty: not measured (a program did not start or failed)\n");
    return;
  }
  std::printf(
      "\none-step run, median of 200: branchline-run Bratu (NEND = 1) %.0f us processor, "
      "%.0f us wall; empty C program %.0f us processor, %.0f us wall\n",
      Median(run_cpu) * 1e6, Median(run_wall) * 1e6, Median(empty_cpu) * 1e6,
      Median(empty_wall) * 1e6);
  std::printf("run1/empty: %.2f\n", Median(run_cpu) / Median(empty_cpu));
}

}  // namespace bl::bench
