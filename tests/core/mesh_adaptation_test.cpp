// Mesh adaptation through a compiled model whose right-hand sides make the
// error indicator known: proportional to the interval length (the grid
// becomes uniform), growing with x, or set directly by the values of the
// second component. Grids built from binary fractions keep the arithmetic
// exact where the tests compare exactly.
#include "core/mesh_adaptation.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <vector>

#include "common/error.h"
#include "model/model_library.h"
#include "state/run_state.h"
#include "state/run_views.h"
#include "support/test_support.h"

namespace bl {
namespace {

using test::Near;
using Grid = std::vector<double>;

// Right-hand-side modes of the fixture model (see kern_mesh.dpr).
enum Mode { kLengthIndicator = 3, kGrowingIndicator = 4, kChainRule = 5, kSetByY2 = 6 };

class MeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InstallFixtureModel("kern_mesh", dir.path() / "kern_mesh");
    ASSERT_TRUE(LoadModelLibrary(lib, "kern_mesh", (dir.path() / "kern_mesh").string(), host));
  }

  // A fresh run state on `grid` with room for nmax intervals; V[.][2] = y2
  // when given, otherwise x^3 (the exact solution for the modes with
  // f2 = 3x^2). V[.][1] = x^4/4. Current parameter: node 1, component 1.
  void Prepare(Mode mode, const Grid& grid, int nmax = 10, const Grid& y2 = {}) {
    s = RunState();
    AllocateRunArrays(s, /*NDIM=*/2, /*NPAR=*/1, nmax, /*NBIF=*/4);
    s.SPar[1] = mode;
    lib.RENAM(s.SPar.data());
    s.NDEL = static_cast<int>(grid.size()) - 1;
    s.N5 = s.NDEL + 1;
    for (int I = 1; I <= s.N5; ++I) {
      const double x = grid[I - 1];
      s.D[I] = x;
      s.V[I][1] = x * x * x * x / 4;
      s.V[I][2] = y2.empty() ? x * x * x : y2[I - 1];
    }
    s.NCOM = 1;
    s.DMAX = 100;
    s.JAC = 0;
    s.IIND = 1;
    s.JIND = 1;
    for (int j = 1; j <= 2; ++j) {
      s.HL[j] = -1e9;
      s.HR[j] = 1e9;
    }
  }

  Grid Nodes() const {
    Grid g;
    for (int I = 1; I <= s.N5; ++I) g.push_back(s.D[I]);
    return g;
  }

  void ExpectGrid(const Grid& want, double tol) {
    ASSERT_EQ(s.NDEL, static_cast<int>(want.size()) - 1);
    ASSERT_EQ(s.N5, s.NDEL + 1);
    for (int I = 1; I <= s.N5; ++I)
      EXPECT_TRUE(Near(s.D[I], want[I - 1], tol)) << "D[" << I << "] = " << s.D[I];
  }

  test::TempDir dir;
  ModelLibrary lib;
  test::RecordingHost host;
  RunState s;
};

TEST_F(MeshTest, IndicatorProportionalToLengthGivesUniformGrid) {
  // f1 = x^3: w = (6 h^4)^(1/4) on every interval, so equal shares of S are
  // equal lengths. A uniform grid stays (each new node at t = 1 of its old
  // interval); an uneven one becomes uniform. y2 = x^3 has slopes 3x^2, and
  // cubic Hermite interpolation reproduces it exactly at the new nodes.
  for (const Grid& start : {Grid{0, 0.25, 0.5, 0.75, 1}, Grid{0, 0.1, 0.15, 0.6, 1}}) {
    SCOPED_TRACE(start[1]);
    Prepare(kLengthIndicator, start);
    AdaptMesh(s, lib, host);
    ExpectGrid({0, 0.25, 0.5, 0.75, 1}, 1e-14);
    for (int I = 1; I <= s.N5; ++I) {
      const double x = s.D[I];
      EXPECT_TRUE(Near(s.V[I][2], x * x * x, 1e-14)) << I;
    }
    EXPECT_EQ(s.V[1][1], 0);  // ends keep their values
    EXPECT_EQ(s.V[5][1], 0.25);
  }
  EXPECT_TRUE(host.log.empty());
}

TEST_F(MeshTest, ChainRuleTermAndNumericalJacobianGiveTheSameGrid) {
  // Mode 4 gives y1'' through df/dx, mode 5 through df/dy * f: both 4x^3.
  const Grid start{0, 1.0 / 6, 2.0 / 6, 0.5, 4.0 / 6, 5.0 / 6, 1};
  Grid y2;
  for (double x : start) y2.push_back(x * x * x * x);
  Prepare(kGrowingIndicator, start);
  AdaptMesh(s, lib, host);
  const Grid direct = Nodes();
  // The indicator grows with x: nodes gather towards the right end.
  EXPECT_GT(direct[1] - direct[0], 1.5 * (direct[6] - direct[5]));

  Prepare(kChainRule, start, 10, y2);
  AdaptMesh(s, lib, host);
  ExpectGrid(direct, 1e-15);

  Prepare(kChainRule, start, 10, y2);
  s.JAC = 1;
  s.HDIF = 0.1;
  s.EXD = 1e-6;
  s.HMIN = 0.001;
  AdaptMesh(s, lib, host);
  ExpectGrid(direct, 1e-12);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(MeshTest, RedistributionKnownAnswerAndRepointing) {
  // f1 = y2, f2 = 0: w_I^4 = 12 h_I |y2_I - y2_(I+1)|. On the grid
  // 0, 1/2, 3/4, 1 the steps of y2 (216, 27/16, 27/16) give w = 6, 3/2, 3/2,
  // so S = 0, 2/3, 5/6, 1 and the new interior nodes are 1/4 (t = 1/2 in the
  // first interval) and 1/2 (t = 1, the old second node).
  const Grid y2{0, 216, 217.6875, 219.375};
  struct Case {
    int iind, want;
  } cases[] = {{1, 1}, {2, 3}, {3, 3} /* 3/4 is the midpoint of [1/2, 1]: left node */, {4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iind);
    Prepare(kSetByY2, {0, 0.5, 0.75, 1}, 10, y2);
    for (int I = 1; I <= 4; ++I) s.V[I][1] = I;
    s.IIND = c.iind;
    AdaptMesh(s, lib, host);
    ExpectGrid({0, 0.25, 0.5, 1}, 0);
    EXPECT_EQ(s.IIND, c.want);
    // Zero end slopes: the midpoint value is the mean.
    EXPECT_EQ(s.V[2][2], 108);
    EXPECT_EQ(s.V[3][2], 216);
    EXPECT_EQ(s.V[4][2], 219.375);
    // Values 1, 2 with slopes 0, 216 over h = 1/2: mean + h*(s0 - s1)/8.
    EXPECT_EQ(s.V[2][1], 1.5 + 0.5 * (0 - 216) / 8);
    EXPECT_EQ(s.V[3][1], 2);
    // DD and Q are left at the last new node.
    EXPECT_EQ(s.DD, 0.5);
    EXPECT_EQ(RhsPoint(s)[1], 2);
    EXPECT_EQ(RhsPoint(s)[2], 216);
  }
}

TEST_F(MeshTest, NewNodesShareAnIntervalAndSkipFlatStretches) {
  // h = 1/4 everywhere and steps of y2 of 27, 0, 0, 27: w^4 = 3*27 gives
  // w = 3, 0, 0, 3 and S = 0, 1/2, 1/2, 1/2, 1. Nodes 1/4 and 1/2 of S both lie
  // in the first interval (t = 1/2 and t = 1: the first interval that holds
  // 1/2 wins, not the flat ones after it, where t would be 1/2 and x 3/8);
  // 3/4 lies in the last (t = 1/2).
  Prepare(kSetByY2, {0, 0.25, 0.5, 0.75, 1}, 10, {0, 27, 27, 27, 54});
  AdaptMesh(s, lib, host);
  ExpectGrid({0, 0.125, 0.25, 0.875, 1}, 0);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(MeshTest, ValuesOutsideTheRestrictionsAreClipped) {
  Prepare(kSetByY2, {0, 0.5, 0.75, 1}, 10, {0, 216, 217.6875, 219.375});
  for (int I = 1; I <= 4; ++I) s.V[I][1] = I;
  s.HL[1] = -10;  // the new node's value -12 lies below
  s.HR[2] = 217;  // the right end's 219.375 lies above
  s.HL[2] = 0;    // node 1's 0 lies on the bound
  AdaptMesh(s, lib, host);
  EXPECT_EQ(s.V[2][1], -10);
  EXPECT_EQ(s.V[3][1], 2);
  EXPECT_EQ(s.V[4][2], 217);
  EXPECT_EQ(s.V[3][2], 216);
  EXPECT_EQ(s.V[1][2], 0);
}

TEST_F(MeshTest, LongIntervalsAreSubdividedWithinCapacity) {
  // On 0, 1/2, 1 the length indicator keeps the grid exactly; then intervals
  // of length >= DMAX get trunc(h/DMAX) nodes at equal spacing.
  struct Case {
    int nmax;
    double dmax;
    Grid want;
  } cases[] = {
      {10, 0.6, {0, 0.5, 1}},                                  // nothing is long
      {10, 0.5, {0, 0.25, 0.5, 0.75, 1}},                      // h = DMAX counts as long
      {10, 0.2, {0, 1. / 6, 2. / 6, 0.5, 4. / 6, 5. / 6, 1}},  // h = 2.5 DMAX: thirds
      {5, 0.2, {0, 1. / 6, 2. / 6, 0.5, 1}},                   // room for the first only
      {3, 0.2, {0, 0.5, 1}},                                   // room for none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "NMAX " << c.nmax << " DMAX " << c.dmax);
    Prepare(kLengthIndicator, {0, 0.5, 1}, c.nmax);
    s.DMAX = c.dmax;
    s.JIND = 0;  // QMOD current
    s.IIND = s.NDEL + 2;
    AdaptMesh(s, lib, host);
    ExpectGrid(c.want, 1e-15);
    EXPECT_EQ(s.IIND, s.NDEL + 2);
    // Hermite subdivision with the slopes 3x^2 reproduces x^3.
    for (int I = 1; I <= s.N5; ++I) {
      const double x = s.D[I];
      EXPECT_TRUE(Near(s.V[I][2], x * x * x, 1e-15)) << I;
    }
  }
}

TEST_F(MeshTest, SubdivisionStopsAtTheFirstIntervalThatDoesNotFit) {
  // Redistribution turns 0, 1/4, 1/2, 1 into about 0, 1/2, 3/4, 1; with
  // DMAX = 0.2 the intervals ask for 2, 1 and 1 new nodes. Without room for
  // the first two, the later ones are not subdivided either.
  const Grid y2{0, 1.6875, 3.375, 219.375};
  struct Case {
    int nmax, ndel;
  } cases[] = {{4, 3}, {5, 5}, {6, 6}, {7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nmax);
    Prepare(kSetByY2, {0, 0.25, 0.5, 1}, c.nmax, y2);
    s.DMAX = 0.2;
    AdaptMesh(s, lib, host);
    EXPECT_EQ(s.NDEL, c.ndel);
    EXPECT_EQ(s.N5, c.ndel + 1);
    EXPECT_EQ(s.D[1], 0);
    EXPECT_EQ(s.D[s.N5], 1);
    EXPECT_TRUE(Near(s.D[s.N5 - 1], c.ndel == 7 ? 0.875 : 0.75, 1e-15));
  }
}

TEST_F(MeshTest, NegligibleIndicatorChangesNothing) {
  // y2 constant: the indicator on y1 is 0, below 1e-10. No redistribution,
  // no subdivision (DMAX small), no re-pointing, no clipping.
  Prepare(kSetByY2, {0, 0.3, 1}, 10, {2, 2, 2});
  s.DMAX = 0.01;
  s.IIND = 2;
  s.JIND = 2;
  s.HR[1] = 0;  // V[.][1] = x^4/4 would be clipped
  const double v31 = s.V[3][1];
  AdaptMesh(s, lib, host);
  ExpectGrid({0, 0.3, 1}, 0);
  EXPECT_EQ(s.IIND, 2);
  EXPECT_EQ(s.V[3][1], v31);
}

TEST_F(MeshTest, FloatingPointFlagsAreClearedOnEntryAndCheckedOnExit) {
  Prepare(kLengthIndicator, {0, 0.5, 1});
  std::feraiseexcept(FE_DIVBYZERO);  // left over from earlier work
  EXPECT_NO_THROW(AdaptMesh(s, lib, host));

  Prepare(kSetByY2, {0, 0.5, 1}, 10, {-1e308, 1e308, 1e308});
  EXPECT_THROW(AdaptMesh(s, lib, host), Error);
}

}  // namespace
}  // namespace bl
