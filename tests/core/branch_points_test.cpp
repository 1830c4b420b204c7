// Branch points: the pass's determinant against a dense factorization, the
// test function's independence of the current parameter, and runs of small
// models whose branch points are known: u'' + lambda g(u) = 0, u(0) = u(1) = 0,
// with g = sin u and g = u + u^2, crossing the trivial branch u = 0 where
// lambda g'(0) is an eigenvalue of the scheme.
#include "core/branch_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/run_fixture.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/problem_params.h"
#include "results/result_tables.h"

namespace bl::test {
namespace {

// The rows of branch_points.csv as numbers (the header left out).
std::vector<std::vector<double>> CsvRows(const ModelRun& r, const std::string& name) {
  std::vector<std::vector<double>> rows;
  const std::vector<std::string> lines = r.Table(name);
  for (std::size_t n = 1; n < lines.size(); ++n) {
    std::vector<double> row;
    std::size_t start = 0;
    const std::string& line = lines[n];
    while (start <= line.size()) {
      std::size_t end = line.find(',', start);
      if (end == std::string::npos) end = line.size();
      row.push_back(std::strtod(line.substr(start, end - start).c_str(), nullptr));
      start = end + 1;
    }
    rows.push_back(row);
  }
  return rows;
}

// The common settings of the runs: uniform NDEL = 100 (no restart),
// EXACT 1e-8, HV = 0.1, free choice of the current parameter, QSTEP = HMOD
// = 1, EMAX = 2, ACCEL = 1.2, from u = 0.
void CommonSettings(ModelRun& r, const std::string& qmod) {
  r.Method(kRowNDEL, "100");
  r.Method(kRowQMOD, qmod);
  r.Method(kRowQSTEP, "1");
  r.Method(kRowIIND, "102");
  r.Method(kRowJIND, "0");
  r.Method(kRowIPAR, "0");
  r.Method(kRowEXACT, "1e-8");
  r.Method(kRowEMAX, "2");
  r.Method(kRowACCEL, "1.2");
  r.Method(kRowNSTEP, "100000");
  r.Method(kRowNEND, "900");
  r.sets.model.Cell(1, 1) = qmod;
  r.Problem(kColHV, 1, "0.1");
  r.Problem(kColHV, 2, "0.1");
  r.Problem(kColHV, 3, "1");  // HMOD
  r.Graph(kLineQMin, "0");
  r.Graph(kLineQMax, "100");
  r.Graph(kLineQSolv, "12");
  r.Graph(kCurveLine[3], "0");
}

// The branch points of a run as branch_points.csv gives them, one per number.
struct Recorded {
  double QMOD = 0, tQ = 0;
  int IIND = 0, JIND = 0;
  bool located = false;
  double largest_y = 0;  // the largest |y| over the nodes
  double largest_t = 0;  // the largest |t| over the nodes
  double t_first = 0;    // node 1's u' entry of the second tangent
};

std::vector<Recorded> BranchPoints(const ModelRun& r) {
  std::vector<Recorded> out;
  for (const std::vector<double>& row : CsvRows(r, "branch_points.csv")) {
    const std::size_t number = static_cast<std::size_t>(row[0]);
    if (out.size() < number) out.resize(number);
    Recorded& p = out[number - 1];
    p.QMOD = row[1];
    p.tQ = row[2];
    p.IIND = static_cast<int>(row[3]);
    p.JIND = static_cast<int>(row[4]);
    p.located = row[5] == 1;
    for (int j = 8; j <= 9; ++j) p.largest_y = std::max(p.largest_y, std::fabs(row[j]));
    for (int j = 10; j <= 11; ++j) p.largest_t = std::max(p.largest_t, std::fabs(row[j]));
    if (row[6] == 1) p.t_first = row[11];
  }
  return out;
}

// The eigenvalues of the scheme on the trivial branch, (m pi)^2 up to the
// scheme's error, as a converged location finds them.
constexpr double kFirst = 9.869600480, kSecond = 39.478403527, kThird = 88.826423563;

// The four tables without their first line (the date and time).
std::vector<std::string> TablesBody(const ModelRun& r) {
  std::vector<std::string> all;
  for (const char* name : kResultTableNames) {
    const std::vector<std::string> lines = r.Table(name);
    all.insert(all.end(), lines.begin() + 1, lines.end());
  }
  return all;
}

TEST(BranchPointRuns, SinModelFindsTheThreeEigenvaluesOnTheTrivialBranch) {
  ModelRun r("bp_sin", 2, 1, 200, 1000);
  CommonSettings(r, "1");
  r.write_csv = true;
  ASSERT_EQ(r.Run(), RunEnd::kPlanned);
  EXPECT_EQ(r.host.Entries("notice: "),
            (std::vector<std::string>{"notice:  Branch point # 1", "notice:  Solution # 1",
                                      "notice:  Branch point # 2", "notice:  Branch point # 3",
                                      "notice: Qmod < Qmin or Qmod > Qmax"}));
  const std::vector<Recorded> points = BranchPoints(r);
  ASSERT_EQ(points.size(), 3u);
  const double expected[] = {kFirst, kSecond, kThird};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n + 1);
    EXPECT_NEAR(points[n].QMOD, expected[n], 5e-8);
    EXPECT_TRUE(points[n].located);
    EXPECT_EQ(points[n].JIND, 0);  // QMOD current on the trivial branch
    EXPECT_LE(points[n].largest_y, 1e-9);
  }
  EXPECT_EQ(r.Values("fTABL_Bpt.rsl", "  QMOD  = "),
            (std::vector<double>{9.86960E+00, 3.94784E+01, 8.88264E+01}));
  EXPECT_EQ(r.Values("fTABL_Bpt.rsl", "  IBPT  = "), (std::vector<double>{1, 2, 3}));
  int branch_rows = 0;
  for (const std::string& line : r.Table("special_points.csv"))
    branch_rows += line.rfind("branch,", 0) == 0;
  EXPECT_EQ(branch_rows, 3 * 101);

  // The same run without the search: the same four tables, and the branch
  // point files with their headers only.
  const std::vector<std::string> with_search = TablesBody(r);
  r.accuracy.branch_points = false;
  ASSERT_EQ(r.Run(), RunEnd::kPlanned);
  EXPECT_EQ(TablesBody(r), with_search);
  EXPECT_EQ(r.Table("fTABL_Bpt.rsl").size(), static_cast<std::size_t>(kHeaderLines));
  EXPECT_EQ(r.Table("branch_points.csv").size(), 1u);
  EXPECT_EQ(r.host.Entries("notice:  Branch"),
            (std::vector<std::string>{"notice:  Branch point # 1", "notice:  Branch point # 2",
                                      "notice:  Branch point # 3"}));
}

TEST(BranchPointRuns, QuadraticModelNumbersThePointsInTheOrderMet) {
  struct Case {
    const char* qmod;
    const char* direc;
    std::vector<double> expected;
  };
  const Case cases[] = {{"2.5", "1", {kFirst, kSecond}}, {"48", "-1", {kSecond, kFirst}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qmod);
    ModelRun r("bp_quadratic", 2, 1, 200, 1000);
    CommonSettings(r, c.qmod);
    r.Method(kRowDIREC, c.direc);
    r.Graph(kLineQMax, "48");
    r.Graph(kLineQMin, "2");
    ASSERT_EQ(r.Run(), RunEnd::kPlanned);
    const std::vector<Recorded> points = BranchPoints(r);
    ASSERT_EQ(points.size(), c.expected.size());
    for (std::size_t n = 0; n < points.size(); ++n) {
      EXPECT_NEAR(points[n].QMOD, c.expected[n], 5e-8) << n;
      EXPECT_TRUE(points[n].located) << n;
      // Off the trivial branch (QMOD current) the second tangent is the
      // null vector of F_y: no QMOD part, oriented by its first largest
      // node value, u'(0) at node 1.
      EXPECT_EQ(points[n].tQ, 0.0) << n;
      EXPECT_GT(points[n].t_first, 0.0) << n;
      EXPECT_NEAR(points[n].t_first, points[n].largest_t, 1e-12) << n;
    }
  }
}

// From the bifurcating branch of the sin model at u'(0) = 1 down through
// u = 0: the pitchfork is met with a node value current, and QMOD turns
// back there, so a switch point is recorded at the same QMOD.
TEST(BranchPointRuns, PitchforkIsFoundFromTheBifurcatingBranch) {
  ModelRun r("bp_sin", 2, 1, 200, 1000);
  CommonSettings(r, "10");
  r.Method(kRowIIND, "1");
  r.Method(kRowJIND, "2");
  r.Method(kRowDIREC, "-1");
  r.Method(kRowQSTEP, "0.1");
  r.Problem(kColHV, 3, "0.1");
  r.Method(kRowINAP, "2");  // u = sin(pi x)/pi
  r.Method(kRowNEND, "30");
  r.Graph(kLineQMax, "12");
  r.Graph(kLineQMin, "9");
  ASSERT_EQ(r.Run(), RunEnd::kPlanned);
  const std::vector<Recorded> points = BranchPoints(r);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0].QMOD, kFirst, 5e-8);
  EXPECT_TRUE(points[0].located);
  EXPECT_NE(points[0].JIND, 0);
  // The crossing branch is the trivial one: the second tangent is QMOD's
  // direction alone, its node values zero up to rounding.
  EXPECT_NEAR(points[0].tQ, 1.0, 1e-9);
  EXPECT_LE(points[0].largest_t, 1e-6);
  EXPECT_EQ(r.Values("fTABL_Bif.rsl", "  QMOD  = "), (std::vector<double>{9.86960E+00}));
}

}  // namespace
}  // namespace bl::test
