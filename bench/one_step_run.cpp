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
  std::optional<StartMedians> m;
  try {
    if (!dir.empty()) {
      EditMethodParams(dir, [](StringGrid& g) { g.Cell(1, kRowNEND) = Int11(1); });
      m = AlternatingStarts(bench, {runner, dir.string()}, 200);
    }
  } catch (const Error& e) {
    std::fprintf(stderr, "run1: %s\n", e.what());
  }
  std::error_code ec;
  if (m && !(std::filesystem::file_size(dir / "fTABL_Sol.rsl", ec) > 0)) m.reset();
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  PrintStartMedians(m, 200, "one-step run", "branchline-run Bratu (NEND = 1)", "run1/empty");
}

}  // namespace bl::bench
