// Cubic Hermite interpolation of the branch in the current parameter: end
// points, a linear branch, the midpoint example, and exact reproduction of a
// cubic branch at every node and component.
#include "core/hermite_interpolation.h"

#include <gtest/gtest.h>

#include "state/run_state.h"
#include "state/run_views.h"
#include "support/test_support.h"

namespace bl {
namespace {

constexpr int kNDIM = 2;
constexpr int kN5 = 3;

// A cubic y(s) = c0 + c1 s + c2 s^2 + c3 s^3 and its derivative.
struct Cubic {
  double c0, c1, c2, c3;
  double At(double s) const { return c0 + s * (c1 + s * (c2 + s * c3)); }
  double Slope(double s) const { return c1 + s * (2 * c2 + s * 3 * c3); }
};

class HermiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRunArrays(s, kNDIM, 1, /*NMAX=*/4, 4);
    s.NDEL = kN5 - 1;
    s.N5 = kN5;
  }

  // Lays the branch pieces for a step from s0 to s0 + ds: every node value
  // and QMOD follow their own cubic, and the new point's tangent block holds
  // the negative slope, as the final Newton pass leaves it.
  void LayBranch(double s0, double ds, const Cubic& (*pick)(int i, int j)) {
    s.DS = ds;
    for (int i = 1; i <= kN5; ++i) {
      for (int j = 1; j <= kNDIM; ++j) {
        const Cubic& y = pick(i, j);
        LastPointRow(s, i)[j] = y.At(s0);
        LastTangentRow(s, i)[j] = y.Slope(s0);
        s.V[i][j] = y.At(s0 + ds);
        TangentRow(s, i)[j] = -y.Slope(s0 + ds);
      }
    }
    const Cubic& q = pick(0, 0);
    s.QMODP = q.At(s0);
    s.DQP = q.Slope(s0);
    s.QMOD = q.At(s0 + ds);
    QmodTangent(s) = -q.Slope(s0 + ds);
  }

  RunState s;
};

// Different cubics per node and component (index 0, 0 is QMOD's).
const Cubic& Distinct(int i, int j) {
  static const Cubic table[kN5 + 1][kNDIM + 1] = {
      {{0.5, -1.0, 2.0, 0.75}, {}, {}},
      {{}, {1.0, 2.0, -3.0, 0.5}, {-2.0, 0.25, 1.5, -1.0}},
      {{}, {0.0, -1.5, 0.5, 2.0}, {3.0, 1.0, 0.0, -0.25}},
      {{}, {-1.0, 0.0, 4.0, -1.5}, {0.5, -0.5, -2.0, 1.0}},
  };
  return table[i][j];
}

TEST_F(HermiteTest, ReproducesACubicBranchAtEveryNode) {
  for (double ds : {0.4, -0.7}) {
    for (double t : {0.0, 0.3, 0.5, 0.85, 1.0}) {
      SCOPED_TRACE(testing::Message() << "ds " << ds << " t " << t);
      const double s0 = 0.2;
      LayBranch(s0, ds, Distinct);
      s.TINT = t;
      InterpolateOnStep(s);
      const double st = s0 + t * ds;
      for (int i = 1; i <= kN5; ++i) {
        for (int j = 1; j <= kNDIM; ++j) {
          EXPECT_TRUE(test::Near(PreviousPointRow(s, i)[j], Distinct(i, j).At(st), 1e-14))
              << i << "," << j;
          EXPECT_TRUE(test::Near(PreviousTangentRow(s, i)[j], Distinct(i, j).Slope(st), 1e-13))
              << i << "," << j;
        }
      }
      EXPECT_TRUE(test::Near(s.QMODPP, Distinct(0, 0).At(st), 1e-14));
      EXPECT_TRUE(test::Near(s.DQPP, Distinct(0, 0).Slope(st), 1e-13));
    }
  }
}

TEST_F(HermiteTest, EndsGiveTheStoredPointsExactly) {
  LayBranch(0.2, 0.4, Distinct);
  s.TINT = 0;
  InterpolateOnStep(s);
  for (int i = 1; i <= kN5; ++i) {
    for (int j = 1; j <= kNDIM; ++j) {
      EXPECT_EQ(PreviousPointRow(s, i)[j], LastPointRow(s, i)[j]);
      EXPECT_EQ(PreviousTangentRow(s, i)[j], LastTangentRow(s, i)[j]);
    }
  }
  EXPECT_EQ(s.QMODPP, s.QMODP);
  EXPECT_EQ(s.DQPP, s.DQP);

  s.TINT = 1;
  InterpolateOnStep(s);
  for (int i = 1; i <= kN5; ++i) {
    for (int j = 1; j <= kNDIM; ++j) {
      EXPECT_EQ(PreviousPointRow(s, i)[j], s.V[i][j]);
      EXPECT_EQ(PreviousTangentRow(s, i)[j], -TangentRow(s, i)[j]);
    }
  }
  EXPECT_EQ(s.QMODPP, s.QMOD);
  EXPECT_EQ(s.DQPP, -QmodTangent(s));
}

TEST_F(HermiteTest, LinearBranchStaysLinear) {
  static const Cubic line{1.5, -2.0, 0, 0};
  LayBranch(0.0, 0.5, [](int, int) -> const Cubic& { return line; });
  for (double t : {0.25, 0.6}) {
    s.TINT = t;
    InterpolateOnStep(s);
    for (int i = 1; i <= kN5; ++i) {
      EXPECT_TRUE(test::Near(PreviousPointRow(s, i)[1], 1.5 - 2.0 * 0.5 * t, 1e-15));
      EXPECT_TRUE(test::Near(PreviousTangentRow(s, i)[2], -2.0, 1e-15));
    }
    EXPECT_TRUE(test::Near(s.DQPP, -2.0, 1e-15));
  }
}

TEST_F(HermiteTest, MidpointOfAFlatStartAndEnd) {
  // y0 = 0, y1 = 1, both slopes 0, step 1: value 1/2, slope 3/2 at t = 1/2.
  static const Cubic smooth_step{0, 0, 3, -2};
  LayBranch(0.0, 1.0, [](int, int) -> const Cubic& { return smooth_step; });
  ASSERT_EQ(LastPointRow(s, 1)[1], 0);
  ASSERT_EQ(s.V[1][1], 1);
  ASSERT_EQ(TangentRow(s, 1)[1], 0);
  s.TINT = 0.5;
  InterpolateOnStep(s);
  EXPECT_EQ(PreviousPointRow(s, 2)[2], 0.5);
  EXPECT_EQ(PreviousTangentRow(s, 2)[2], 1.5);
  EXPECT_EQ(s.QMODPP, 0.5);
  EXPECT_EQ(s.DQPP, 1.5);
}

}  // namespace
}  // namespace bl
