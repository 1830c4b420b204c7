// branchline-bench: timings of the Newton corrector.
//
// The model is NDIM/2 Bratu pairs
//   y1' = y2,  y2' = -QMOD exp(y1) + 0.1 y3,  y3' = y4, ...   (coupled cyclically)
// with y_odd = 0 at both ends. By default it is the Object Pascal model
// bench/coupled_bratu.dpr, compiled with the shipped BAT_DCU/compilSpec.bat
// and called through the model library like any user's model; with
// `--builtin` the same equations are C++ functions inside this program. For NDIM = 2, 4, 8 and NDEL
// = 100, 1000, 10000 the program prints the time of one Newton pass, per interval, and the time of
// the pass's 2*NDEL+1 right-hand-side evaluations alone, measured in the same run on the same
// state (`--passes-only` stops after these). With `--run MODEL_DIR` it also times a whole
// headless run (branchline-run MODEL_DIR, e.g. Bratu through its fold).
//
// It then prints the pass's own work per interval (the pass minus its
// right-hand sides) for NDIM = 2, 4, 8, and whole runs of the Bratu example
// (its own parameter files, NDEL set to 100, 1000 and 10000) with the mesh
// adapted at every restart as the example asks, timed in this process: run
// time per interval and Newton pass (the passes counted at the model's BOND).
//
// It also times the start of branchline-run (a dry run) and a one-step run
// of the Bratu example (all four tables written; `--run1-only` prints just
// this) against an empty C program, and the drawing of the diagrams per point
// against the computing of that point (Bratu at NDEL = 1000).
//
// With the windows built it also times the Bratu example at NDEL = 1000
// shown in the working window (offscreen: the run goes in the runner's process
// and comes back as frames) against the same run headless.
//
// The last lines are the summary figures:
//   linearity: whole-run time per interval and pass at NDEL = 10000 over that
//              at NDEL = 1000, with mesh adaptation
//   pass/model: pass time over its right-hand-side evaluations (NDEL = 1000,
//               NDIM = 2)
//   relay/headless: the run in the window over the run headless (windows only)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/bench_window.h"
#include "common/error.h"
#include "common/host.h"
#include "core/continuation_driver.h"
#include "core/model_calls.h"
#include "core/newton_pass.h"
#include "core/run_command.h"
#include "core/run_host.h"
#include "model/model_library.h"
#include "params/method_params.h"
#include "params/parameter_sets.h"
#include "params/text_file.h"
#include "results/draw/diagram_images.h"
#include "results/result_tables.h"
#include "state/run_state.h"
#include "state/run_views.h"

namespace {

using Clock = std::chrono::steady_clock;

double g_qmod = 1.0;  // the model's own copy of its parameter, as a model library keeps it

extern "C" {

void BenchRenam(double* SPar) { g_qmod = SPar[1]; }

void BenchBond(std::int32_t NDIM, std::int32_t N2, std::int32_t N5, double** V, double*** G) {
  double** g = *G;
  for (int i = 1; i <= NDIM; ++i)
    for (int j = 1; j <= N2 + 2; ++j) g[i][j] = 0.0;
  for (int m = 1; 2 * m <= NDIM; ++m) {
    const int a = 2 * m - 1;
    g[a][a] = 1.0;
    g[a][N2 + 2] = V[1][a];
    g[a + 1][NDIM + a] = 1.0;
    g[a + 1][N2 + 2] = V[N5][a];
  }
}

void BenchListb(std::int32_t, double*, double* GG) { *GG = 0.0; }

void BenchJacob(std::int32_t NDIM, double, double QMOD, double* Q, double** O, double** R,
                double*** U) {
  double* o = *O;
  double* r = *R;
  double** u = *U;
  g_qmod = QMOD;
  for (int i = 1; i <= NDIM; ++i) {
    for (int j = 1; j <= NDIM + 1; ++j) u[i][j] = 0.0;
    r[i] = 0.0;
  }
  for (int m = 1; 2 * m <= NDIM; ++m) {
    const int a = 2 * m - 1;
    const int next = a + 2 <= NDIM ? a + 2 : 1;
    const double e = std::exp(Q[a]);
    o[a] = Q[a + 1];
    o[a + 1] = -QMOD * e + 0.1 * Q[next];
    u[a][a + 1] = 1.0;
    u[a + 1][a] = -QMOD * e;
    u[a + 1][next] = u[a + 1][next] + 0.1;
    r[a + 1] = -e;
  }
}

void BenchListj(std::int32_t, double, double, double*, double* FF) { *FF = 0.0; }
void BenchBifc(std::int32_t, std::int32_t, double, double**, const std::int32_t*, double**,
               double**, double**) {}
void BenchInapp(std::int32_t, std::int32_t, std::int32_t, double**, double***) {}
void BenchAdfun(std::int32_t, double, double**, double***) {}

}  // extern "C"

class QuietHost : public bl::Host {
 public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowNotice(const std::string& text, bool) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  bool Confirm(const std::string&) override { return true; }
  std::optional<std::string> InputBox(const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
  void ShowSyntaxReport(const std::string&) override {}
};

void SetUpState(bl::RunState& s, int NDIM, int NDEL) {
  bl::AllocateRunArrays(s, NDIM, /*NPAR=*/1, /*NMAX=*/NDEL, /*NBIF=*/10);
  s.NDEL = NDEL;
  s.N5 = NDEL + 1;
  for (int i = 1; i <= s.N5; ++i) {
    const double x = static_cast<double>(i - 1) / NDEL;
    s.D[i] = x;
    for (int a = 1; a <= NDIM; a += 2) {
      s.V[i][a] = 0.5 * x * (1 - x);
      s.V[i][a + 1] = 0.5 * (1 - 2 * x);
    }
  }
  s.QMOD = 1.0;
  // A node value as the current parameter: the general path (three right
  // sides, QMOD among the unknowns).
  s.IIND = NDEL / 2 + 1;
  s.JIND = 1;
  s.KPASS = 1;
  s.BON = 0;
  s.JAC = 0;
}

// The 2*NDEL+1 evaluations of a pass, at the same points and states.
void RhsEvaluations(bl::RunState& s, const bl::ModelLibrary& lib, bl::Host& host) {
  const int NDIM = s.NDIM;
  s.DD = s.D[1];
  double* point = bl::RhsPoint(s);
  for (int j = 1; j <= NDIM; ++j) point[j] = s.V[1][j];
  bl::EvaluateRhs(s, lib, host);
  for (int k = 1; k <= s.NDEL; ++k) {
    s.DD = s.D[k + 1];
    for (int j = 1; j <= NDIM; ++j) point[j] = s.V[k + 1][j];
    bl::EvaluateRhs(s, lib, host);
    s.DD = (s.D[k + 1] + s.D[k]) * 0.5;
    for (int j = 1; j <= NDIM; ++j) point[j] = (s.V[k][j] + s.V[k + 1][j]) * 0.5;
    bl::EvaluateRhs(s, lib, host);
  }
}

// Processor time of this process, in seconds: the machine may be shared, and
// time spent waiting for a processor is not the pass's.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Best processor time of one call of f, in seconds, over seven batches of
// about 50 ms each.
template <class F>
double BestTime(F&& f) {
  f();  // warm up
  int reps = 1;
  for (;;) {
    const double t0 = CpuSeconds();
    for (int r = 0; r < reps; ++r) f();
    if (CpuSeconds() - t0 >= 0.01) break;
    reps *= 2;
  }
  reps *= 5;
  double best = 1e300;
  for (int batch = 0; batch < 7; ++batch) {
    const double b0 = CpuSeconds();
    for (int r = 0; r < reps; ++r) f();
    best = std::min(best, (CpuSeconds() - b0) / reps);
  }
  return best;
}

// Compiles source (an Object Pascal model) into dir/Special.dll with the
// shipped compiler script. Returns true when the library exists afterwards.
bool CompileInto(const std::filesystem::path& dir, const std::filesystem::path& source) {
  namespace fs = std::filesystem;
  const fs::path src(BL_SOURCE_DIR);
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path work = dir / "BAT_DCU";
  fs::create_directories(work, ec);
  fs::copy_file(src / "BAT_DCU" / "compilSpec.bat", work / "compilSpec.bat",
                fs::copy_options::overwrite_existing, ec);
  fs::copy_file(source, work / "Special.dpr", fs::copy_options::overwrite_existing, ec);
  const std::string cmd = "cd \"" + work.string() + "\" && sh compilSpec.bat >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0 || !fs::exists(work / "Special.dll")) return false;
  fs::rename(work / "Special.dll", dir / "Special.dll", ec);
  fs::remove_all(work, ec);
  return !ec;
}

std::filesystem::path ScratchDir(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("branchline-bench-" + std::to_string(::getpid()) + "-" + name);
}

// The Bratu model of the example project with its parameter files, compiled
// into a scratch directory; empty on failure.
std::filesystem::path PrepareBratuRun() {
  namespace fs = std::filesystem;
  const fs::path example = fs::path(BL_SOURCE_DIR) / "examples" / "project" / "Bratu";
  const fs::path dir = ScratchDir("Bratu");
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const auto& entry : fs::directory_iterator(example, ec))
    if (entry.path().extension() == ".ish")
      fs::copy_file(entry.path(), dir / entry.path().filename(),
                    fs::copy_options::overwrite_existing, ec);
  if (!CompileInto(dir, example / "Special.dpr")) return {};
  return dir;
}

// ---------------------------------------------------------------------------
// The pass's own work: pass time minus its right-hand sides, per interval.
// --- Start-up and drawing ---

// Processor time (user + system) and wall time of one start of argv[0] with
// its output discarded; false when it could not be started.
bool TimeStart(const std::vector<std::string>& args, double& cpu, double& wall) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  rusage ru{};
  if (!started || wait4(pid, &status, 0, &ru) != pid) return false;
  wall = std::chrono::duration<double>(Clock::now() - t0).count();
  cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec +
        ru.ru_stime.tv_usec * 1e-6;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The example's Bratu model compiled into a scratch directory `name`, its grid
// set to ndel intervals (QMOD stays the current parameter); empty on failure.
std::filesystem::path PrepareBratuGrid(const std::string& name, int ndel) {
  namespace fs = std::filesystem;
  const fs::path example = fs::path(BL_SOURCE_DIR) / "examples" / "project" / "Bratu";
  const fs::path dir = ScratchDir(name);
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const char* f :
       {"Dimens.ish", "Meth_Param.ish", "Modl_Param.ish", "Prob_Param.ish", "Grap_Param.ish"})
    fs::copy_file(example / f, dir / f, fs::copy_options::overwrite_existing, ec);
  if (!CompileInto(dir, example / "Special.dpr")) return {};
  // The source beside the library, as in a project (the window selects the model).
  fs::copy_file(example / "Special.dpr", dir / "Special.dpr", fs::copy_options::overwrite_existing,
                ec);
  std::vector<std::string> method = bl::ReadLines((dir / "Meth_Param.ish").string());
  std::vector<std::string> dims = bl::ReadLines((dir / "Dimens.ish").string());
  if (std::stoi(method[4]) == std::stoi(method[0]) + 2) method[4] = std::to_string(ndel + 2);
  method[0] = std::to_string(ndel);
  dims[2] = std::to_string(std::max(ndel, std::stoi(dims[2])));
  for (auto [file, lines] : {std::pair{"Meth_Param.ish", &method}, {"Dimens.ish", &dims}}) {
    std::FILE* f = std::fopen((dir / file).string().c_str(), "wb");
    if (!f) return {};
    for (const std::string& l : *lines) std::fprintf(f, "%s\r\n", l.c_str());
    std::fclose(f);
  }
  return dir;
}

// Start-up of `branchline-run --dry-run` on the Bratu model against the
// empty C program built beside the bench, 200 starts each, alternating;
// prints the medians and `startup/empty:` (ratio of the median processor
// times, which other work on the machine disturbs less than wall time).
void MeasureStartup(const std::filesystem::path& bin_dir) {
  const std::filesystem::path dir = PrepareBratuGrid("startup", 40);
  const std::string runner = (bin_dir / "branchline-run").string();
  const std::string empty = (bin_dir / "branchline-empty").string();
  std::vector<double> run_cpu, run_wall, empty_cpu, empty_wall;
  bool ok = !dir.empty();
  for (int i = 0; ok && i < 200; ++i) {
    double c = 0, w = 0;
    ok = TimeStart({empty}, c, w);
    empty_cpu.push_back(c), empty_wall.push_back(w);
    ok = ok && TimeStart({runner, "--dry-run", dir.string()}, c, w);
    run_cpu.push_back(c), run_wall.push_back(w);
  }
  std::error_code ec;
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  if (!ok) {
    std::printf("startup/empty: not measured (a program did not start or failed)\n");
    return;
  }
  std::printf(
      "\nstart-up, median of 200: branchline-run --dry-run Bratu %.0f us processor, "
      "%.0f us wall; empty C program %.0f us processor, %.0f us wall\n",
      Median(run_cpu) * 1e6, Median(run_wall) * 1e6, Median(empty_cpu) * 1e6,
      Median(empty_wall) * 1e6);
  std::printf("startup/empty: %.2f\n", Median(run_cpu) / Median(empty_cpu));
}

// Boxes answered at once, shown nowhere (errors aside).
class SilentBoxes : public bl::Host {
 public:
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowNotice(const std::string&, bool) override {}
  bool Confirm(const std::string&) override { return true; }
  std::optional<std::string> InputBox(const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
  void ShowSyntaxReport(const std::string&) override {}
};

// A run display that shows nothing, with boxes answered at once.
class QuietRunHost : public bl::RunDisplay {
 public:
  SilentBoxes boxes;
  bl::RunHost run{boxes, *this};
  void ClearMultiplicityDiagram() override {}
  void DrawComponentDiagram(const bl::RunState&) override {}
  void ExtendMultiplicityDiagram(const bl::RunState&) override {}
  void UpdateRunReadouts(const bl::RunState&) override {}
};

// A run host that draws both diagrams and adds up the processor time spent
// drawing (component diagram and multiplicity step).
class DrawingTimer : public QuietRunHost {
 public:
  void ClearMultiplicityDiagram() override { images.ClearMultiplicity(); }
  void DrawComponentDiagram(const bl::RunState& s) override {
    const double t0 = CpuSeconds();
    images.DrawComponent(s);
    drawing += CpuSeconds() - t0;
    ++points;
  }
  void ExtendMultiplicityDiagram(const bl::RunState& s) override {
    const double t0 = CpuSeconds();
    images.ExtendMultiplicity(s);
    drawing += CpuSeconds() - t0;
  }

  bl::DiagramImages images;
  double drawing = 0;
  int points = 0;
};

// The Bratu run at NDEL = 1000 in this process, three times, with both
// diagrams drawn at every point; prints drawing and computing per point and
// `draw/point:` (drawing over computing).
void MeasureDrawing() {
  namespace fs = std::filesystem;
  const fs::path dir = PrepareBratuGrid("drawing", 1000);
  if (dir.empty()) {
    std::printf("draw/point: not measured (the Bratu example did not build)\n");
    return;
  }
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);  // where no initial table lies
  DrawingTimer host;
  double total = 0;
  for (int rep = 0; rep < 3; ++rep) {
    bl::RunState s;
    std::vector<std::string> dims = bl::ReadLines((dir / "Dimens.ish").string());
    bl::AllocateRunArrays(s, std::stoi(dims[0]), std::stoi(dims[1]), std::stoi(dims[2]),
                          std::stoi(dims[3]));
    bl::ParameterSets sets;
    bl::LoadParameterSets(sets, dir.string(), s.NDIM, s.NPAR, std::vector<std::string>(s.NPAR + 1));
    bl::ModelLibrary lib;
    bl::RunInputs in;
    in.model_name = "Bratu";
    in.model_dir = dir.string();
    in.sets = &sets;
    const double t0 = CpuSeconds();
    bl::RunCommand(s, lib, host.boxes, host, in);
    total += CpuSeconds() - t0;
  }
  fs::current_path(cwd);
  std::error_code ec;
  fs::remove_all(dir, ec);
  const double draw = host.drawing / host.points;
  const double compute = (total - host.drawing) / host.points;
  std::printf(
      "\ndrawing, Bratu at NDEL = 1000 (%d points): %.1f us per point drawing, "
      "%.1f us per point computing\n",
      host.points, draw * 1e6, compute * 1e6);
  std::printf("draw/point: %.3f\n", draw / compute);
}

struct OwnShare {
  int NDIM = 0;
  double ns_per_interval = 0;
};

void PrintOwnShare(const std::vector<OwnShare>& own) {
  std::printf("\npass's own work per interval (pass minus its right-hand sides, NDEL = 1000):\n");
  for (const OwnShare& o : own) std::printf("  NDIM %d: %.1f ns\n", o.NDIM, o.ns_per_interval);
}

// ---------------------------------------------------------------------------
// Whole runs with mesh adaptation, in this process.

// Passes counted at the model's BOND (called once per pass with BON = 0),
// with the number of intervals of each.
bl::BondProc g_model_bond = nullptr;
long g_passes = 0;
double g_interval_passes = 0;

extern "C" void CountingBond(std::int32_t NDIM, std::int32_t N2, std::int32_t N5, double** V,
                             double*** G) {
  ++g_passes;
  g_interval_passes += N5 - 1;
  g_model_bond(NDIM, N2, N5, V, G);
}

// Rewrites line `line` (1-based) of a parameter file.
void SetFileLine(const std::filesystem::path& file, int line, const std::string& text) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  in.close();
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(all, l)) lines.push_back(l);
  if (static_cast<int>(lines.size()) >= line) lines[line - 1] = text + "\r";
  std::ofstream out(file, std::ios::binary);
  for (const std::string& x : lines) out << x << "\n";
}

std::string IntField(int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%11d", v);
  return buf;
}

// A one-step run of the Bratu example (the example's grid, NEND = 1, all
// four tables written) against the empty C program, 200 starts each,
// alternating; prints the medians and `run1/empty:` (ratio of the median
// processor times, the run's own process and its supervised child together).
void MeasureOneStepRun(const std::filesystem::path& bin_dir) {
  const std::filesystem::path dir = PrepareBratuGrid("run1", 40);
  const std::string runner = (bin_dir / "branchline-run").string();
  const std::string empty = (bin_dir / "branchline-empty").string();
  std::vector<double> run_cpu, run_wall, empty_cpu, empty_wall;
  bool ok = !dir.empty();
  if (ok) SetFileLine(dir / "Meth_Param.ish", bl::kRowNEND, IntField(1));
  for (int i = 0; ok && i < 200; ++i) {
    double c = 0, w = 0;
    ok = TimeStart({empty}, c, w);
    empty_cpu.push_back(c), empty_wall.push_back(w);
    ok = ok && TimeStart({runner, dir.string()}, c, w);
    run_cpu.push_back(c), run_wall.push_back(w);
  }
  ok = ok && std::filesystem::file_size(dir / "fTABL_Sol.rsl") > 0;
  std::error_code ec;
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  if (!ok) {
    std::printf("run1/empty: not measured (a program did not start or failed)\n");
    return;
  }
  std::printf(
      "\none-step run, median of 200: branchline-run Bratu (NEND = 1) %.0f us processor, "
      "%.0f us wall; empty C program %.0f us processor, %.0f us wall\n",
      Median(run_cpu) * 1e6, Median(run_wall) * 1e6, Median(empty_cpu) * 1e6,
      Median(empty_wall) * 1e6);
  std::printf("run1/empty: %.2f\n", Median(run_cpu) / Median(empty_cpu));
}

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
WholeRun TimeWholeRun(const std::filesystem::path& dir, bl::ModelLibrary& lib, int NDEL) {
  WholeRun r;
  r.NDEL = NDEL;
  SetFileLine(dir / "Meth_Param.ish", 1, IntField(NDEL));
  SetFileLine(dir / "Meth_Param.ish", 5, IntField(NDEL + 2));
  bl::ParameterSets sets;
  QuietRunHost host;
  try {
    bl::LoadParameterSets(sets, dir.string(), 2, 1, {"", "QMOD"});
    bl::RunInputs in;
    in.model_name = "Bratu";
    in.model_dir = dir.string();
    in.sets = &sets;
    double best = 1e300;
    for (int rep = 0; rep < 3; ++rep) {
      bl::RunState s;
      bl::AllocateRunArrays(s, 2, 1, 10000, 1000);
      bl::ResultTables tables;
      tables.Open(in.model_name, in.model_dir);
      g_passes = 0;
      g_interval_passes = 0;
      const double t0 = CpuSeconds();
      if (bl::SetupRun(s, lib, host.run, in)) bl::RunContinuation(s, lib, host.run, tables);
      best = std::min(best, CpuSeconds() - t0);
      tables.Close();
      r.points = s.ISTEP;
    }
    r.seconds = best;
    r.passes = g_passes;
    r.interval_passes = g_interval_passes;
    r.ok = g_interval_passes > 0;
  } catch (const bl::Error& e) {
    std::fprintf(stderr, "whole run at NDEL = %d: %s\n", NDEL, e.what());
  }
  return r;
}

// Whole runs at NDEL = 100, 1000, 10000; returns the linearity figure
// (per interval and pass at 10000 over 1000), 0 when not measured.
double WholeRunsWithMeshAdaptation(const std::filesystem::path& bratu_dir) {
  std::printf("\nwhole runs of the Bratu example, mesh adapted at every restart (NSTEP = 3),\n");
  std::printf("in this process; processor time, best of 3\n\n");
  bl::ModelLibrary lib;
  if (bratu_dir.empty() || !lib.Load("Bratu", bratu_dir.string()).ok) {
    std::printf("  not measured (the Bratu example did not build)\n");
    return 0;
  }
  g_model_bond = lib.BOND.get();
  lib.BOND = CountingBond;
  std::printf("%6s %10s %8s %8s %22s\n", "NDEL", "run [s]", "points", "passes",
              "run/(NDEL*pass) [ns]");
  double at1000 = 0, at10000 = 0;
  for (int NDEL : {100, 1000, 10000}) {
    const WholeRun r = TimeWholeRun(bratu_dir, lib, NDEL);
    if (!r.ok) continue;
    std::printf("%6d %10.3f %8d %8ld %22.1f\n", NDEL, r.seconds, r.points, r.passes,
                r.NsPerIntervalPass());
    if (NDEL == 1000) at1000 = r.NsPerIntervalPass();
    if (NDEL == 10000) at10000 = r.NsPerIntervalPass();
  }
  lib.Release();
  return at1000 > 0 ? at10000 / at1000 : 0;
}

// The bench model: compiled from bench/coupled_bratu.dpr into a scratch
// directory (returned, to be removed at the end), or the built-in functions
// when it does not build or `builtin` is asked for.
std::filesystem::path LoadBenchModel(bl::ModelLibrary& lib, bool& builtin) {
  std::filesystem::path model_dir;
  if (!builtin) {
    model_dir = ScratchDir("coupled_bratu");
    const bool built = CompileInto(
        model_dir, std::filesystem::path(BL_SOURCE_DIR) / "bench" / "coupled_bratu.dpr");
    if (!built || !lib.Load("coupled_bratu", model_dir.string()).ok) {
      std::fprintf(stderr,
                   "branchline-bench: the Object Pascal model did not build; using --builtin\n");
      builtin = true;
    }
  }
  if (builtin) {
    lib.RENAM = BenchRenam;
    lib.BOND = BenchBond;
    lib.LISTB = BenchListb;
    lib.JACOB = BenchJacob;
    lib.LISTJ = BenchListj;
    lib.BIFC = BenchBifc;
    lib.INAPP = BenchInapp;
    lib.ADFUN = BenchAdfun;
  }
  return model_dir;
}

void ReleaseBenchModel(bl::ModelLibrary& lib, const std::filesystem::path& model_dir) {
  if (model_dir.empty()) return;
  lib.Release();
  std::error_code ec;
  std::filesystem::remove_all(model_dir, ec);
}

struct PassFigures {
  double per_interval_100 = 0, per_interval_10000 = 0, pass_over_model = 0;
  std::vector<OwnShare> own;
};

// The table of pass times for NDIM = 2, 4, 8 and NDEL = 100, 1000, 10000.
PassFigures TimePasses(const bl::ModelLibrary& lib, bool builtin) {
  QuietHost host;
  PassFigures f;
  std::printf("Newton pass, %s model (NDIM/2 coupled Bratu pairs), node value current,\n",
              builtin ? "built-in C++" : "compiled Object Pascal");
  std::printf("correction only (KPASS = 1); processor time, best of 7 batches\n\n");
  std::printf("%5s %6s %12s %14s %14s %10s\n", "NDIM", "NDEL", "pass [us]", "pass/NDEL [ns]",
              "rhs/NDEL [ns]", "pass/rhs");
  for (int NDIM : {2, 4, 8}) {
    for (int NDEL : {100, 1000, 10000}) {
      bl::RunState s;
      SetUpState(s, NDIM, NDEL);
      lib.RENAM(s.SPar.data());
      const double pass = BestTime([&] {
        s.KPASS = 1;
        bl::NewtonPass(s, lib, host);
      });
      const double rhs = BestTime([&] { RhsEvaluations(s, lib, host); });
      std::printf("%5d %6d %12.2f %14.1f %14.1f %10.2f\n", NDIM, NDEL, pass * 1e6,
                  pass / NDEL * 1e9, rhs / NDEL * 1e9, pass / rhs);
      if (NDIM == 2 && NDEL == 100) f.per_interval_100 = pass / NDEL;
      if (NDIM == 2 && NDEL == 10000) f.per_interval_10000 = pass / NDEL;
      if (NDIM == 2 && NDEL == 1000) f.pass_over_model = pass / rhs;
      if (NDEL == 1000) f.own.push_back({NDIM, (pass - rhs) / NDEL * 1e9});
    }
  }
  return f;
}

// Wall time of the headless runner on run_dir, best of 5.
void TimeRunner(const char* argv0, const std::string& run_dir, const std::string& label) {
  if (run_dir.empty()) {
    std::printf("whole run: not measured (the Bratu example did not build)\n");
    return;
  }
  namespace fs = std::filesystem;
  const fs::path runner = fs::path(argv0).parent_path() / "branchline-run";
  const std::string cmd = "\"" + runner.string() + "\" \"" + run_dir + "\" 2>/dev/null";
  double best = 1e300;
  int status = 0;
  for (int rep = 0; rep < 5; ++rep) {
    const auto t0 = Clock::now();
    status = std::system(cmd.c_str());
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  std::printf(
      "whole run of %s through its fold (branchline-run, best of 5): %.3f s, exit status %d\n",
      label.c_str(), best, status);
}

#ifdef BL_BENCH_WINDOW
// The Bratu example at NDEL = 1000 run from the working window against the
// same run of branchline-run (started as TimeStart starts it: no shell).
double RelayCost(const char* argv0) {
  namespace fs = std::filesystem;
  const fs::path grid = PrepareBratuGrid("window", 1000);
  const std::string runner = (fs::absolute(argv0).parent_path() / "branchline-run").string();
  const double ratio = bl::bench::MeasureRelayCost(grid, [&] {
    double cpu = 0, wall = 0;
    return TimeStart({runner, grid.string()}, cpu, wall) ? wall : -1.0;
  });
  std::error_code ec;
  if (!grid.empty()) fs::remove_all(grid, ec);
  return ratio;
}
#endif

// --- Accuracy settings ---

// A run host that keeps the switch points the run reports.
class MarkKeeper : public QuietRunHost {
 public:
  void SpecialPointRecorded(const bl::SpecialMark& m) override {
    if (m.kind == "switch") switches.push_back(m);
  }
  std::vector<bl::SpecialMark> switches;
};

struct AccuracyRun {
  double seconds = 0;  // best processor time
  long passes = 0;     // Newton passes of one run (the located points' included)
  std::vector<bl::SpecialMark> switches;
  bool ok = false;
};

// Runs of the Bratu example in dir with the accuracy settings a and the
// method lines given (line number, text); best processor time of `reps`.
AccuracyRun TimeAccuracyRun(const std::filesystem::path& dir, const bl::ModelLibrary& lib,
                            const bl::AccuracySettings& a,
                            const std::vector<std::pair<int, std::string>>& method_lines,
                            int reps) {
  AccuracyRun r;
  for (const auto& [line, text] : method_lines) SetFileLine(dir / "Meth_Param.ish", line, text);
  try {
    bl::ParameterSets sets;
    bl::LoadParameterSets(sets, dir.string(), 2, 1, {"", "QMOD"});
    bl::RunInputs in;
    in.model_name = "Bratu";
    in.model_dir = dir.string();
    in.sets = &sets;
    in.accuracy = a;
    double best = 1e300;
    for (int rep = 0; rep < reps; ++rep) {
      MarkKeeper host;
      bl::RunState s;
      bl::AllocateRunArrays(s, 2, 1, 2000, 1000);
      bl::ResultTables tables;
      tables.Open(in.model_name, in.model_dir);
      g_passes = 0;
      const double t0 = CpuSeconds();
      if (bl::SetupRun(s, lib, host.run, in)) bl::RunContinuation(s, lib, host.run, tables);
      best = std::min(best, CpuSeconds() - t0);
      tables.Close();
      r.switches = host.switches;
      r.passes = g_passes;
    }
    r.seconds = best;
    r.ok = !r.switches.empty();
  } catch (const bl::Error& e) {
    std::fprintf(stderr, "accuracy run: %s\n", e.what());
  }
  return r;
}

// fold-error/100: the Bratu fold's error on a uniform grid of 100 intervals
// with the default, exact weights and precise points, and the error
// estimate (its extrapolated value); precise/run: the processor time of the
// example's run at NDEL = 1000 with all three settings over the default.
void MeasureAccuracy(const std::filesystem::path& bratu_dir) {
  constexpr double kFold = 3.513830719125162;  // the exact Bratu fold
  std::printf("\naccuracy settings, the Bratu example\n");
  bl::ModelLibrary lib;
  if (bratu_dir.empty() || !lib.Load("Bratu", bratu_dir.string()).ok) {
    std::printf("  not measured (the Bratu example did not build)\n");
    return;
  }
  g_model_bond = lib.BOND.get();
  lib.BOND = CountingBond;
  bl::AccuracySettings exact_precise, all;
  exact_precise.exact_weights = exact_precise.precise = true;
  all = exact_precise;
  all.estimate = true;
  const std::vector<std::pair<int, std::string>> uniform100 = {
      {1, IntField(100)}, {5, IntField(102)}, {21, IntField(1000)}};
  const AccuracyRun d = TimeAccuracyRun(bratu_dir, lib, {}, uniform100, 1);
  const AccuracyRun p = TimeAccuracyRun(bratu_dir, lib, exact_precise, uniform100, 1);
  const AccuracyRun e = TimeAccuracyRun(bratu_dir, lib, all, uniform100, 1);
  if (d.ok && p.ok && e.ok) {
    const bl::SpecialMark& m = e.switches[0];
    std::printf(
        "fold-error/100: default %.2e, exact+precise %.2e, +estimate %.2e (extrapolated; "
        "estimated error of QMOD %.2e)\n",
        d.switches[0].q - kFold, p.switches[0].q - kFold, m.extrapolated - kFold,
        m.estimated ? m.error_estimate : NAN);
  }
  // The example's own method parameters (NSTEP = 3, mesh adapted at every
  // restart) at NDEL = 1000.
  const std::vector<std::pair<int, std::string>> example1000 = {
      {1, IntField(1000)}, {5, IntField(1002)}, {21, IntField(3)}};
  // The two runs alternate, so that both meet the same load of the machine;
  // the best of 21 each.
  AccuracyRun base, with;
  base.seconds = with.seconds = 1e300;
  for (int rep = 0; rep < 21; ++rep) {
    for (AccuracyRun* r : {&base, &with}) {
      const AccuracyRun one = TimeAccuracyRun(
          bratu_dir, lib, r == &base ? bl::AccuracySettings{} : all, example1000, 1);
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

}  // namespace

int main(int argc, char** argv) {
  std::string run_dir;
  bool builtin = false;
  bool passes_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--run" && i + 1 < argc) {
      run_dir = argv[++i];
    } else if (a == "--builtin") {
      builtin = true;
    } else if (a == "--passes-only") {
      passes_only = true;
    } else if (a == "--run1-only") {
      MeasureOneStepRun(std::filesystem::path(argv[0]).parent_path());
      return 0;
    } else if (a == "--accuracy-only") {
      const std::filesystem::path bratu = PrepareBratuRun();
      MeasureAccuracy(bratu);
      std::error_code ec;
      if (!bratu.empty()) std::filesystem::remove_all(bratu, ec);
      return 0;
#ifdef BL_BENCH_WINDOW
    } else if (a == "--relay-only") {
      std::printf("relay/headless: %.3f\n", RelayCost(argv[0]));
      return 0;
#endif
    } else {
      std::fprintf(stderr,
                   "usage: branchline-bench [--builtin] [--passes-only] [--run1-only] "
                   "[--relay-only] [--accuracy-only] [--run MODEL_DIR]\n");
      return 2;
    }
  }

  bl::ModelLibrary lib;
  const std::filesystem::path model_dir = LoadBenchModel(lib, builtin);
  const PassFigures pass = TimePasses(lib, builtin);
  PrintOwnShare(pass.own);
  if (passes_only) {
    ReleaseBenchModel(lib, model_dir);
    return 0;
  }

  std::printf("\n");
  const std::filesystem::path bratu = PrepareBratuRun();
  if (run_dir.empty()) {
    TimeRunner(argv[0], bratu.string(), "the Bratu example");
  } else {
    TimeRunner(argv[0], run_dir, run_dir);
  }
  const double linearity = WholeRunsWithMeshAdaptation(bratu);
  MeasureAccuracy(bratu);
  std::error_code ec;
  if (!bratu.empty()) std::filesystem::remove_all(bratu, ec);
  ReleaseBenchModel(lib, model_dir);
  std::printf("\npass per interval, NDEL = 10000 over NDEL = 100 (NDIM = 2): %.2f\n",
              pass.per_interval_10000 / pass.per_interval_100);
  MeasureStartup(std::filesystem::path(argv[0]).parent_path());
  MeasureOneStepRun(std::filesystem::path(argv[0]).parent_path());
  MeasureDrawing();
#ifdef BL_BENCH_WINDOW
  const double relay = RelayCost(argv[0]);
#endif
  std::printf("linearity: %.2f\n", linearity);
  std::printf("pass/model: %.2f\n", pass.pass_over_model);
#ifdef BL_BENCH_WINDOW
  std::printf("relay/headless: %.3f\n", relay);
#endif
  return 0;
}
