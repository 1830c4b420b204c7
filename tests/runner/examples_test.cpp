// The bundled example project, model by model, through branchline-run: each
// run must come to its planned end with the expected closing notice, and the
// turning points, the given-value solutions and the branch points in its
// tables must agree with an independent shooting computation of the same
// boundary value problem.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "params/method_params.h"
#include "params/text_file.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

// ---------------------------------------------------------------------------
// Reference: simple shooting for u'' = F(u, p) on [0, 1] with u(0) = 0,
// u'(0) = s (Stoer & Bulirsch, Introduction to Numerical Analysis, 7.3.1).
// The initial value problem is integrated with the classical fourth-order
// Runge-Kutta method at the fixed step 1/kShootSteps (Hairer, Norsett &
// Wanner, Solving Ordinary Differential Equations I, II.1); its error,
// O(h^4), stays below 1e-9 relative on these problems (the Bratu turning
// point below is reproduced to that), far under the tolerances of the checks.
// Roots are found by the Illinois variant of regula falsi on a bracket
// (Dahlquist & Bjorck, Numerical Methods, 6.2.4), extrema by golden-section
// search (Kiefer 1953; Press et al., Numerical Recipes, 10.2).
// ---------------------------------------------------------------------------

constexpr int kShootSteps = 2000;  // even: x = 1/2 is a step point

using Accel = std::function<double(double u, double p)>;  // u'' as a function of u and p

struct Shot {
  double end;  // u(1), clipped to the guard band when the trajectory leaves it
  double mid;  // u(1/2)
};

// The guard band keeps the integration away from blow-up and from the region
// where a model's right side is meaningless (1 + 0.2u <= 0 for the exothermic
// one). Every solution of these examples stays within [0, 1] for Troesch and
// u >= 0 for the others, so a trajectory that leaves the band is on the far
// side of the root and only its sign matters.
constexpr double kGuardLow = -1;
constexpr double kGuardHigh = 1e3;

Shot Shoot(const Accel& f, double s, double p) {
  const double h = 1.0 / kShootSteps;
  double u = 0, v = s, mid = 0;
  for (int k = 0; k < kShootSteps; ++k) {
    const double k1u = v, k1v = f(u, p);
    const double k2u = v + h / 2 * k1v, k2v = f(u + h / 2 * k1u, p);
    const double k3u = v + h / 2 * k2v, k3v = f(u + h / 2 * k2u, p);
    const double k4u = v + h * k3v, k4v = f(u + h * k3u, p);
    u += h / 6 * (k1u + 2 * k2u + 2 * k3u + k4u);
    v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    if (u < kGuardLow) return {kGuardLow, mid};
    if (u > kGuardHigh) return {kGuardHigh, mid};
    if (k + 1 == kShootSteps / 2) mid = u;
  }
  return {u, mid};
}

// A root of g in [a, b], where g(a) and g(b) have opposite signs.
double Root(const std::function<double(double)>& g, double a, double b) {
  double ga = g(a), gb = g(b);
  if (ga == 0) return a;
  if (gb == 0) return b;
  EXPECT_LT(ga * gb, 0) << "no bracket [" << a << ", " << b << "]";
  for (int it = 0; it < 200; ++it) {
    const double c = b - gb * (b - a) / (gb - ga);
    const double gc = g(c);
    const bool done = std::abs(c - b) <= 1e-15 * std::max(std::abs(c), 1e-300);
    if (gc == 0 || done) return c;
    if ((gc > 0) == (gb > 0)) {
      ga /= 2;  // the Illinois step: the stale end point loses half its weight
    } else {
      a = b;
      ga = gb;
    }
    b = c;
    gb = gc;
  }
  return b;
}

// Boundary value problems u'' = F(u, λ), u(0) = u(1) = 0, with F(0, 0) = 0.
// λ(s): the parameter for which the trajectory with u'(0) = s ends at 0.
// u(1) falls from s > 0 at λ = 0 as λ grows; the bracket is widened until
// u(1) < 0.
double LambdaOfSlope(const Accel& f, double s) {
  if (s <= 0) return 0;
  auto end = [&](double lam) { return Shoot(f, s, lam).end; };
  double lo = 0, hi = 1;
  while (end(hi) > 0) {
    lo = hi;
    hi *= 2;
  }
  return Root(end, lo, hi);
}

// The slope u'(0) of the branch solution whose maximum u(1/2) equals m
// (the solutions are symmetric about x = 1/2; u(1/2) grows along the branch).
double SlopeAtMaximum(const Accel& f, double m) {
  auto excess = [&](double s) { return Shoot(f, s, LambdaOfSlope(f, s)).mid - m; };
  double lo = 0, hi = 1;
  while (excess(hi) < 0) {
    lo = hi;
    hi *= 2;
  }
  return Root(excess, lo, hi);
}

// Golden-section search for the extremum of g in [a, b] (a maximum when
// sign = 1, a minimum when sign = -1); returns the extremal value.
double Extremum(const std::function<double(double)>& g, double a, double b, int sign) {
  const double r = (std::sqrt(5.0) - 1) / 2;
  double c = b - r * (b - a), d = a + r * (b - a);
  double gc = sign * g(c), gd = sign * g(d);
  while (b - a > 1e-9 * std::max(1.0, std::abs(b))) {
    if (gc > gd) {
      b = d;
      d = c;
      gd = gc;
      c = b - r * (b - a);
      gc = sign * g(c);
    } else {
      a = c;
      c = d;
      gc = gd;
      d = a + r * (b - a);
      gd = sign * g(d);
    }
  }
  return sign * std::max(gc, gd);
}

// What the reference expects of a run along a branch from s = 0 to s_end.
struct Branch {
  std::vector<double> folds;         // λ at the turning points, in branch order
  std::vector<double> given_slopes;  // u'(0) where λ = QSolv, in branch order
};

// Scans λ(s) on a uniform grid of s in [0, s_end], then refines every
// extremum (a turning point of the branch) and every crossing of QSolv.
// s = u'(0) grows monotonically along these branches, so the order in s is
// the order in which the run meets them.
Branch ScanBranch(const Accel& f, double s_end, double qsolv) {
  constexpr int kScan = 120;
  std::vector<double> s(kScan + 1), lam(kScan + 1);
  auto lambda = [&](double x) { return LambdaOfSlope(f, x); };
  for (int k = 0; k <= kScan; ++k) {
    s[k] = s_end * k / kScan;
    lam[k] = lambda(s[k]);
  }
  Branch b;
  for (int k = 1; k <= kScan; ++k) {
    if ((lam[k - 1] - qsolv) * (lam[k] - qsolv) < 0) {
      b.given_slopes.push_back(Root([&](double x) { return lambda(x) - qsolv; }, s[k - 1], s[k]));
    }
    if (k < kScan && (lam[k] - lam[k - 1]) * (lam[k + 1] - lam[k]) < 0) {
      b.folds.push_back(Extremum(lambda, s[k - 1], s[k + 1], lam[k] > lam[k - 1] ? 1 : -1));
    }
  }
  return b;
}

// Troesch's problem u'' = μ sinh(μu), u(0) = 0, u(1) = 1: the slope u'(0).
// u(1) grows with s (u'' has the sign of u), from 0 at s = 0 to s and more.
double TroeschSlope(double mu) {
  const Accel f = [](double u, double p) { return p * std::sinh(p * u); };
  return Root([&](double s) { return Shoot(f, s, mu).end - 1; }, 0, 2);
}

// The Bratu branch in closed form (Bratu 1914): u'' + λe^u = 0, u(0) = u(1) = 0
// has the solutions u = -2 ln(cosh((x - 1/2)θ/2) / cosh(θ/4)) with
// λ = θ² / (2 cosh²(θ/4)); the maximum m = u(1/2) = 2 ln cosh(θ/4) gives
// λ = 8 acosh(e^(m/2))² e^(-m).
double BratuLambdaOfMaximum(double m) {
  const double a = std::acosh(std::exp(m / 2));
  return 8 * a * a * std::exp(-m);
}

const Accel kBratu = [](double u, double lam) { return -lam * std::exp(u); };
const Accel kExothermic = [](double u, double lam) { return -lam * std::exp(u / (1 + 0.2 * u)); };

// ---------------------------------------------------------------------------
// The tables a run writes.
// ---------------------------------------------------------------------------

// One record of fTABL_Qsl.rsl or fTABL_Bif.rsl.
struct Record {
  double qmod = NAN;
  std::vector<std::vector<double>> rows;  // D(I), then the Y columns
  bool closed = false;                    // ends with the empty line and the NDEL line
};

std::vector<double> Numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

// Splits a table into its records at the lines that begin with `key`.
std::vector<Record> Records(const fs::path& path, const std::string& key) {
  std::vector<Record> out;
  const std::vector<std::string> lines = ReadLines(path.string());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(key, 0) == 0) {
      out.emplace_back();
    } else if (out.empty()) {
      continue;
    } else if (lines[i].rfind("  QMOD  = ", 0) == 0) {
      out.back().qmod = std::stod(lines[i].substr(10));
    } else if (lines[i].rfind("  NDEL  = ", 0) == 0) {
      out.back().closed = i > 0 && lines[i - 1].empty();
    } else if (lines[i].rfind("  ", 0) == 0 && !std::isnan(out.back().qmod)) {
      const std::vector<double> row = Numbers(lines[i]);
      if (!row.empty()) out.back().rows.push_back(row);
    }
  }
  return out;
}

// The rows of fTABL_Mul.rsl: step, Q, BF1, BF2.
std::vector<std::vector<double>> MultiplicityRows(const fs::path& path) {
  std::vector<std::vector<double>> out;
  for (const std::string& line : ReadLines(path.string())) {
    const std::vector<double> row = Numbers(line);
    if (row.size() == 4) out.push_back(row);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Tolerances, all relative to the reference value.
// ---------------------------------------------------------------------------

// Turning points: the tables print 6 significant digits (rounding up to
// 1.5e-6 relative between 3.5 and 4.7); the discrete problem's turning point
// lies about 4e-7 off the exact one, and the grid error of 40 intervals adds
// up to a few 1e-6. A turning point reported at a step point instead of being
// located is off by as much as 2e-3 (the Bratu step points nearest to it).
constexpr double kFoldTol = 1e-5;
// u'(0) of a given-value solution: the solution interpolated at QSolv,
// printed to 6 digits; near a turning point (the second coupled solution)
// the interpolation's small error in λ becomes a larger one in u'(0).
constexpr double kGivenSlopeTol = 1e-4;
// Points of the multiplicity table: λ from the printed u'(0) or max u against
// the printed Q (Troesch: u'(0) against the reference at the printed μ). At
// the end of the upper Bratu branch a relative change of u'(0) changes λ
// about 4 times as much, so the 6-digit print alone costs 2e-5.
constexpr double kBranchTol = 1e-4;
// Two printed values that are equal in exact arithmetic: one unit of the
// sixth digit. Solutions off the symmetric branch differ by order 1.
constexpr double kPrintTol = 1e-5;
// Closing record at the region restriction: the run halves its step until
// the point that violates the bound is closer than EMIN times the step, so
// it stops where max u meets the bound up to the grid error of max u; a
// bound on max u 0.01 lower moves λ by 7e-3.
constexpr double kStopTol = 1e-4;

// ---------------------------------------------------------------------------
// The examples.
// ---------------------------------------------------------------------------

constexpr const char* kEndAtRestriction = "notice: ireg, abs(H7)<EMIN*H5, end";
constexpr const char* kEndAtQRange = "notice: Qmod < Qmin or Qmod > Qmax";

struct Example {
  const char* name;
  Accel accel;        // the scalar problem the branch solves (empty: Troesch)
  double qsolv;       // eQSolv of Grap_Param.ish
  double bound;       // upper restriction HR of u in Prob_Param.ish
  int mul_slope;      // the column of fTABL_Mul.rsl (1: BF1, 2: BF2) holding u'(0), 0: none
  int mul_bratu_max;  // the column holding max u of a Bratu branch, 0: none
  bool pair;          // two equal components u = v (Y(I,1) = Y(I,3), BF2 = u'(0) - v'(0) = 0)
  const char* end;    // the last notice of the run
};

// The coupled system u'' + λe^v = 0, v'' + λe^u = 0 keeps u = v along its
// branch (the linearized antisymmetric mode w = u - v solves w'' = λe^u w
// with zero ends, which has only w = 0), so its branch is Bratu's.
const std::vector<Example> kExamples = {
    {"Bratu", kBratu, 2, 5, 1, 2, false, kEndAtRestriction},
    {"BratuNumerical", kBratu, 2, 5, 1, 2, false, kEndAtRestriction},
    {"Exothermic", kExothermic, 4, 40, 2, 0, false, kEndAtRestriction},
    {"CoupledBratu", kBratu, 3, 5, 0, 1, true, kEndAtRestriction},
    {"Troesch", nullptr, 5, 0, 1, 0, false, kEndAtQRange},
};

struct RunResult {
  int status = -1;
  std::vector<std::string> notices;
  std::string err;
};

RunResult RunModel(const fs::path& dir) {
  const fs::path err = dir.parent_path() / (dir.filename().string() + ".err");
  const std::string cmd =
      "'" BL_RUNNER "' '" + dir.string() + "' >/dev/null 2>'" + err.string() + "'";
  const int rc = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.err = ReadFile(err);
  for (const std::string& l : SplitLines(r.err)) {
    if (l.rfind("notice: ", 0) == 0) r.notices.push_back(l);
  }
  return r;
}

double Rel(double measured, double expected) {
  return std::abs(measured - expected) / std::abs(expected);
}

TEST(ExampleReference, ShootingReproducesTheBratuTurningPoint) {
  // With θ as in BratuLambdaOfMaximum, λ is largest where (θ/4) tanh(θ/4) = 1:
  // λc = 3.513830719; and u'(0) = θ tanh(θ/4).
  const double lambda_c = 3.513830719;
  const Branch b = ScanBranch(kBratu, 10, 2);
  ASSERT_EQ(b.folds.size(), 1u);
  EXPECT_LT(Rel(b.folds[0], lambda_c), 1e-9) << b.folds[0];
  // The two solutions at λ = 2.
  ASSERT_EQ(b.given_slopes.size(), 2u);
  for (double s : b.given_slopes) {
    const double lam = LambdaOfSlope(kBratu, s);
    EXPECT_LT(Rel(lam, 2), 1e-12);
    const double theta =
        Root([&](double t) { return t * t / (2 * std::cosh(t / 4) * std::cosh(t / 4)) - 2; },
             s < 4 ? 0.1 : 4.8, s < 4 ? 4.8 : 20);
    EXPECT_LT(Rel(s, theta * std::tanh(theta / 4)), 1e-9) << s;
    const double m = 2 * std::log(std::cosh(theta / 4));
    EXPECT_LT(Rel(BratuLambdaOfMaximum(m), 2), 1e-12);
  }
}

void PrintTo(const Example& ex, std::ostream* os) { *os << ex.name; }

class ExampleRun : public ::testing::TestWithParam<Example> {};

TEST_P(ExampleRun, EndsAsPlannedWithTheReferenceValues) {
  const Example& ex = GetParam();
  TempDir project;
  const fs::path dir = PrepareExampleModel(ex.name, project.path());
  ASSERT_FALSE(HasFailure());

  const RunResult run = RunModel(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_FALSE(run.notices.empty()) << run.err;
  EXPECT_EQ(run.notices.back(), ex.end) << run.err;

  const std::vector<Record> given = Records(dir / "fTABL_Qsl.rsl", "  ISOLV = ");
  std::vector<Record> bif = Records(dir / "fTABL_Bif.rsl", "  IBIF  = ");
  const std::vector<std::vector<double>> mul = MultiplicityRows(dir / "fTABL_Mul.rsl");
  ASSERT_FALSE(mul.empty());
  for (const Record& r : given) EXPECT_EQ(r.qmod, ex.qsolv);

  if (!ex.accel) {
    // Troesch: no turning point, no restriction; the run leaves the Q range.
    EXPECT_TRUE(bif.empty());
    ASSERT_EQ(given.size(), 1u);
    const double s = TroeschSlope(ex.qsolv);
    std::printf("  %s: u'(0) at mu = %g: reference %.9g, table %.6g\n", ex.name, ex.qsolv, s,
                given[0].rows.at(0).at(2));
    EXPECT_LT(Rel(given[0].rows.at(0).at(2), s), kGivenSlopeTol);
    double worst = 0;
    for (const std::vector<double>& row : mul) {
      const double rel = Rel(row[ex.mul_slope + 1], TroeschSlope(row[1]));
      worst = std::max(worst, rel);
      EXPECT_LT(rel, kBranchTol) << "mu = " << row[1];
    }
    std::printf("  %s: %zu branch points, worst relative deviation of u'(0) %.2g\n", ex.name,
                mul.size(), worst);
    return;
  }

  // The run ends where max u = u(1/2) reaches the bound.
  const double s_end = SlopeAtMaximum(ex.accel, ex.bound);
  const double lambda_end = LambdaOfSlope(ex.accel, s_end);
  const Branch ref = ScanBranch(ex.accel, s_end, ex.qsolv);

  ASSERT_FALSE(bif.empty());
  const Record closing = bif.back();
  EXPECT_FALSE(closing.closed) << "the last record is the closing one at the restriction";
  bif.pop_back();
  std::printf("  %s: stop at max u = %g: reference lambda %.9g, table %.6g\n", ex.name, ex.bound,
              lambda_end, closing.qmod);
  EXPECT_LT(Rel(closing.qmod, lambda_end), kStopTol);

  ASSERT_EQ(bif.size(), ref.folds.size());
  for (size_t i = 0; i < bif.size(); ++i) {
    EXPECT_TRUE(bif[i].closed);
    std::printf("  %s: turning point %zu: reference %.9g, table %.6g\n", ex.name, i + 1,
                ref.folds[i], bif[i].qmod);
    EXPECT_LT(Rel(bif[i].qmod, ref.folds[i]), kFoldTol) << "turning point " << i + 1;
  }

  ASSERT_EQ(given.size(), ref.given_slopes.size());
  for (size_t i = 0; i < given.size(); ++i) {
    const double s = given[i].rows.at(0).at(2);  // Y(1, 2) = u'(0)
    std::printf("  %s: solution %zu at QSolv: reference u'(0) %.9g, table %.6g\n", ex.name, i + 1,
                ref.given_slopes[i], s);
    EXPECT_LT(Rel(s, ref.given_slopes[i]), kGivenSlopeTol) << "solution " << i + 1;
    if (ex.pair) {
      for (const std::vector<double>& row : given[i].rows) {
        EXPECT_NEAR(row.at(1), row.at(3), kPrintTol * std::max(1.0, std::abs(row.at(1))));
      }
    }
  }

  double worst_slope = 0, worst_max = 0;
  for (const std::vector<double>& row : mul) {
    if (ex.pair) {
      EXPECT_LT(std::abs(row[3]), kPrintTol) << "u'(0) - v'(0) at Q = " << row[1];
    }
    if (row[1] == 0) continue;  // the start: u = 0
    if (ex.mul_slope != 0) {
      const double rel = Rel(LambdaOfSlope(ex.accel, row[ex.mul_slope + 1]), row[1]);
      worst_slope = std::max(worst_slope, rel);
      EXPECT_LT(rel, kBranchTol) << "u'(0) at Q = " << row[1];
    }
    if (ex.mul_bratu_max != 0) {
      const double rel = Rel(BratuLambdaOfMaximum(row[ex.mul_bratu_max + 1]), row[1]);
      worst_max = std::max(worst_max, rel);
      EXPECT_LT(rel, kBranchTol) << "max u at Q = " << row[1];
    }
  }
  std::printf(
      "  %s: %zu branch points, worst relative deviation of lambda(u'(0)) %.2g, "
      "of lambda(max u) %.2g\n",
      ex.name, mul.size(), worst_slope, worst_max);
}

INSTANTIATE_TEST_SUITE_P(Project, ExampleRun, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& info) {
                           return std::string(info.param.name);
                         });

// A start point gets LIM0 passes and no more, whatever LIM allows later. At
// lambda = 1.2 Bratu's start point needs four passes to fall below 1e-8
// (inaccuracies 0.557, 4.8e-3, 6.4e-7, 1.2e-14): with LIM0 = 3 it fails and
// the run ends before its first record; with the default LIM0 = 7 it runs.
TEST(ExampleStartPoint, LIM0AloneLimitsThePassesAtTheStartPoint) {
  TempDir project;
  const fs::path dir = PrepareExampleModel("Bratu", project.path());
  ASSERT_FALSE(HasFailure());
  const std::string method = (dir / "Meth_Param.ish").string();

  for (const char* lim0 : {"3", "7"}) {
    SCOPED_TRACE(std::string("LIM0 = ") + lim0);
    StringGrid grid;
    SetupMethodGrid(grid);
    ReadMethodParams(grid, method);
    grid.Cell(1, kRowQMOD) = "1.2";
    grid.Cell(1, kRowEXACT) = "1e-8";
    grid.Cell(1, kRowLIM0) = lim0;
    grid.Cell(1, kRowLIM) = "8";
    WriteMethodParams(grid, method);

    const RunResult run = RunModel(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const int records = static_cast<int>(Records(dir / "fTABL_Sol.rsl", "  ISTEP = ").size());
    if (std::string(lim0) == "3") {
      EXPECT_EQ(run.notices, (std::vector<std::string>{"notice: iter, abs(H7)<EMIN*H5, end"}));
      EXPECT_EQ(records, 0);
    } else {
      EXPECT_GT(records, 10);
      ASSERT_FALSE(run.notices.empty());
      EXPECT_EQ(run.notices.back(), kEndAtRestriction);
    }
  }
}

TEST(ExampleProject, EveryListedModelIsRun) {
  std::vector<std::string> listed;
  for (const std::string& l :
       ReadLines((SourceDir() / "examples" / "project" / "ModelsList.txt").string())) {
    if (!l.empty()) listed.push_back(l);
  }
  std::vector<std::string> run;
  for (const Example& ex : kExamples) run.push_back(ex.name);
  EXPECT_EQ(listed, run);
}

}  // namespace
}  // namespace bl::test
