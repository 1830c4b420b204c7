// Whole runs of the Bratu example in this process (its own parameter files,
// NDEL set to 100, 1000 and 10000) with the mesh adapted at every restart as
// the example asks: run time per interval and Newton pass (the passes
// counted at the model's BOND), and `linearity:` (that figure at NDEL = 10000
// over NDEL = 1000).
#include "bench/bench.h"
#include "bench/measurements.h"
#include "common/error.h"
#include "params/method_params.h"
#include "params/number_text.h"

namespace bl::bench {

namespace {

struct WholeRun {
  int NDEL = 0;
  double seconds = 0;  // best processor time of one run
  long passes = 0;     // Newton passes of the run
  double interval_passes = 0;
  int points = 0;  // recorded points (ISTEP at the end)
  bool ok = false;
  double NsPerIntervalPass() const { return seconds / interval_passes * 1e9; }
};

// One run of the Bratu example in dir with NDEL intervals (QMOD current);
// the run's counters and processor time.
WholeRun TimeWholeRun(const std::filesystem::path& dir, ModelLibrary& lib, int NDEL) {
  WholeRun r;
  r.NDEL = NDEL;
  QuietRunHost host;
  try {
    EditMethodParams(dir, [NDEL](StringGrid& g) {
      g.Cell(1, kRowNDEL) = Int11(NDEL);
      g.Cell(1, kRowIIND) = Int11(NDEL + 2);
    });
    double best = 1e300;
    for (int rep = 0; rep < 3; ++rep) {
      g_pass_count = {};
      const InProcessRun run = RunBratuHere(dir, lib, host.run, {}, 10000);
      best = std::min(best, run.seconds);
      r.points = run.points;
    }
    r.seconds = best;
    r.passes = g_pass_count.passes;
    r.interval_passes = g_pass_count.interval_passes;
    r.ok = r.interval_passes > 0;
  } catch (const Error& e) {
    std::fprintf(stderr, "whole run at NDEL = %d: %s\n", NDEL, e.what());
  }
  return r;
}

}  // namespace

void MeasureWholeRuns(Bench& bench) {
  std::printf("\nwhole runs of the Bratu example, mesh adapted at every restart (NSTEP = 3),\n");
  std::printf("in this process; processor time, best of 3\n\n");
  const std::filesystem::path& dir = bench.BratuExample();
  ModelLibrary lib;
  if (dir.empty() || !lib.Load("Bratu", dir.string()).ok) {
    std::printf("  not measured (the Bratu example did not build)\n");
    bench.Summarize("linearity", Fixed(0, 2));
    return;
  }
  CountPasses(lib);
  std::printf("%6s %10s %8s %8s %22s\n", "NDEL", "run [s]", "points", "passes",
              "run/(NDEL*pass) [ns]");
  double at1000 = 0, at10000 = 0;
  for (int NDEL : {100, 1000, 10000}) {
    const WholeRun r = TimeWholeRun(dir, lib, NDEL);
    if (!r.ok) continue;
    std::printf("%6d %10.3f %8d %8ld %22.1f\n", NDEL, r.seconds, r.points, r.passes,
                r.NsPerIntervalPass());
    if (NDEL == 1000) at1000 = r.NsPerIntervalPass();
    if (NDEL == 10000) at10000 = r.NsPerIntervalPass();
  }
  lib.Release();
  bench.Summarize("linearity", Fixed(at1000 > 0 ? at10000 / at1000 : 0, 2));
}

}  // namespace bl::bench
