// The Newton corrector on the difference scheme: the stage structure of the
// block elimination, exact solves of linear problems for every kind of
// current parameter, Bratu's problem against its analytic branch, the
// tangent against finite differences, the convergence decision and the
// floating-point error of a singular system.
#include "core/newton_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "model/model_library.h"
#include "state/run_state.h"
#include "state/run_views.h"
#include "support/test_support.h"

namespace bl {
namespace {

using test::RecordingHost;
using test::TempDir;

// A node value (IIND, JIND) or QMOD (IIND = 0 here, mapped to NDEL+2).
struct Current {
  int IIND;
  int JIND;
};
constexpr Current kQmod{0, 0};

class NewtonProblem : public ::testing::Test {
 protected:
  // Loads fixture `model`, sizes the arrays, lays a uniform grid on [0, 1]
  // with NDEL intervals and hands SPar to RENAM.
  void Load(const std::string& model, int NDIM, int NDEL, std::vector<double> spar = {0.0}) {
    lib.Release();  // never overwrite a library that is mapped
    test::InstallFixtureModel(model, dir.path() / model);
    ASSERT_TRUE(LoadModelLibrary(lib, model, (dir.path() / model).string(), host));
    AllocateRunArrays(s, NDIM, static_cast<int>(spar.size()), /*NMAX=*/64, /*NBIF=*/10);
    for (std::size_t i = 0; i < spar.size(); ++i) s.SPar[i + 1] = spar[i];
    lib.RENAM(s.SPar.data());
    s.NDEL = NDEL;
    s.N5 = NDEL + 1;
    for (int i = 1; i <= s.N5; ++i) s.D[i] = static_cast<double>(i - 1) / NDEL;
    s.EXACT = 1e-9;
    s.LIM = 20;
    s.LIM0 = 20;
    s.HDIF = 0.1;
    s.EXD = 1e-7;
    s.HMIN = 1e-7;
  }

  void SetCurrent(Current c) {
    s.IIND = c.IIND == 0 ? s.NDEL + 2 : c.IIND;
    s.JIND = c.JIND;
  }

  void Fill(double (*value)(int i, int j)) {
    for (int i = 1; i <= s.N5; ++i)
      for (int j = 1; j <= s.NDIM; ++j) s.V[i][j] = value(i, j);
  }

  double& CurrentValue() { return s.IIND == s.NDEL + 2 ? s.QMOD : s.V[s.IIND][s.JIND]; }

  // Passes until the point is accepted; returns the number of passes, or -1
  // when the decision says the point failed. Checks after every pass that the
  // current parameter's value did not move.
  int Converge() {
    s.KPASS = 1;
    s.ITER = 0;
    const double fixed = CurrentValue();
    for (int pass = 1; pass <= 60; ++pass) {
      NewtonPass(s, lib, host);
      EXPECT_EQ(CurrentValue(), fixed) << "pass " << pass;
      const PassOutcome o = ConvergenceDecision(s);
      if (o == PassOutcome::kAccepted) return pass;
      if (o == PassOutcome::kFailed) return -1;
    }
    return -1;
  }

  TempDir dir;
  ModelLibrary lib;
  RecordingHost host;
  RunState s;
};

double Arbitrary(int i, int j) { return 3.0 + std::sin(1.7 * i + 0.9 * j); }
double Zero(int, int) { return 0.0; }

// ---------------------------------------------------------------------------
// Stage structure of the elimination.

struct StageRecord {
  std::vector<int> nrow, nelim, ncol;
};

void RecordStage(const RunState& s, int k, void* context) {
  auto* r = static_cast<StageRecord*>(context);
  EXPECT_EQ(k, static_cast<int>(r->nrow.size()) + 1);
  r->nrow.push_back(s.NROW);
  r->nelim.push_back(s.NELIM);
  r->ncol.push_back(s.NCOL);
}

TEST_F(NewtonProblem, StageSizesFollowTheUnknownsOfEachNode) {
  struct Case {
    int NDIM, NDEL;
    Current current;
    std::vector<int> nrow, nelim, ncol;
  };
  // NDIM = 2, NDEL = 3: carried rows + interval rows, pivot columns (node k's
  // unknowns, or all in the final block), and the packed column count
  // (node k, node k+1, node N5, right sides).
  const Case cases[] = {
      {2, 3, {2, 1}, {4, 4, 5}, {2, 1, 5}, {8, 8, 7}},
      {2, 3, kQmod, {4, 4, 4}, {2, 2, 4}, {8, 8, 6}},
      {2, 3, {1, 2}, {4, 5, 5}, {1, 2, 5}, {8, 9, 7}},
      {2, 3, {3, 1}, {4, 4, 4}, {2, 2, 4}, {9, 8, 6}},
      {2, 3, {4, 2}, {4, 4, 4}, {2, 2, 4}, {8, 8, 6}},
      // A single interval: the boundary rows and the interval are the final block.
      {2, 1, kQmod, {4}, {4}, {6}},
      {2, 1, {1, 1}, {4}, {4}, {6}},
      {2, 1, {2, 2}, {4}, {4}, {6}},
      // One component: the current node has no unknown, NELIM = 0 there.
      {1, 3, {2, 1}, {2, 2, 3}, {1, 0, 3}, {5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("NDIM " + std::to_string(c.NDIM) + " NDEL " + std::to_string(c.NDEL) + " IIND " +
                 std::to_string(c.current.IIND) + " JIND " + std::to_string(c.current.JIND));
    RunState fresh;
    s = std::move(fresh);
    Load(c.NDIM == 1 ? "newton_scalar" : "newton_linear", c.NDIM, c.NDEL, {0.5, 0.0});
    SetCurrent(c.current);
    Fill(Arbitrary);
    s.KPASS = 1;
    StageRecord rec;
    NewtonPass(s, lib, host, RecordStage, &rec);
    EXPECT_EQ(rec.nrow, c.nrow);
    EXPECT_EQ(rec.nelim, c.nelim);
    EXPECT_EQ(rec.ncol, c.ncol);
    EXPECT_EQ(s.NRHS, c.current.IIND == 0 ? 2 : 3);
  }
}

// ---------------------------------------------------------------------------
// Linear problems: one pass solves the discrete problem.

// Right-hand side of newton_linear.dpr.
void LinearF(double x, const double* y, double P, double* f) {
  f[1] = y[2] + x;
  f[2] = -y[1] - 0.5 * y[2] + P * (1 + x) + 1;
}

// Largest residual of the discrete problem (boundary conditions and the
// Hermite-Simpson interval equations with the weight h * sixth) for
// newton_linear.dpr.
double LinearResidual(const RunState& s, double sixth = 0.1666667) {
  const int N5 = s.N5;
  double worst = std::max(std::fabs(s.V[1][1] + 0.5 * s.V[1][2] - 0.25),
                          std::fabs(s.V[N5][1] - 0.3 * s.V[N5][2] + 0.5));
  for (int k = 1; k < N5; ++k) {
    const double h = s.D[k + 1] - s.D[k];
    double fk[3], fk1[3], ym[3], fm[3];
    LinearF(s.D[k], s.V[k], s.QMOD, fk);
    LinearF(s.D[k + 1], s.V[k + 1], s.QMOD, fk1);
    for (int j = 1; j <= 2; ++j)
      ym[j] = (s.V[k][j] + s.V[k + 1][j]) * 0.5 + (fk[j] - fk1[j]) * (h * 0.125);
    LinearF((s.D[k] + s.D[k + 1]) * 0.5, ym, s.QMOD, fm);
    for (int j = 1; j <= 2; ++j) {
      const double F = s.V[k][j] - s.V[k + 1][j] + (fk[j] + 4 * fm[j] + fk1[j]) * (h * sixth);
      worst = std::max(worst, std::fabs(F));
    }
  }
  return worst;
}

TEST_F(NewtonProblem, LinearProblemIsAcceptedAfterThreePassesWhateverTheCurrentParameter) {
  struct Case {
    const char* model;
    int NDIM;
    Current current;
    int BON, JAC;
  };
  const int NDEL = 8;
  const Case cases[] = {
      {"newton_linear", 2, kQmod, 0, 0},         {"newton_linear", 2, {1, 2}, 0, 0},
      {"newton_linear", 2, {5, 1}, 0, 0},        {"newton_linear", 2, {NDEL, 2}, 0, 0},
      {"newton_linear", 2, {NDEL + 1, 1}, 0, 0}, {"newton_linear", 2, kQmod, 1, 1},
      {"newton_linear", 2, {1, 2}, 1, 1},        {"newton_linear", 2, {5, 1}, 1, 1},
      {"newton_linear", 2, {NDEL + 1, 1}, 1, 1}, {"newton_scalar", 1, kQmod, 0, 0},
      {"newton_scalar", 1, {1, 1}, 0, 0},        {"newton_scalar", 1, {4, 1}, 0, 0},
      {"newton_scalar", 1, {NDEL, 1}, 0, 0},     {"newton_scalar", 1, {NDEL + 1, 1}, 1, 1},
  };
  const double P = 0.7;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " IIND " + std::to_string(c.current.IIND) + " JIND " +
                 std::to_string(c.current.JIND) + " numerical " + std::to_string(c.BON));
    RunState fresh;
    s = std::move(fresh);
    Load(c.model, c.NDIM, NDEL, {P, 0.0});
    s.BON = c.BON;
    s.JAC = c.JAC;

    // The reference: QMOD held at P.
    SetCurrent(kQmod);
    s.QMOD = P;
    Fill(Zero);
    ASSERT_EQ(Converge(), 3);
    if (c.NDIM == 2) {
      EXPECT_LT(LinearResidual(s), 1e-12);
    }
    std::vector<double> ref;
    for (int i = 1; i <= s.N5; ++i)
      for (int j = 1; j <= c.NDIM; ++j) ref.push_back(s.V[i][j]);

    // From arbitrary start values, with the chosen current parameter held at
    // its reference value: the same solution, QMOD found again.
    SetCurrent(c.current);
    const double fixed = c.current.IIND == 0 ? P : s.V[c.current.IIND][c.current.JIND];
    Fill(Arbitrary);
    s.QMOD = -2.0;
    CurrentValue() = fixed;
    std::vector<PassOutcome> outcomes;
    s.KPASS = 1;
    s.ITER = 0;
    for (int pass = 0; pass < 3; ++pass) {
      NewtonPass(s, lib, host);
      EXPECT_EQ(CurrentValue(), fixed);
      outcomes.push_back(ConvergenceDecision(s));
    }
    EXPECT_EQ(outcomes, (std::vector<PassOutcome>{PassOutcome::kPassAgain, PassOutcome::kFinalPass,
                                                  PassOutcome::kAccepted}));
    EXPECT_EQ(s.ITER, 2);
    EXPECT_TRUE(test::Near(s.QMOD, P, 1e-12)) << s.QMOD;
    for (int i = 1, n = 0; i <= s.N5; ++i) {
      for (int j = 1; j <= c.NDIM; ++j, ++n) {
        EXPECT_TRUE(test::Near(s.V[i][j], ref[n], 1e-12)) << i << "," << j;
      }
    }
    EXPECT_TRUE(host.log.empty());
  }
}

// The exact-weights setting: the pass solves the scheme with the weight h/6
// itself, and no longer the one with h * 0.1666667.
TEST_F(NewtonProblem, ExactWeightsSolveTheSchemeWithHOverSix) {
  for (const bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "exact" : "0.1666667");
    RunState fresh;
    s = std::move(fresh);
    Load("newton_linear", 2, 8, {0.7, 0.0});
    s.accuracy.exact_weights = exact;
    SetCurrent(kQmod);
    s.QMOD = 0.7;
    Fill(Zero);
    ASSERT_EQ(Converge(), 3);
    const double own = exact ? 1.0 / 6.0 : 0.1666667, other = exact ? 0.1666667 : 1.0 / 6.0;
    EXPECT_LT(LinearResidual(s, own), 1e-12);
    EXPECT_GT(LinearResidual(s, other), 1e-9);
  }
}

// ---------------------------------------------------------------------------
// Bratu's problem u'' + lambda e^u = 0, u(0) = u(1) = 0.

// The lower branch: u(x) = -2 ln(cosh((x - 0.5) theta/2) / cosh(theta/4)),
// theta = sqrt(2 lambda) cosh(theta/4).
double BratuExact(double lambda, double x) {
  double theta = 0;
  for (int it = 0; it < 200; ++it) theta = std::sqrt(2 * lambda) * std::cosh(theta / 4);
  return -2 * std::log(std::cosh((x - 0.5) * theta / 2) / std::cosh(theta / 4));
}

TEST_F(NewtonProblem, BratuConvergesToTheAnalyticBranchWithinTheSchemesError) {
  for (int numerical = 0; numerical <= 1; ++numerical) {
    SCOPED_TRACE("numerical derivatives " + std::to_string(numerical));
    RunState fresh;
    s = std::move(fresh);
    const int NDEL = 20;
    Load("bratu", 2, NDEL, {1.0});
    s.BON = s.JAC = numerical;
    SetCurrent(kQmod);
    s.QMOD = 1.0;
    Fill(Zero);
    const int passes = Converge();
    ASSERT_GT(passes, 3);  // nonlinear: more than one correcting pass
    const double h = 1.0 / NDEL;
    EXPECT_NEAR(s.V[NDEL / 2 + 1][1], BratuExact(1.0, 0.5), std::pow(h, 4));
    for (int i = 1; i <= s.N5; ++i)
      EXPECT_NEAR(s.V[i][1], BratuExact(1.0, s.D[i]), std::pow(h, 4)) << i;
    EXPECT_EQ(s.QMOD, 1.0);
    EXPECT_LT(s.INACC, s.EXACT);
  }
}

// The tangent of the final pass is minus the derivative of the solution with
// respect to the current parameter: compare with central differences of
// converged solutions.
TEST_F(NewtonProblem, FinalPassTangentMatchesFiniteDifferences) {
  struct Case {
    const char* model;
    Current current;
    double value;  // the current parameter's value at the point
    double start;  // height of the start profile u = 4 start x (1 - x)
    double delta;
    double tol;
  };
  const int NDEL = 20;
  const Case cases[] = {
      {"bratu", {NDEL / 2 + 1, 1}, 1.0, 1.0, 1e-4, 1e-6},  // u(0.5) current, near the fold
      {"bratu", {1, 2}, 2.5, 0.6, 1e-4, 1e-6},             // u'(0) current at the left end
      {"bratu", kQmod, 2.0, 0.3, 1e-4, 1e-6},
      {"newton_linear", kQmod, 0.7, 0.0, 0.1, 1e-10},
      {"newton_linear", {NDEL + 1, 2}, 0.4, 0.0, 0.1, 1e-10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " IIND " + std::to_string(c.current.IIND));
    RunState fresh;
    s = std::move(fresh);
    Load(c.model, 2, NDEL, {2.0, 0.0});
    SetCurrent(c.current);
    const int N5 = s.N5;

    auto converge_at = [&](double value, std::vector<double>& v, double& qmod) {
      for (int i = 1; i <= N5; ++i) {
        s.V[i][1] = 4 * c.start * s.D[i] * (1 - s.D[i]);
        s.V[i][2] = 4 * c.start * (1 - 2 * s.D[i]);
      }
      s.QMOD = 2.0;
      CurrentValue() = value;
      ASSERT_GT(Converge(), 0);
      v.clear();
      for (int i = 1; i <= N5; ++i)
        for (int j = 1; j <= 2; ++j) v.push_back(s.V[i][j]);
      qmod = s.QMOD;
    };
    std::vector<double> vm, vp, v0;
    double qm = 0, qp = 0, q0 = 0;
    converge_at(c.value - c.delta, vm, qm);
    converge_at(c.value + c.delta, vp, qp);
    converge_at(c.value, v0, q0);  // leaves the tangent of its final pass

    EXPECT_TRUE(test::Near(QmodTangent(s), -(qp - qm) / (2 * c.delta), c.tol)) << QmodTangent(s);
    for (int i = 1, n = 0; i <= N5; ++i) {
      for (int j = 1; j <= 2; ++j, ++n) {
        EXPECT_TRUE(test::Near(TangentRow(s, i)[j], -(vp[n] - vm[n]) / (2 * c.delta), c.tol))
            << i << "," << j << ": " << TangentRow(s, i)[j];
      }
    }
    if (c.current.IIND == 0) {
      EXPECT_EQ(QmodTangent(s), -1.0);
    } else {
      EXPECT_EQ(TangentRow(s, c.current.IIND)[c.current.JIND], -1.0);
    }
  }
}

// ---------------------------------------------------------------------------
// The convergence decision.

TEST(ConvergenceDecision, FollowsTheToleranceAndTheIterationLimits) {
  struct Case {
    double INACC, EXACT;
    int KPASS, ITER, LIM, LIM0, i1;
    PassOutcome outcome;
    int ITER_after, KPASS_after, KTAB_after;
  };
  const double e = 1e-6;
  const Case cases[] = {
      // Below the tolerance on the final pass: accepted, nothing counted.
      {0.5 * e, e, 2, 2, 3, 7, 1, PassOutcome::kAccepted, 2, 2, 9},
      // Exactly at the tolerance: the final pass is requested, never accepted.
      {e, e, 1, 1, 3, 7, 1, PassOutcome::kFinalPass, 2, 2, 1},
      {e, e, 2, 2, 3, 7, 1, PassOutcome::kFinalPass, 3, 2, 1},
      // Below the tolerance on a correcting pass: final pass, even past the limit.
      {0.5 * e, e, 1, 5, 3, 7, 1, PassOutcome::kFinalPass, 6, 2, 1},
      // Above: pass again while ITER <= LIM; a final pass that grew goes back to KPASS 1.
      {2 * e, e, 2, 2, 3, 7, 1, PassOutcome::kPassAgain, 3, 1, 1},
      {2 * e, e, 1, 3, 3, 7, 1, PassOutcome::kFailed, 4, 1, 1},
      // At a start point LIM0 alone decides: while ITER < LIM0.
      {2 * e, e, 1, 5, 3, 7, 0, PassOutcome::kPassAgain, 6, 1, 1},
      {2 * e, e, 1, 6, 3, 7, 0, PassOutcome::kFailed, 7, 1, 1},
      // Few passes allowed at a start point, more at later points: LIM does
      // not extend LIM0, nor LIM0 extend LIM.
      {2 * e, e, 1, 2, 8, 3, 0, PassOutcome::kFailed, 3, 1, 1},
      {2 * e, e, 1, 1, 8, 3, 0, PassOutcome::kPassAgain, 2, 1, 1},
      {2 * e, e, 1, 2, 8, 3, 1, PassOutcome::kPassAgain, 3, 1, 1},
      {2 * e, e, 1, 7, 3, 20, 1, PassOutcome::kFailed, 8, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("INACC " + std::to_string(c.INACC) + " KPASS " + std::to_string(c.KPASS) +
                 " ITER " + std::to_string(c.ITER) + " i1 " + std::to_string(c.i1));
    RunState s;
    s.INACC = c.INACC;
    s.EXACT = c.EXACT;
    s.KPASS = c.KPASS;
    s.ITER = c.ITER;
    s.LIM = c.LIM;
    s.LIM0 = c.LIM0;
    s.i1 = c.i1;
    s.KTAB = 9;
    EXPECT_EQ(ConvergenceDecision(s), c.outcome);
    EXPECT_EQ(s.ITER, c.ITER_after);
    EXPECT_EQ(s.KPASS, c.KPASS_after);
    EXPECT_EQ(s.KTAB, c.KTAB_after);
  }
}

// ---------------------------------------------------------------------------
// A singular system: the floating-point error ends the pass before V and
// QMOD change.

TEST_F(NewtonProblem, ZeroPivotRaisesTheFloatingPointErrorAndLeavesTheSolution) {
  for (const Current c : {kQmod, Current{3, 1}}) {
    SCOPED_TRACE("IIND " + std::to_string(c.IIND));
    RunState fresh;
    s = std::move(fresh);
    Load("newton_linear", 2, 4, {0.5, /*degenerate=*/1.0});
    SetCurrent(c);
    Fill(Arbitrary);
    s.QMOD = 0.5;
    s.KPASS = 2;
    try {
      NewtonPass(s, lib, host);
      ADD_FAILURE() << "no error";
    } catch (const Error& err) {
      const std::string what = err.what();
      EXPECT_TRUE(what == msg::kFpInvalid || what == msg::kFpDivByZero) << what;
    }
    for (int i = 1; i <= s.N5; ++i) {
      for (int j = 1; j <= 2; ++j) EXPECT_EQ(s.V[i][j], Arbitrary(i, j));
    }
    EXPECT_EQ(s.QMOD, 0.5);
  }
}

}  // namespace
}  // namespace bl
