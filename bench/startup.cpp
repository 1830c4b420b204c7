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
  std::optional<StartMedians> m;
  if (!dir.empty()) m = AlternatingStarts(bench, {runner, "--dry-run", dir.string()}, 200);
  std::error_code ec;
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  PrintStartMedians(m, 200, "start-up", "branchline-run --dry-run Bratu", "startup/empty");
}

}  // namespace bl::bench
