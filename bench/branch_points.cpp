// The cost of the branch-point search. bp/run: the processor time of the
// Bratu example's run at NDEL = 1000 (its own parameters: the mesh adapted
// at every restart) with the search over the same run without it; the
// median of 11 runs each, the two kinds alternating.
#include <vector>

#include "bench/bench.h"
#include "bench/measurements.h"
#include "common/error.h"
#include "params/method_params.h"
#include "params/number_text.h"

namespace bl::bench {

void MeasureBranchPoints(Bench& bench) {
  std::printf("\nbranch points, the Bratu example at NDEL = 1000\n");
  const std::filesystem::path& dir = bench.BratuExample();
  ModelLibrary lib;
  if (dir.empty() || !lib.Load("Bratu", dir.string()).ok) {
    std::printf("  not measured (the Bratu example did not build)\n");
    return;
  }
  try {
    EditMethodParams(dir, [](StringGrid& g) {
      g.Cell(1, kRowNDEL) = Int11(1000);
      g.Cell(1, kRowIIND) = Int11(1002);
      g.Cell(1, kRowNSTEP) = Int11(3);
    });
    AccuracySettings with, without;
    without.branch_points = false;
    std::vector<double> on, off;
    for (int rep = 0; rep < 11; ++rep) {
      for (const bool search : {true, false}) {
        QuietRunHost host;
        const double t = RunBratuHere(dir, lib, host.run, search ? with : without, 2000).seconds;
        (search ? on : off).push_back(t);
      }
    }
    const double a = Median(on), b = Median(off);
    std::printf("  with the search %.4f s, without %.4f s (median of 11, alternating)\n", a, b);
    bench.Summarize("bp/run", Fixed(a / b, 3));
  } catch (const Error& e) {
    std::printf("  not measured: %s\n", e.what());
  }
  lib.Release();
}

}  // namespace bl::bench
