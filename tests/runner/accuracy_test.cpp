// The accuracy settings on the examples' folds, against values known
// independently: the Bratu fold's closed form and the Exothermic example's
// two folds from a shooting computed here. Each run is branchline-run on a
// uniform grid of 100 intervals (no restarts, so no mesh adaptation) with
// its switch points read from special_points.csv. Also: the precise
// location leaves the branch's tables byte for byte as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "params/text_file.h"
#include "results/csv_tables.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

// The Bratu fold. The solutions of u'' + lambda*exp(u) = 0, u(0) = u(1) = 0
// are u = -2 ln(cosh((x - 1/2) theta/2) / cosh(theta/4)) with
// theta = sqrt(2 lambda) cosh(theta/4), so lambda = theta^2 / (2 cosh(theta/4)^2)
// along the branch, and the fold is its largest value (computed in the test).
constexpr double kBratuFold = 3.513830719125162;

// A switch point as special_points.csv gives it (its first node's row).
struct SwitchRow {
  double qmod = NAN, fine = NAN, extrapolated = NAN, estimate = NAN;
};

double Number(const std::string& text) {
  double v = NAN;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// ---------------------------------------------------------------------------
// Reference: u'' + lambda*exp(u/(1 + eps*u)) = 0, u(0) = u(1) = 0, eps = 0.2.
// A solution is symmetric about x = 1/2, where u has its maximum alpha. With
// x = 1/2 + t/sqrt(lambda), v(t) = u solves v'' = -exp(v/(1 + eps*v)),
// v(0) = alpha, v'(0) = 0, and reaches 0 at t = T(alpha) = sqrt(lambda)/2:
// lambda(alpha) = 4*T(alpha)^2. The folds are the extrema of lambda(alpha).

double Rate(double v) { return -std::exp(v / (1 + 0.2 * v)); }

// One classical Runge-Kutta step of (v, w = v') by h.
void Rk4Step(double& v, double& w, double h) {
  const double k1v = w, k1w = Rate(v);
  const double k2v = w + h / 2 * k1w, k2w = Rate(v + h / 2 * k1v);
  const double k3v = w + h / 2 * k2w, k3w = Rate(v + h / 2 * k2v);
  const double k4v = w + h * k3w, k4w = Rate(v + h * k3v);
  v = v + h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
  w = w + h / 6 * (k1w + 2 * k2w + 2 * k3w + k4w);
}

// lambda(alpha) with steps dt; the last step, which crosses v = 0, is
// shortened by bisection to where v = 0.
double Lambda(double alpha, double dt) {
  double v = alpha, w = 0, t = 0;
  for (;;) {
    double v1 = v, w1 = w;
    Rk4Step(v1, w1, dt);
    if (v1 <= 0) break;
    v = v1;
    w = w1;
    t += dt;
  }
  double lo = 0, hi = dt;
  for (int k = 0; k < 60; ++k) {
    const double mid = (lo + hi) / 2;
    double v1 = v, w1 = w;
    Rk4Step(v1, w1, mid);
    (v1 > 0 ? lo : hi) = mid;
  }
  const double T = t + (lo + hi) / 2;
  return 4 * T * T;
}

// The extremum of f on [a, b] (a maximum when sign = -1, a minimum when +1)
// by golden-section search down to 1e-7 in alpha: the extremum's value is
// then off by about f''/2 * 1e-14, far below the step error.
double Extremum(const std::function<double(double)>& f, double a, double b, double sign) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = sign * f(c), fd = sign * f(d);
  while (b - a > 1e-7) {
    if (fc < fd) {
      b = d, d = c, fd = fc, c = b - g * (b - a), fc = sign * f(c);
    } else {
      a = c, c = d, fc = fd, d = a + g * (b - a), fd = sign * f(d);
    }
  }
  return f((a + b) / 2);
}

// The two folds in order along the branch (the maximum of lambda, then the
// minimum), found on a scan of alpha and refined.
std::vector<double> ExothermicFolds(double dt) {
  std::vector<double> folds;
  const auto lambda = [dt](double a) { return Lambda(a, dt); };
  double before = lambda(0.5), here = lambda(1.0);
  for (double a = 1.0; a < 40 && folds.size() < 2; a += 0.5) {
    const double after = lambda(a + 0.5);
    if ((here - before) * (after - here) < 0)
      folds.push_back(Extremum(lambda, a - 0.5, a + 0.5, here > before ? -1 : 1));
    before = here;
    here = after;
  }
  return folds;
}

class AccuracySettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    project_ = new TempDir;
    for (const char* name : {"Bratu", "Exothermic"}) PrepareExampleModel(name, project_->path());
  }
  static void TearDownTestSuite() {
    delete project_;
    project_ = nullptr;
  }

  static fs::path Dir(const std::string& model) { return project_->path() / model; }

  // branchline-run --csv with `args`; true when it ended as planned.
  static bool Run(const std::string& model, const std::string& args) {
    const std::string cmd = "cd '" + project_->str() + "' && timeout 120 '" BL_RUNNER "' --csv " +
                            args + " '" + Dir(model).string() + "' >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
  }

  // The switch points of a run on the uniform grid of 100 intervals.
  static std::vector<SwitchRow> Folds(const std::string& model, const std::string& flags) {
    std::vector<SwitchRow> rows;
    if (!Run(model, "--set NDEL=100 --set IIND=102 --set NSTEP=1000 " + flags)) {
      ADD_FAILURE() << model << " " << flags << " did not run";
      return rows;
    }
    const std::vector<std::string> lines = ReadLines((Dir(model) / "special_points.csv").string());
    const std::vector<std::string> head = CsvFields(lines.at(0));
    std::map<std::string, std::size_t> column;
    for (std::size_t c = 0; c < head.size(); ++c) column[head[c]] = c;
    for (const std::string& l : lines) {
      const std::vector<std::string> f = CsvFields(l);
      if (f[0] != "switch" || f[column.at("node")] != "1") continue;
      SwitchRow r;
      r.qmod = Number(f[column.at("QMOD")]);
      if (column.count("QMOD_fine")) {
        r.fine = Number(f[column.at("QMOD_fine")]);
        r.extrapolated = Number(f[column.at("QMOD_extrapolated")]);
        r.estimate = Number(f[column.at("error_estimate")]);
      }
      rows.push_back(r);
    }
    return rows;
  }

  // Checks the three settings' runs of `model` against the exact folds.
  // exact_only_bounded: which folds the exact weights alone must bring below
  // 1e-7 (see the Exothermic case).
  static void CheckFolds(const std::string& model, const std::vector<double>& exact,
                         const std::vector<bool>& exact_only_bounded) {
    const std::vector<SwitchRow> plain = Folds(model, "--exact-weights");
    const std::vector<SwitchRow> precise = Folds(model, "--exact-weights --precise");
    const std::vector<SwitchRow> estimated = Folds(model, "--exact-weights --precise --estimate");
    ASSERT_EQ(plain.size(), exact.size());
    ASSERT_EQ(precise.size(), exact.size());
    ASSERT_EQ(estimated.size(), exact.size());
    for (std::size_t k = 0; k < exact.size(); ++k) {
      SCOPED_TRACE(model + " fold " + std::to_string(k + 1));
      if (exact_only_bounded[k]) {
        EXPECT_LT(std::fabs(plain[k].qmod - exact[k]), 1e-7);
      }
      EXPECT_LT(std::fabs(precise[k].qmod - exact[k]), 5e-8);
      // The estimate's run records the same located QMOD as without it.
      EXPECT_EQ(estimated[k].qmod, precise[k].qmod);
      EXPECT_LT(std::fabs(estimated[k].extrapolated - exact[k]), 1e-10);
      const double true_error = std::fabs(estimated[k].qmod - exact[k]);
      EXPECT_GE(estimated[k].estimate, 0.5 * true_error);
      EXPECT_LE(estimated[k].estimate, 2 * true_error);
    }
  }

  static TempDir* project_;
};

TempDir* AccuracySettings::project_ = nullptr;

TEST_F(AccuracySettings, BratuFoldAgainstItsClosedForm) {
  // Without the settings the weight 0.1666667 keeps the fold about 1.5e-6
  // below the exact value on this grid; the settings are what removes it.
  const double fold =
      Extremum([](double theta) { return theta * theta / (2 * std::pow(std::cosh(theta / 4), 2)); },
               1, 10, -1);
  EXPECT_NEAR(fold, kBratuFold, 1e-14);
  const std::vector<SwitchRow> plain = Folds("Bratu", "");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_GT(std::fabs(plain[0].qmod - kBratuFold), 1e-6);
  CheckFolds("Bratu", {kBratuFold}, {true});
}

TEST_F(AccuracySettings, ExothermicFoldsAgainstAShooting) {
  // RK4 with steps 1e-3 against steps 2e-3: the step error falls 16-fold
  // per halving, so the finer reference is off by about a fifteenth of
  // their difference; both agreeing to 1e-10 bounds it near 1e-11, ten
  // times below the tightest check.
  const std::vector<double> coarse = ExothermicFolds(2e-3);
  const std::vector<double> exact = ExothermicFolds(1e-3);
  ASSERT_EQ(exact.size(), 2u);
  ASSERT_EQ(coarse.size(), 2u);
  for (int k = 0; k < 2; ++k) EXPECT_LT(std::fabs(coarse[k] - exact[k]), 1e-10);
  // The first fold is passed with a long step: there the step's cubic,
  // which the exact weights alone still locate the fold on, is off by
  // about 1.5e-5; only the precise location removes that.
  CheckFolds("Exothermic", exact, {false, true});
}

// The precise location (and the estimate) solve in states of their own:
// the solution and multiplicity tables and the branch's CSV rows are those
// of the same run without them, on the examples' own adaptive grids.
TEST_F(AccuracySettings, PreciseLocationLeavesTheBranchAsItWas) {
  const char* const files[] = {"fTABL_Sol.rsl", "fTABL_Mul.rsl", "branch.csv", "solutions.csv"};
  const std::pair<const char*, const char*> pairs[] = {
      {"", "--precise"}, {"--exact-weights", "--exact-weights --precise --estimate"}};
  for (const char* model : {"Bratu", "Exothermic"}) {
    for (const auto& [without, with] : pairs) {
      SCOPED_TRACE(std::string(model) + " " + with);
      std::map<std::string, std::string> before;
      ASSERT_TRUE(Run(model, without));
      for (const char* f : files) before[f] = ReadFile(Dir(model) / f);
      ASSERT_TRUE(Run(model, with));
      for (const char* f : files) {
        std::string produced = ReadFile(Dir(model) / f), kept = before[f];
        // The tables' first line holds the date and time.
        if (std::string(f).find(".rsl") != std::string::npos) {
          produced.erase(0, produced.find('\n'));
          kept.erase(0, kept.find('\n'));
        }
        EXPECT_EQ(produced, kept) << f;
      }
    }
  }
}

}  // namespace
}  // namespace bl::test
