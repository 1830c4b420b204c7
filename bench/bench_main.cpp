// branchline-bench: timings of the Newton corrector, of whole runs, of the
// runner's start-up, of drawing, of the accuracy settings and of a run shown
// in the working window (when the windows are built). The measurements and
// their order are listed in bench/measurements.h; each prints its own lines.
//
// The last lines are the summary figures:
//   linearity: whole-run time per interval and pass at NDEL = 10000 over that
//              at NDEL = 1000, with mesh adaptation
//   pass/model: pass time over its right-hand-side evaluations (NDEL = 1000,
//               NDIM = 2)
//   relay/headless: the run in the window over the run headless (windows only)
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench.h"
#include "bench/measurements.h"

namespace {

using bl::bench::kMeasurements;
using bl::bench::Measurement;

void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: branchline-bench [--builtin]");
  for (const Measurement& m : kMeasurements)
    if (m.only_flag) std::fprintf(to, " [%s]", m.only_flag);
  std::fprintf(to, " [--run MODEL_DIR]\n");
}

void PrintHelp() {
  PrintUsage(stdout);
  std::printf(
      "\nRuns every measurement in this order and prints its figures, then the summary\n"
      "lines (linearity, pass/model, relay/headless):\n");
  for (const Measurement& m : kMeasurements)
    std::printf("  %-17s %s\n", m.only_flag ? m.only_flag : "", m.about);
  std::printf(
      "\nAn --...-only option runs that measurement alone, then its summary lines.\n"
      "  --builtin         the pass's model as C++ functions, not the compiled Object Pascal\n"
      "  --run MODEL_DIR   the whole headless run on MODEL_DIR instead of the Bratu example\n");
}

}  // namespace

int main(int argc, char** argv) {
  bl::bench::Options options;
  options.bin_dir = std::filesystem::absolute(argv[0]).parent_path();
  const Measurement* only = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const Measurement* flagged = nullptr;
    for (const Measurement& m : kMeasurements)
      if (m.only_flag && a == m.only_flag) flagged = &m;
    if (flagged && !only) {
      only = flagged;
    } else if (a == "--run" && i + 1 < argc) {
      options.run_dir = argv[++i];
    } else if (a == "--builtin") {
      options.builtin = true;
    } else if (a == "--help") {
      PrintHelp();
      return 0;
    } else {
      PrintUsage(stderr);
      return 2;
    }
  }

  bl::bench::Bench bench(options);
  if (only) {
    only->measure(bench);
  } else {
    for (const Measurement& m : kMeasurements) m.measure(bench);
  }
  bench.PrintSummary();
  return 0;
}
