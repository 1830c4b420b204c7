// Switching branches at a recorded branch point (--switch-at): the pendulum
// u'' + lambda sin u = 0, u(0) = u(1) = 0, from its trivial branch onto the
// first and second bifurcating branches, checked against their closed form
// lambda = (2 m K(kappa))^2, u'(0) = 2 sqrt(lambda) kappa (K the complete
// elliptic integral of modulus kappa, m the mode), and from the first
// branch back onto the trivial one; a branch point that is not there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "params/text_file.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

struct Result {
  int status = -1;
  std::string err;
};

// Uniform NDEL = 100 (no restart), EXACT 1e-8, HV = 0.1, free choice of
// the current parameter, EMAX = 2, ACCEL = 1.2; QMOD current from u = 0.
const std::string kCommon =
    "--no-history --csv --set NDEL=100 --set IPAR=0 --set EXACT=1e-8 --set EMAX=2 "
    "--set ACCEL=1.2 --set NSTEP=100000 --set NEND=900 --set HV1=0.1 --set HV2=0.1 "
    "--set NuCo_L3=0 ";
const std::string kTrivial =
    "--set QMOD=1 --set IIND=102 --set JIND=0 --set QSTEP=1 --set HMOD=1 --set eQMin=0 "
    "--set eQMax=100 --set eQSolv=12 ";

class BranchSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path() / "P";
    InstallFixtureModel("bp_sin", dir_);
    WriteFile(dir_ / "Dimens.ish", "2\r\n1\r\n200\r\n1000\r\n");
  }
  Result Run(const std::string& args) {
    const std::string err = (tmp_.path() / "err").string();
    const std::string cmd = "cd '" + tmp_.path().string() + "' && timeout 120 '" BL_RUNNER "' " +
                            kCommon + args + " P >/dev/null 2>'" + err + "'";
    const int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(err)};
  }
  // The same with the run kept in the history (MODEL_DIR/runs).
  Result RunKept(const std::string& args) {
    std::string common = kCommon;
    common.erase(common.find("--no-history "), std::string("--no-history ").size());
    const std::string err = (tmp_.path() / "err").string();
    const std::string cmd = "cd '" + tmp_.path().string() + "' && timeout 120 '" BL_RUNNER "' " +
                            common + args + " P >/dev/null 2>'" + err + "'";
    const int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(err)};
  }
  // Rows of a CSV file of the model directory as numbers, the header left out.
  std::vector<std::vector<double>> Csv(const std::string& name) const {
    std::vector<std::vector<double>> rows;
    const std::vector<std::string> lines = ReadLines((dir_ / name).string());
    for (std::size_t n = 1; n < lines.size(); ++n) {
      std::vector<double> row;
      std::size_t start = 0;
      for (;;) {
        const std::size_t comma = lines[n].find(',', start);
        row.push_back(std::strtod(lines[n].substr(start, comma - start).c_str(), nullptr));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Per recorded step: QMOD, u'(0) and u(1/2) (node 51 lies at x = 0.5).
  struct Point {
    double lambda, slope, mid;
  };
  std::vector<Point> Branch() const {
    std::vector<Point> out;
    const std::vector<std::vector<double>> branch = Csv("branch.csv");
    const std::vector<std::vector<double>> solutions = Csv("solutions.csv");
    for (std::size_t k = 0; k < branch.size(); ++k) {
      Point p{branch[k][1], 0, 0};
      for (const std::vector<double>& row : solutions) {
        if (row[0] != branch[k][0]) continue;
        if (row[1] == 1) p.slope = row[4];
        if (row[1] == 51) p.mid = row[3];
      }
      out.push_back(p);
    }
    return out;
  }

  TempDir tmp_;
  fs::path dir_;
};

TEST_F(BranchSwitch, FromTheTrivialBranchOntoTheFirstAndSecondModes) {
  ASSERT_EQ(Run(kTrivial).status, 0);
  // Kept by hand: the next run rewrites the model directory's files.
  fs::copy_file(dir_ / "branch_points.csv", tmp_.path() / "trivial.csv");

  Result r = Run(kTrivial + "--switch-at 1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Csv("branch_points.csv").size(), 0u);  // no branch point on the way to QMax
  EXPECT_NE(r.err.find("notice: Qmod < Qmin or Qmod > Qmax"), std::string::npos) << r.err;
  std::vector<Point> first = Branch();
  ASSERT_GT(first.size(), 20u);
  EXPECT_NEAR(std::fabs(first[0].slope), 0.1, 1e-12);
  EXPECT_NEAR(first[0].lambda, 9.87085054, 1e-7);
  for (const Point& p : first) {
    SCOPED_TRACE(p.lambda);
    EXPECT_GT(p.mid, 0);
    const double kappa = std::sin(p.mid / 2);
    const double K = std::comp_ellint_1(kappa);
    EXPECT_NEAR(p.lambda, 4 * K * K, 1e-6 * p.lambda);
    EXPECT_NEAR(p.slope, 2 * std::sqrt(p.lambda) * kappa, 1e-6 * p.slope);
  }

  // The second mode, from the trivial run's file put back in place.
  fs::copy_file(tmp_.path() / "trivial.csv", dir_ / "branch_points.csv",
                fs::copy_options::overwrite_existing);
  r = Run(kTrivial + "--switch-at 2");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Point> second = Branch();
  ASSERT_GT(second.size(), 10u);
  for (const Point& p : second) {
    SCOPED_TRACE(p.lambda);
    EXPECT_NEAR(p.mid, 0, 1e-9);
    const double kappa = std::fabs(p.slope) / (2 * std::sqrt(p.lambda));
    const double K = std::comp_ellint_1(kappa);
    EXPECT_NEAR(p.lambda, 16 * K * K, 1e-6 * p.lambda);
  }

  r = Run(kTrivial + "--switch-at 3");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no branch point 3"), std::string::npos) << r.err;
}

// With the history kept, RUN:N takes the branch point from the kept run,
// whatever the model directory's files hold by then.
TEST_F(BranchSwitch, KeptRunsKeepTheirBranchPointsForLaterSwitches) {
  const std::string history = kTrivial;
  ASSERT_EQ(RunKept(history).status, 0);  // run 1: the trivial branch
  ASSERT_TRUE(fs::exists(dir_ / "runs" / "0001" / "branch_points.csv"));
  ASSERT_TRUE(fs::exists(dir_ / "runs" / "0001" / "fTABL_Bpt.rsl"));
  ASSERT_EQ(RunKept(history + "--switch-at 1").status, 0);  // run 2: the first mode
  EXPECT_EQ(Csv("branch_points.csv").size(), 0u);
  const Result r = RunKept(history + "--switch-at 1:2");  // the second mode, from run 1
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Point> second = Branch();
  ASSERT_FALSE(second.empty());
  EXPECT_NEAR(second[0].mid, 0, 1e-9);
  EXPECT_NEAR(std::fabs(second[0].slope), 0.1, 1e-12);
  EXPECT_NEAR(second[0].lambda, 39.48, 0.01);
  EXPECT_EQ(RunKept(history + "--switch-at 4:1").status, 1);  // run 4 is not kept
}

// From the first mode at u'(0) = 1 down through the pitchfork: the switch
// there follows u = 0 with QMOD current, one standard step (0.1) away.
TEST_F(BranchSwitch, FromThePitchforkOntoTheTrivialBranch) {
  const std::string pitchfork =
      "--set QMOD=10 --set IIND=1 --set JIND=2 --set DIREC=-1 --set QSTEP=0.1 --set HMOD=0.1 "
      "--set INAP=2 --set NEND=30 --set eQMin=9 --set eQMax=12 --set eQSolv=12 ";
  ASSERT_EQ(Run(pitchfork).status, 0);
  ASSERT_EQ(Csv("branch_points.csv").size(), 101u);
  const Result r = Run(pitchfork + "--switch-at 1");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::vector<double>> branch = Csv("branch.csv");
  ASSERT_GE(branch.size(), 2u);
  EXPECT_NEAR(branch[0][1], 9.769600480, 5e-8);
  for (const std::vector<double>& row : branch) {
    EXPECT_EQ(row[3], 0);  // JIND: QMOD current
    EXPECT_LT(row[1], 9.8);
    EXPECT_LE(std::fabs(row[8]), 1e-9);  // BF1 = u'(0)
  }
}

}  // namespace
}  // namespace bl::test
