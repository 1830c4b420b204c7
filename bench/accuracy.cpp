// The accuracy settings on the Bratu example. fold-error/100: the fold's
// error on a uniform grid of 100 intervals with the default, exact weights
// and precise points, and the error estimate (its extrapolated value);
// precise/run: the processor time of the example's run at NDEL = 1000 with
// all three settings over the default.
#include <cmath>

#include "bench/bench.h"
#include "bench/measurements.h"
#include "common/error.h"
#include "params/method_params.h"
#include "params/number_text.h"

namespace bl::bench {

namespace {

// A run host that keeps the switch points the run reports.
class MarkKeeper : public QuietRunHost {
 public:
  void SpecialPointRecorded(const SpecialMark& m) override {
    if (m.kind == "switch") switches.push_back(m);
  }
  std::vector<SpecialMark> switches;
};

struct AccuracyRun {
  double seconds = 0;  // best processor time
  long passes = 0;     // Newton passes of one run (the located points' included)
  std::vector<SpecialMark> switches;
  bool ok = false;
};

// The method values the runs set: NDEL (IIND following it, QMOD current)
// and NSTEP.
struct MethodValues {
  int NDEL = 0;
  int NSTEP = 0;
};

// Runs of the Bratu example in dir with the accuracy settings a and the
// method values m; best processor time of `reps`.
AccuracyRun TimeAccuracyRun(const std::filesystem::path& dir, const ModelLibrary& lib,
                            const AccuracySettings& a, MethodValues m, int reps) {
  AccuracyRun r;
  try {
    EditMethodParams(dir, [m](StringGrid& g) {
      g.Cell(1, kRowNDEL) = Int11(m.NDEL);
      g.Cell(1, kRowIIND) = Int11(m.NDEL + 2);
      g.Cell(1, kRowNSTEP) = Int11(m.NSTEP);
    });
    double best = 1e300;
    for (int rep = 0; rep < reps; ++rep) {
      MarkKeeper host;
      g_pass_count = {};
      best = std::min(best, RunBratuHere(dir, lib, host.run, a, 2000).seconds);
      r.switches = host.switches;
      r.passes = g_pass_count.passes;
    }
    r.seconds = best;
    r.ok = !r.switches.empty();
  } catch (const Error& e) {
    std::fprintf(stderr, "accuracy run: %s\n", e.what());
  }
  return r;
}

}  // namespace

void MeasureAccuracy(Bench& bench) {
  constexpr double kFold = 3.513830719125162;  // the exact Bratu fold
  std::printf("\naccuracy settings, the Bratu example\n");
  const std::filesystem::path& dir = bench.BratuExample();
  ModelLibrary lib;
  if (dir.empty() || !lib.Load("Bratu", dir.string()).ok) {
    std::printf("  not measured (the Bratu example did not build)\n");
    return;
  }
  CountPasses(lib);
  AccuracySettings exact_precise, all;
  exact_precise.exact_weights = exact_precise.precise = true;
  all = exact_precise;
  all.estimate = true;
  // A uniform grid: the mesh never adapted.
  const MethodValues uniform100{.NDEL = 100, .NSTEP = 1000};
  const AccuracyRun d = TimeAccuracyRun(dir, lib, {}, uniform100, 1);
  const AccuracyRun p = TimeAccuracyRun(dir, lib, exact_precise, uniform100, 1);
  const AccuracyRun e = TimeAccuracyRun(dir, lib, all, uniform100, 1);
  if (d.ok && p.ok && e.ok) {
    const SpecialMark& m = e.switches[0];
    std::printf(
        "fold-error/100: default %.2e, exact+precise %.2e, +estimate %.2e (extrapolated; "
        "estimated error of QMOD %.2e)\n",
        d.switches[0].q - kFold, p.switches[0].q - kFold, m.extrapolated - kFold,
        m.estimated ? m.error_estimate : NAN);
  }
  // The example's own method parameters (NSTEP = 3, mesh adapted at every
  // restart) at NDEL = 1000.
  const MethodValues example1000{.NDEL = 1000, .NSTEP = 3};
  // The two runs alternate, so that both meet the same load of the machine;
  // the best of 21 each.
  AccuracyRun base, with;
  base.seconds = with.seconds = 1e300;
  for (int rep = 0; rep < 21; ++rep) {
    for (AccuracyRun* r : {&base, &with}) {
      const AccuracyRun one =
          TimeAccuracyRun(dir, lib, r == &base ? AccuracySettings{} : all, example1000, 1);
      if (!one.ok) {
        lib.Release();
        return;
      }
      const double best = std::min(r->seconds, one.seconds);
      *r = one;
      r->seconds = best;
    }
  }
  std::printf(
      "  NDEL = 1000: default %.4f s, %ld passes; all three settings %.4f s, %ld passes "
      "(best of 21, alternating)\n",
      base.seconds, base.passes, with.seconds, with.passes);
  std::printf("precise/run: %.3f\n", with.seconds / base.seconds);
  lib.Release();
}

}  // namespace bl::bench
