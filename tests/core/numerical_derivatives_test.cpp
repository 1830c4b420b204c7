// Numerical boundary and right-hand-side derivatives through a compiled
// model whose LISTB / LISTJ have known derivatives and count their calls;
// the routing of EvaluateRhs / EvaluateBoundary; the failure at HMIN.
#include "core/numerical_derivatives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "core/model_calls.h"
#include "model/model_library.h"
#include "state/run_state.h"
#include "state/run_views.h"
#include "support/test_support.h"

namespace bl {
namespace {

using test::Near;

constexpr double kUntouched = 55;

class DerivativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InstallFixtureModel("kern_diff", dir.path() / "kern_diff");
    AllocateRunArrays(s, /*NDIM=*/2, /*NPAR=*/1, /*NMAX=*/4, /*NBIF=*/4);
    ASSERT_TRUE(LoadModelLibrary(lib, "kern_diff", (dir.path() / "kern_diff").string(), host));
    Reset();
  }

  // Fresh inputs, untouched-marks in every output, empty log, zero counts.
  void Reset() {
    host.log.clear();
    lib.RENAM(s.SPar.data());  // resets the model's call counters
    s.HDIF = 0.1;
    s.EXD = 0.2;
    s.HMIN = 0.001;
    // Boundary point: y(left) = (1, 0.3), y(right) = (-0.5, 2), QMOD = 0.7.
    s.NDEL = 2;
    s.N5 = 3;
    s.V[1][1] = 1;
    s.V[1][2] = 0.3;
    s.V[3][1] = -0.5;
    s.V[3][2] = 2;
    s.QMOD = 0.7;
    for (int i = 1; i <= 2; ++i) {
      s.O[i] = s.R[i] = kUntouched;
      for (int k = 1; k <= 6; ++k) s.G[i][k] = kUntouched;
      for (int k = 1; k <= 3; ++k) s.U[i][k] = kUntouched;
    }
  }

  // Right-hand-side point: x = 0.25, y = (2, 3).
  void SetRhsPoint() {
    s.DD = 0.25;
    RhsPoint(s)[1] = 2;
    RhsPoint(s)[2] = 3;
    RhsPoint(s)[3] = kUntouched;
  }

  int ListbCalls() { return Counter(1); }
  int ListjCalls() { return Counter(2); }

  test::TempDir dir;
  RunState s;
  ModelLibrary lib;
  test::RecordingHost host;

 private:
  int Counter(int k) {
    lib.ADFUN(1, 0, s.V.data(), s.WD.ref());
    return static_cast<int>(s.WD[1][k]);
  }
};

TEST_F(DerivativesTest, BondnGivesExactSlopesAndResiduals) {
  BONDN(s, lib, host);
  EXPECT_TRUE(host.log.empty());
  // g1 = z1^3 at z1 = 1: A = 3.01, B = 3.0025, extrapolated to 3.
  EXPECT_TRUE(Near(s.G[1][1], 3.0, 1e-13)) << s.G[1][1];
  for (int k = 2; k <= 5; ++k) EXPECT_EQ(s.G[1][k], 0) << k;
  EXPECT_EQ(s.G[1][6], 1);
  // g2 = 2 z2 - 3 z4 + 0.5 z5 + 7, linear: exact slopes.
  const double want[] = {0, 0, 2, 0, -3, 0.5};
  for (int k = 1; k <= 5; ++k) EXPECT_TRUE(Near(s.G[2][k], want[k], 1e-13)) << k;
  EXPECT_TRUE(Near(s.G[2][6], 2 * 0.3 - 3 * 2.0 + 0.5 * 0.7 + 7, 1e-15));
  // One base call and four per entry (every entry settles at the first pass).
  EXPECT_EQ(ListbCalls(), 2 * (1 + 4 * 5));
  // The base vector of the last condition stays in Q.
  const double base[] = {0, 1, 0.3, -0.5, 2, 0.7};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(DifferenceBase(s)[k], base[k]) << k;
}

TEST_F(DerivativesTest, JacobnTakesTheParameterOnlyFromZ) {
  SetRhsPoint();
  JACOBN(s, lib, host);
  EXPECT_TRUE(host.log.empty());
  // f1 = y1*y2 + p*x, parameter read from Z[3]: dp = x.
  EXPECT_TRUE(Near(s.O[1], 2 * 3 + 0.7 * 0.25, 1e-15));
  EXPECT_TRUE(Near(s.U[1][1], 3, 1e-13));
  EXPECT_TRUE(Near(s.U[1][2], 2, 1e-13));
  EXPECT_TRUE(Near(s.R[1], 0.25, 1e-13));
  // f2 = QMOD*y1 + x, parameter read from the QMOD argument: R = 0.
  EXPECT_TRUE(Near(s.O[2], 0.7 * 2 + 0.25, 1e-15));
  EXPECT_TRUE(Near(s.U[2][1], 0.7, 1e-13));
  EXPECT_EQ(s.U[2][2], 0);
  EXPECT_EQ(s.R[2], 0);
  // No derivative in x, although both depend on x.
  EXPECT_EQ(s.U[1][3], 0);
  EXPECT_EQ(s.U[2][3], 0);
  EXPECT_EQ(DifferenceBase(s)[3], s.QMOD);
  EXPECT_EQ(DifferenceBase(s)[1], 2);
  EXPECT_EQ(DifferenceBase(s)[2], 3);
  EXPECT_EQ(ListjCalls(), 2 * (1 + 4 * 3));
}

TEST_F(DerivativesTest, ModelCallsChooseAnalyticOrNumericalRoute) {
  s.BON = 0;
  EvaluateBoundary(s, lib, host);
  EXPECT_EQ(s.G[2][6], 206);  // BOND's mark
  s.BON = 1;
  EvaluateBoundary(s, lib, host);
  EXPECT_EQ(s.G[2][6], 2 * 0.3 - 3 * 2.0 + 0.5 * 0.7 + 7);

  SetRhsPoint();
  s.JAC = 0;
  EvaluateRhs(s, lib, host);
  EXPECT_EQ(s.O[1], 11);  // JACOB's marks
  EXPECT_EQ(s.R[2], 22);
  EXPECT_EQ(s.U[2][3], 23);
  EXPECT_EQ(ListjCalls(), 0);
  s.JAC = 1;
  EvaluateRhs(s, lib, host);
  EXPECT_TRUE(Near(s.O[1], 6.175, 1e-15));
  EXPECT_EQ(s.U[2][3], 0);
  EXPECT_EQ(ListjCalls(), 26);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(DerivativesTest, NoAgreementStopsAtHminWithOneMessage) {
  // EXD <= 0 never accepts: h halves from 0.1 seven times to 0.00078 <= HMIN,
  // so the first derivative costs 2 + 2*7 calls after the base call.
  for (double exd : {0.0, -1.0}) {
    SCOPED_TRACE(exd);
    Reset();
    s.EXD = exd;
    BONDN(s, lib, host);
    EXPECT_EQ(host.log, std::vector<std::string>{std::string("message: ") + msg::kBondnHmin});
    EXPECT_EQ(ListbCalls(), 1 + 16);
    EXPECT_EQ(s.G[1][6], 1);  // the residual came before the failure
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(s.G[1][k], kUntouched) << k;
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.G[2][k], kUntouched) << k;

    Reset();
    s.EXD = exd;
    SetRhsPoint();
    JACOBN(s, lib, host);
    EXPECT_EQ(host.log, std::vector<std::string>{std::string("message: ") + msg::kJacobnHmin});
    EXPECT_EQ(ListjCalls(), 1 + 16);
    EXPECT_EQ(s.O[1], 6.175);
    EXPECT_EQ(s.U[1][1], kUntouched);
    EXPECT_EQ(s.R[1], kUntouched);
    EXPECT_EQ(s.O[2], kUntouched);
    EXPECT_EQ(s.U[2][1], kUntouched);
  }
}

TEST_F(DerivativesTest, FirstPassRunsEvenWhenHdifIsAtHmin) {
  s.HDIF = s.HMIN = 0.001;
  // Bilinear right-hand sides agree at the first pass: full result.
  s.EXD = 1e-9;
  SetRhsPoint();
  JACOBN(s, lib, host);
  EXPECT_TRUE(host.log.empty());
  EXPECT_TRUE(Near(s.U[1][1], 3, 1e-10));
  EXPECT_TRUE(Near(s.R[1], 0.25, 1e-10));
  // The cube's estimates differ by 0.75 h^2 > EXD: failure after one pass.
  s.EXD = 1e-12;
  BONDN(s, lib, host);
  EXPECT_EQ(host.log, std::vector<std::string>{std::string("message: ") + msg::kBondnHmin});
  EXPECT_EQ(ListbCalls(), 1 + 4);
  EXPECT_EQ(s.G[1][1], kUntouched);
}

}  // namespace
}  // namespace bl
