// A whole headless run: branchline-run on the Bratu example (or the model
// given with --run MODEL_DIR) through its fold, wall time, best of 5.
#include <cstdlib>

#include "bench/bench.h"
#include "bench/measurements.h"

namespace bl::bench {

void MeasureRunnerRun(Bench& bench) {
  std::printf("\n");
  const bool example = bench.options().run_dir.empty();
  const std::string run_dir = example ? bench.BratuExample().string() : bench.options().run_dir;
  const std::string label = example ? "the Bratu example" : run_dir;
  if (run_dir.empty()) {
    std::printf("whole run: not measured (the Bratu example did not build)\n");
    return;
  }
  const std::filesystem::path runner = bench.options().bin_dir / "branchline-run";
  const std::string cmd = "\"" + runner.string() + "\" \"" + run_dir + "\" 2>/dev/null";
  double best = 1e300;
  int status = 0;
  for (int rep = 0; rep < 5; ++rep) {
    const auto t0 = Clock::now();
    status = std::system(cmd.c_str());
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  std::printf(
      "whole run of %s through its fold (branchline-run, best of 5): %.3f s, exit status %d\n",
      label.c_str(), best, status);
}

}  // namespace bl::bench
