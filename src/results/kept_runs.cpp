/*
 * Maps run numbers to folders under MODEL_DIR/runs and back. RunFolderName writes zero-padded
 * names, RunNumberOf accepts only names that RunFolderName would write, and KeptRuns lists the
 * directories whose names pass that check.
 */
#include "results/kept_runs.h"

#include <algorithm>
#include <cstdio>

#include "common/error.h"
#include "common/messages.h"

namespace bl {

namespace fs = std::filesystem;

fs::path RunsDir(const fs::path& model_dir) { return model_dir / kRunsFolder; }

std::string RunFolderName(int run) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", run);
  return buf;
}

std::optional<int> RunNumberOf(const std::string& folder_name) {
  // At most nine digits keep n within int. The round-trip check refuses extra zeros, so "00007"
  // and "0000" both give nullopt.
  if (folder_name.size() < 4 || folder_name.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : folder_name) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || RunFolderName(n) != folder_name) return std::nullopt;
  return n;
}

fs::path RunDir(const fs::path& model_dir, int run) {
  return RunsDir(model_dir) / RunFolderName(run);
}

std::vector<int> KeptRuns(const fs::path& model_dir) {
  std::vector<int> runs;
  std::error_code ec;
  // Errors end the listing without throwing, so a missing runs folder gives an empty list.
  for (fs::directory_iterator it(RunsDir(model_dir), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory(ec)) continue;
    if (const auto n = RunNumberOf(it->path().filename().string())) runs.push_back(*n);
  }
  std::sort(runs.begin(), runs.end());
  return runs;
}

std::optional<int> LatestKeptRun(const fs::path& model_dir) {
  const std::vector<int> runs = KeptRuns(model_dir);
  if (runs.empty()) return std::nullopt;
  return runs.back();
}

fs::path KeptRunFile(const fs::path& model_dir, int run, const std::string& name) {
  std::error_code ec;
  const fs::path dir = RunDir(model_dir, run);
  // A folder that cannot be examined counts as not kept.
  if (!fs::is_directory(dir, ec)) throw Error(msg::RunNotKept(run, RunsDir(model_dir).string()));
  const fs::path file = dir / name;
  if (!fs::exists(file, ec)) throw Error(msg::KeptRunLacks(run, name));
  return file;
}

}  // namespace bl
