// The Newton pass: its time per interval for NDIM = 2, 4, 8 and NDEL = 100,
// 1000, 10000 against its 2*NDEL+1 right-hand-side evaluations alone, the
// pass's own work (the pass minus those), and later, after the whole runs,
// how the time per interval grows with NDEL.
//
// The model is NDIM/2 Bratu pairs
//   y1' = y2,  y2' = -QMOD exp(y1) + 0.1 y3,  y3' = y4, ...   (coupled cyclically)
// with y_odd = 0 at both ends. By default it is the Object Pascal model
// bench/coupled_bratu.dpr, compiled with the shipped BAT_DCU/compilSpec.bat
// and called through the model library like any user's model; with
// `--builtin` the same equations are C++ functions inside this program.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/bench.h"
#include "bench/measurements.h"
#include "core/model_calls.h"
#include "core/newton_pass.h"
#include "state/run_state.h"
#include "state/run_views.h"

namespace bl::bench {

namespace {

namespace fs = std::filesystem;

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

// The bench model: compiled from bench/coupled_bratu.dpr into a scratch
// directory (returned, to be removed at the end), or the built-in functions
// when it does not build or `builtin` is asked for.
fs::path LoadBenchModel(ModelLibrary& lib, bool& builtin) {
  fs::path model_dir;
  if (!builtin) {
    model_dir = ScratchDir("coupled_bratu");
    const bool built =
        CompileInto(model_dir, fs::path(BL_SOURCE_DIR) / "bench" / "coupled_bratu.dpr");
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

void ReleaseBenchModel(ModelLibrary& lib, const fs::path& model_dir) {
  if (model_dir.empty()) return;
  lib.Release();
  std::error_code ec;
  fs::remove_all(model_dir, ec);
}

void SetUpState(RunState& s, int NDIM, int NDEL) {
  AllocateRunArrays(s, NDIM, /*NPAR=*/1, /*NMAX=*/NDEL, /*NBIF=*/10);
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
void RhsEvaluations(RunState& s, const ModelLibrary& lib, Host& host) {
  const int NDIM = s.NDIM;
  s.DD = s.D[1];
  double* point = RhsPoint(s);
  for (int j = 1; j <= NDIM; ++j) point[j] = s.V[1][j];
  EvaluateRhs(s, lib, host);
  for (int k = 1; k <= s.NDEL; ++k) {
    s.DD = s.D[k + 1];
    for (int j = 1; j <= NDIM; ++j) point[j] = s.V[k + 1][j];
    EvaluateRhs(s, lib, host);
    s.DD = (s.D[k + 1] + s.D[k]) * 0.5;
    for (int j = 1; j <= NDIM; ++j) point[j] = (s.V[k][j] + s.V[k + 1][j]) * 0.5;
    EvaluateRhs(s, lib, host);
  }
}

struct OwnShare {
  int NDIM = 0;
  double ns_per_interval = 0;
};

// Figures kept for PassGrowth.
constexpr const char* kPerInterval100 = "pass/NDEL at NDEL = 100";
constexpr const char* kPerInterval10000 = "pass/NDEL at NDEL = 10000";
constexpr const char* kPassOverModel = "pass/model";

}  // namespace

void MeasurePasses(Bench& bench) {
  ModelLibrary lib;
  bool builtin = bench.options().builtin;
  const fs::path model_dir = LoadBenchModel(lib, builtin);
  SilentBoxes host;
  std::vector<OwnShare> own;
  std::printf("Newton pass, %s model (NDIM/2 coupled Bratu pairs), node value current,\n",
              builtin ? "built-in C++" : "compiled Object Pascal");
  std::printf("correction only (KPASS = 1); processor time, best of 7 batches\n\n");
  std::printf("%5s %6s %12s %14s %14s %10s\n", "NDIM", "NDEL", "pass [us]", "pass/NDEL [ns]",
              "rhs/NDEL [ns]", "pass/rhs");
  for (int NDIM : {2, 4, 8}) {
    for (int NDEL : {100, 1000, 10000}) {
      RunState s;
      SetUpState(s, NDIM, NDEL);
      lib.RENAM(s.SPar.data());
      const double pass = BestTime([&] {
        s.KPASS = 1;
        NewtonPass(s, lib, host);
      });
      const double rhs = BestTime([&] { RhsEvaluations(s, lib, host); });
      std::printf("%5d %6d %12.2f %14.1f %14.1f %10.2f\n", NDIM, NDEL, pass * 1e6,
                  pass / NDEL * 1e9, rhs / NDEL * 1e9, pass / rhs);
      if (NDIM == 2 && NDEL == 100) bench.figures[kPerInterval100] = pass / NDEL;
      if (NDIM == 2 && NDEL == 10000) bench.figures[kPerInterval10000] = pass / NDEL;
      if (NDIM == 2 && NDEL == 1000) bench.figures[kPassOverModel] = pass / rhs;
      if (NDEL == 1000) own.push_back({NDIM, (pass - rhs) / NDEL * 1e9});
    }
  }
  ReleaseBenchModel(lib, model_dir);
  std::printf("\npass's own work per interval (pass minus its right-hand sides, NDEL = 1000):\n");
  for (const OwnShare& o : own) std::printf("  NDIM %d: %.1f ns\n", o.NDIM, o.ns_per_interval);
}

void PassGrowth(Bench& bench) {
  if (!bench.figures.contains(kPerInterval100)) return;
  std::printf("\npass per interval, NDEL = 10000 over NDEL = 100 (NDIM = 2): %.2f\n",
              bench.figures[kPerInterval10000] / bench.figures[kPerInterval100]);
  bench.Summarize("pass/model", Fixed(bench.figures[kPassOverModel], 2));
}

}  // namespace bl::bench
