// branchline-bench, the window's part (built with the windows only).
#pragma once

#include <filesystem>

namespace bl::bench {

// Times the model in dir (its own parameters) run from the working window,
// offscreen, against branchline-run (in bin_dir) on the same directory, and
// returns the ratio of the best wall times; 0 when not measured.
double MeasureRelayCost(const std::filesystem::path& bin_dir, const std::filesystem::path& dir);

}  // namespace bl::bench
