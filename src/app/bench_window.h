// branchline-bench, the window's part (built with the windows only).
#pragma once

#include <filesystem>
#include <functional>

namespace bl::bench {

// Times the model in dir (its own parameters) run from the working window,
// offscreen, against headless_run (the wall time of branchline-run on the same
// directory, negative when it failed), and returns the ratio of the best wall
// times; 0 when not measured.
double MeasureRelayCost(const std::filesystem::path& dir,
                        const std::function<double()>& headless_run);

}  // namespace bl::bench
