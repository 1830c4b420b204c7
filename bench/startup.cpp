// Start-up of `branchline-run --dry-run` on the Bratu model against the
// empty C program built beside the bench, 200 starts each, alternating;
// prints the medians and `startup/empty:` (ratio of the median processor
// times, which other work on the machine disturbs less than wall time).
#include "bench/bench.h"
#include "bench/measurements.h"

namespace bl::bench {

void MeasureStartup(Bench& bench) {
  const std::filesystem::path dir = PrepareBratuGrid("startup", 40);
  const std::string runner = (bench.options().bin_dir / "branchline-run").string();
  const std::string empty = (bench.options().bin_dir / "branchline-empty").string();
  std::vector<double> run_cpu, run_wall, empty_cpu, empty_wall;
  bool ok = !dir.empty();
  for (int i = 0; ok && i < 200; ++i) {
    double c = 0, w = 0;
    ok = TimeStart({empty}, c, w);
    empty_cpu.push_back(c), empty_wall.push_back(w);
    ok = ok && TimeStart({runner, "--dry-run", dir.string()}, c, w);
    run_cpu.push_back(c), run_wall.push_back(w);
  }
  std::error_code ec;
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  if (!ok) {
    std::printf("startup/empty: not measured (a program did not start or failed)\n");
    return;
  }
  std::printf(
      "\nstart-up, median of 200: branchline-run --dry-run Bratu %.0f us processor, "
      "%.0f us wall; empty C program %.0f us processor, %.0f us wall\n",
      Median(run_cpu) * 1e6, Median(run_wall) * 1e6, Median(empty_cpu) * 1e6,
      Median(empty_wall) * 1e6);
  std::printf("startup/empty: %.2f\n", Median(run_cpu) / Median(empty_cpu));
}

}  // namespace bl::bench
