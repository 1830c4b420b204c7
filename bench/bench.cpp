/*
 * Holds the helpers the bench's measurements share. A Bench compiles the Bratu example into a
 * scratch directory on first request, caches the result (even a failed, empty one) and removes it
 * when destroyed. Timing helpers read this process's processor time, take medians, and spawn child
 * programs to measure their user-plus-system and wall time against an empty C program, alternating
 * the two. Model helpers compile Object Pascal sources with the shipped script, edit
 * Meth_Param.ish through the method grid, and run the example in this process. CountPasses swaps a
 * counting wrapper into a loaded library's BOND; callers reset g_pass_count before each run they
 * count.
 */
#include "bench/bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "authoring/dimensions.h"
#include "common/error.h"
#include "core/continuation_driver.h"
#include "core/run_command.h"
#include "params/method_params.h"
#include "params/number_text.h"
#include "params/parameter_sets.h"
#include "results/result_tables.h"
#include "state/run_state.h"

namespace bl::bench {

namespace fs = std::filesystem;

namespace {

// BL_SOURCE_DIR is fixed at build time, so the example is always read from the source tree, never
// from an installed copy.
const fs::path kBratuSource = fs::path(BL_SOURCE_DIR) / "examples" / "project" / "Bratu";

}  // namespace

Bench::~Bench() {
  std::error_code ec;
  // An empty cached path means the build failed and the directory was already removed; the
  // error_code overload keeps the destructor from throwing.
  if (bratu_ && !bratu_->empty()) fs::remove_all(*bratu_, ec);
}

const fs::path& Bench::BratuExample() {
  // The cached value answers every later call, so a failed build is not retried.
  if (bratu_) return *bratu_;
  const fs::path dir = ScratchDir("Bratu");
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Only the .ish parameter files are copied; Special.dll comes from compiling Special.dpr into
  // the same directory.
  for (const auto& entry : fs::directory_iterator(kBratuSource, ec))
    if (entry.path().extension() == ".ish")
      fs::copy_file(entry.path(), dir / entry.path().filename(),
                    fs::copy_options::overwrite_existing, ec);
  bratu_ = CompileInto(dir, kBratuSource / "Special.dpr") ? dir : fs::path();
  if (bratu_->empty()) fs::remove_all(dir, ec);
  return *bratu_;
}

void Bench::Summarize(const std::string& name, const std::string& text) {
  summary_.push_back(name + ": " + text);
}

void Bench::PrintSummary() const {
  for (const std::string& line : summary_) std::printf("%s\n", line.c_str());
}

std::string Fixed(double x, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return buf;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // For an even count this is the upper middle value: four values give index 2, the third
  // smallest. v must not be empty.
  return v[v.size() / 2];
}

bool TimeStart(const std::vector<std::string>& args, double& cpu, double& wall) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // The child's standard output and error go to /dev/null, so the time its output takes to show is
  // not measured.
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  // The clock starts before posix_spawn, so wall time includes creating the process.
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  rusage ru{};
  // wait4 returns the child's own resource usage, from which cpu is summed as user plus system
  // time.
  if (!started || wait4(pid, &status, 0, &ru) != pid) return false;
  wall = std::chrono::duration<double>(Clock::now() - t0).count();
  cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec +
        ru.ru_stime.tv_usec * 1e-6;
  // cpu and wall are set even when this returns false for a nonzero exit status.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<StartMedians> AlternatingStarts(const Bench& bench,
                                              const std::vector<std::string>& args, int n) {
  const std::string empty = (bench.options().bin_dir / "branchline-empty").string();
  std::vector<double> run_cpu, run_wall, empty_cpu, empty_wall;
  for (int i = 0; i < n; ++i) {
    double c = 0, w = 0;
    // Each run start follows an empty-program start. Any failed start discards every sample taken
    // so far.
    if (!TimeStart({empty}, c, w)) return std::nullopt;
    empty_cpu.push_back(c), empty_wall.push_back(w);
    if (!TimeStart(args, c, w)) return std::nullopt;
    run_cpu.push_back(c), run_wall.push_back(w);
  }
  // Each series has its own median; these are not medians of ratios.
  return StartMedians{Median(run_cpu), Median(run_wall), Median(empty_cpu), Median(empty_wall)};
}

void PrintStartMedians(const std::optional<StartMedians>& m, int n, const char* what,
                       const char* program, const char* name) {
  if (!m) {
    std::printf("%s: not measured (a program did not start or failed)\n", name);
    return;
  }
  std::printf(
      "\n%s, median of %d: %s %.0f us processor, %.0f us wall; empty C program %.0f us "
      "processor, %.0f us wall\n",
      what, n, program, m->run_cpu * 1e6, m->run_wall * 1e6, m->empty_cpu * 1e6,
      m->empty_wall * 1e6);
  // Median processor times of 1500 us and 500 us print 3.00.
  std::printf("%s: %.2f\n", name, m->run_cpu / m->empty_cpu);
}

fs::path ScratchDir(const std::string& name) {
  // The process id in the name keeps bench processes running at the same time out of each other's
  // directories.
  return fs::temp_directory_path() /
         ("branchline-bench-" + std::to_string(::getpid()) + "-" + name);
}

bool CompileInto(const fs::path& dir, const fs::path& source) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path work = dir / "BAT_DCU";
  fs::create_directories(work, ec);
  fs::copy_file(fs::path(BL_SOURCE_DIR) / "BAT_DCU" / "compilSpec.bat", work / "compilSpec.bat",
                fs::copy_options::overwrite_existing, ec);
  fs::copy_file(source, work / "Special.dpr", fs::copy_options::overwrite_existing, ec);
  const std::string cmd = "cd \"" + work.string() + "\" && sh compilSpec.bat >/dev/null 2>&1";
  // Success needs both a zero exit status from the script and a Special.dll left behind.
  if (std::system(cmd.c_str()) != 0 || !fs::exists(work / "Special.dll")) return false;
  fs::rename(work / "Special.dll", dir / "Special.dll", ec);
  fs::remove_all(work, ec);
  return !ec;
}

void EditMethodParams(const fs::path& dir, const std::function<void(StringGrid&)>& edit) {
  StringGrid grid;
  SetupMethodGrid(grid);
  ReadMethodParams(grid, (dir / "Meth_Param.ish").string());
  edit(grid);
  WriteMethodParams(grid, (dir / "Meth_Param.ish").string());
}

fs::path PrepareBratuGrid(const std::string& name, int ndel) {
  const fs::path dir = ScratchDir(name);
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const char* f :
       {"Dimens.ish", "Meth_Param.ish", "Modl_Param.ish", "Prob_Param.ish", "Grap_Param.ish"})
    fs::copy_file(kBratuSource / f, dir / f, fs::copy_options::overwrite_existing, ec);
  if (!CompileInto(dir, kBratuSource / "Special.dpr")) return {};
  // The source beside the library, as in a project (the window selects the model).
  fs::copy_file(kBratuSource / "Special.dpr", dir / "Special.dpr",
                fs::copy_options::overwrite_existing, ec);
  try {
    EditMethodParams(dir, [ndel](StringGrid& g) {
      // IIND moves with NDEL only when it was NDEL + 2: NDEL 100 and IIND 102 become 1000 and
      // 1002; any other IIND is kept.
      if (StrToInt(g.Cell(1, kRowIIND)) == StrToInt(g.Cell(1, kRowNDEL)) + 2)
        g.Cell(1, kRowIIND) = Int11(ndel + 2);
      g.Cell(1, kRowNDEL) = Int11(ndel);
    });
    Dimensions dims = ReadDimensionsFile(dir / "Dimens.ish");
    // NMAX is only raised, never lowered, so the arrays can hold ndel intervals.
    dims.NMAX = std::max(ndel, dims.NMAX);
    WriteDimensions(dir / "Dimens.ish", TextsOf(dims));
  } catch (const Error& e) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    return {};
  }
  return dir;
}

InProcessRun RunBratuHere(const fs::path& dir, const ModelLibrary& lib, RunHost& host,
                          const AccuracySettings& accuracy, int nmax) {
  ParameterSets sets;
  LoadParameterSets(sets, dir.string(), 2, 1, {"", "QMOD"});
  RunInputs in;
  in.model_name = "Bratu";
  in.model_dir = dir.string();
  in.sets = &sets;
  in.accuracy = accuracy;
  RunState s;
  AllocateRunArrays(s, 2, 1, nmax, 1000);
  ResultTables tables;
  tables.Open(in.model_name, in.model_dir);
  const double t0 = CpuSeconds();
  // The continuation runs only when setup succeeds; the measured time covers both.
  if (SetupRun(s, lib, host, in)) RunContinuation(s, lib, host, tables);
  const double seconds = CpuSeconds() - t0;
  tables.Close();
  return {seconds, s.ISTEP};
}

PassCount g_pass_count;

namespace {

BondProc g_model_bond = nullptr;

extern "C" void CountingBond(std::int32_t NDIM, std::int32_t N2, std::int32_t N5, double** V,
                             double*** G) {
  ++g_pass_count.passes;
  // Each pass adds N5 - 1 intervals: N5 = 1001 adds 1000.
  g_pass_count.interval_passes += N5 - 1;
  g_model_bond(NDIM, N2, N5, V, G);
}

}  // namespace

void CountPasses(ModelLibrary& lib) {
  // The library's own BOND is saved in a single global, so only the last library passed here is
  // counted. Call it after Load, before the runs.
  g_model_bond = lib.BOND.get();
  lib.BOND = CountingBond;
}

}  // namespace bl::bench
