// Branch points: the pass's determinant against a dense factorization, the
// test function's independence of the current parameter, and runs of small
// models whose branch points are known: u'' + lambda g(u) = 0, u(0) = u(1) = 0,
// with g = sin u and g = u + u^2, crossing the trivial branch u = 0 where
// lambda g'(0) is an eigenvalue of the scheme.
#include "core/branch_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/newton_pass.h"
#include "core/run_fixture.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/problem_params.h"
#include "results/result_tables.h"
#include "state/run_views.h"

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

// ---------------------------------------------------------------------------
// The determinant of a final pass against a dense factorization of the same
// system, assembled here from the scheme's residuals by central differences.
// A dense model of any NDIM whose Jacobians are its derivatives:
//   f_i = (1 + 0.3 i) y_next + 0.2 sum_j cos(0.9 i - 1.1 j) y_j + Q exp(0.1 y_i) (x + 0.5),
//   g_i = sum_j (a_ij y_j(0) + b_ij y_j(1)) + 0.05 i Q.

double DenseF(int NDIM, int i, double x, double Q, const double* y) {
  const int next = i % NDIM + 1;
  double f = (1 + 0.3 * i) * y[next] + Q * std::exp(0.1 * y[i]) * (x + 0.5);
  for (int j = 1; j <= NDIM; ++j) f += 0.2 * std::cos(0.9 * i - 1.1 * j) * y[j];
  return f;
}

double BoundaryA(int NDIM, int i, int j) {
  return 0.1 * std::sin(1.3 * i + 0.7 * j) + (i == j && 2 * i <= NDIM + 1 ? 1.0 : 0.0);
}
double BoundaryB(int NDIM, int i, int j) {
  return 0.1 * std::cos(0.4 * i + 1.7 * j) + (i == j && 2 * i > NDIM + 1 ? 1.0 : 0.0);
}

extern "C" void DenseJacobian(std::int32_t NDIM, double DD, double QMOD, double* Q, double** O,
                              double** R, double*** U) {
  double* o = *O;
  double* r = *R;
  double** u = *U;
  for (int i = 1; i <= NDIM; ++i) {
    const double e = std::exp(0.1 * Q[i]);
    o[i] = DenseF(NDIM, i, DD, QMOD, Q);
    r[i] = e * (DD + 0.5);
    for (int j = 1; j <= NDIM; ++j) u[i][j] = 0.2 * std::cos(0.9 * i - 1.1 * j);
    u[i][i % NDIM + 1] += 1 + 0.3 * i;
    u[i][i] += 0.1 * QMOD * e * (DD + 0.5);
    u[i][NDIM + 1] = QMOD * e;
  }
}

double g_qmod = 0;  // the QMOD of the boundary conditions (BOND does not receive it)

extern "C" void DenseBoundary(std::int32_t NDIM, std::int32_t N2, std::int32_t N5, double** V,
                              double*** G) {
  double** g = *G;
  for (int i = 1; i <= NDIM; ++i) {
    double value = 0.05 * i * g_qmod;
    for (int j = 1; j <= NDIM; ++j) {
      g[i][j] = BoundaryA(NDIM, i, j);
      g[i][NDIM + j] = BoundaryB(NDIM, i, j);
      value += g[i][j] * V[1][j] + g[i][NDIM + j] * V[N5][j];
    }
    g[i][N2 + 1] = 0.05 * i;
    g[i][N2 + 2] = value;
  }
}

// The scheme's residuals (boundary conditions, then interval by interval) at
// the unknowns z: node i's component j at (i-1)*NDIM + j-1, QMOD last.
std::vector<double> Residuals(const RunState& s, const std::vector<double>& z) {
  const int NDIM = s.NDIM, N5 = s.N5;
  const double Q = z.back();
  auto y = [&](int i) { return z.data() + (i - 1) * NDIM - 1; };  // 1-based row of node i
  std::vector<double> F;
  for (int i = 1; i <= NDIM; ++i) {
    double v = 0.05 * i * Q;
    for (int j = 1; j <= NDIM; ++j)
      v += BoundaryA(NDIM, i, j) * y(1)[j] + BoundaryB(NDIM, i, j) * y(N5)[j];
    F.push_back(v);
  }
  std::vector<double> fk(NDIM + 1), fk1(NDIM + 1), ym(NDIM + 1);
  for (int k = 1; k < N5; ++k) {
    const double h = s.D[k + 1] - s.D[k], w = h * 0.1666667;
    for (int i = 1; i <= NDIM; ++i) {
      fk[i] = DenseF(NDIM, i, s.D[k], Q, y(k));
      fk1[i] = DenseF(NDIM, i, s.D[k + 1], Q, y(k + 1));
    }
    for (int i = 1; i <= NDIM; ++i)
      ym[i] = (y(k)[i] + y(k + 1)[i]) * 0.5 + (fk[i] - fk1[i]) * (h * 0.125);
    for (int i = 1; i <= NDIM; ++i) {
      const double fm = DenseF(NDIM, i, (s.D[k + 1] + s.D[k]) * 0.5, Q, ym.data());
      F.push_back(y(k)[i] - y(k + 1)[i] + (fk[i] + 4 * fm + fk1[i]) * w);
    }
  }
  return F;
}

// det of the square matrix by Gaussian elimination with partial pivoting.
double DenseDeterminant(std::vector<std::vector<double>> a) {
  const std::size_t n = a.size();
  double det = 1;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (p != c) {
      std::swap(a[p], a[c]);
      det = -det;
    }
    det *= a[c][c];
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  return det;
}

TEST(PassDeterminant, EqualsTheDenseFactorizationAndGivesOneSigmaForEveryParameter) {
  ModelLibrary lib;
  lib.BOND = DenseBoundary;
  lib.JACOB = DenseJacobian;
  RecordingHost host;
  const int NDEL = 5, N5 = NDEL + 1;
  for (const int NDIM : {1, 3}) {
    SCOPED_TRACE("NDIM " + std::to_string(NDIM));
    const int N = N5 * NDIM;
    std::vector<double> z(N + 1);
    for (int n = 0; n < N; ++n) z[n] = 0.3 * std::sin(0.8 * n + 1.9);
    z[N] = 0.7;
    g_qmod = z[N];
    RunState s;
    AllocateRunArrays(s, NDIM, 1, NDEL, 10);
    s.NDEL = NDEL;
    s.N5 = N5;
    for (int i = 1; i <= N5; ++i) s.D[i] = static_cast<double>(i - 1) / NDEL;
    // A: the residuals' derivatives by central differences.
    std::vector<std::vector<double>> A(N, std::vector<double>(N + 1));
    for (int c = 0; c <= N; ++c) {
      std::vector<double> up = z, down = z;
      const double d = 1e-6;
      up[c] += d;
      down[c] -= d;
      const std::vector<double> fu = Residuals(s, up), fd = Residuals(s, down);
      for (int r = 0; r < N; ++r) A[r][c] = (fu[r] - fd[r]) / (2 * d);
    }
    // QMOD, node 1, inside, node NDEL and node N5 current.
    struct K {
      int IIND, JIND;
    };
    const K ks[] = {{NDEL + 2, 0}, {1, 1}, {3, NDIM}, {NDEL, 1}, {N5, NDIM}, {2, (NDIM + 1) / 2}};
    std::vector<double> tangent;  // d(z)/dQMOD from the first (QMOD) pass
    std::vector<int> sigmas;
    for (const K& k : ks) {
      SCOPED_TRACE("IIND " + std::to_string(k.IIND) + " JIND " + std::to_string(k.JIND));
      for (int i = 1; i <= N5; ++i)
        for (int j = 1; j <= NDIM; ++j) s.V[i][j] = z[(i - 1) * NDIM + j - 1];
      s.QMOD = z[N];
      s.IIND = k.IIND;
      s.JIND = k.JIND;
      s.KPASS = 2;
      NewtonPass(s, lib, host);
      const long place = ParameterPlace(s, k.IIND, k.JIND);
      std::vector<std::vector<double>> Jk(N, std::vector<double>());
      for (int r = 0; r < N; ++r)
        for (int c = 0; c <= N; ++c)
          if (c != place - 1) Jk[r].push_back(A[r][c]);
      const double dense = DenseDeterminant(Jk);
      const double pass = std::ldexp(s.DETJ.mantissa, static_cast<int>(s.DETJ.exponent));
      EXPECT_NEAR(pass, dense, 1e-6 * std::fabs(dense)) << pass << " " << dense;
      if (tangent.empty()) {
        for (int i = 1; i <= N5; ++i)
          for (int j = 1; j <= NDIM; ++j) tangent.push_back(-TangentRow(s, i)[j]);
        tangent.push_back(1.0);
      }
      // The branch's direction along k: its tangent's entry there.
      sigmas.push_back(TestFunction(s.DETJ, place, tangent[place - 1]));
    }
    for (int sigma : sigmas) EXPECT_EQ(sigma, sigmas[0]);
  }
  EXPECT_TRUE(host.log.empty());
}

}  // namespace
}  // namespace bl::test
