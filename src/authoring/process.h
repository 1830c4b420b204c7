// Starting an external program and waiting for it: the one place that calls
// the platform for processes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bl::process {

// Runs argv[0] (looked up on the PATH) with the arguments argv[1..] in
// working_dir, inheriting the environment and the standard streams, and
// waits until it has ended. The calling process's own current directory is
// not changed. Returns the exit status, or -1 when the program could not be
// started or did not end normally.
int RunAndWait(const std::vector<std::string>& argv, const std::filesystem::path& working_dir);

// Asks a runner (branchline-run --relay, process pid) to pause its run where
// it is (hold = true) or to let it go on (hold = false).
void HoldRun(long long pid, bool hold);

}  // namespace bl::process
