// Step size and current-parameter control on hand-made run states: the
// choice of the current parameter and its tie rules, the bookkeeping at start
// and later points with the restart test, the predictors and the halving
// thresholds.
#include "core/step_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/error.h"
#include "state/run_state.h"
#include "state/run_views.h"

namespace bl {
namespace {

// NDIM = 2, NDEL = 2 (N5 = 3), QMOD current, default-like parameters.
void MakeState(RunState& s) {
  AllocateRunArrays(s, 2, 1, 4, 10);
  s.NDEL = 2;
  s.N5 = 3;
  s.IIND = 4;
  s.JIND = 0;
  s.YS[1] = 1;
  s.YS[2] = 1;
  s.QMODS = 1;
  s.HV[1] = 0.1;
  s.HV[2] = 0.2;
  s.HMOD = 0.05;
  s.QSTEP = 0.025;
  s.DIREC = 1;
  s.ACCEL = 1.2;
  s.EMAX = 2;
  s.EMIN = 1e-5;
  s.NSTEP = 3;
  s.EX0 = 1e-4;
}

// Raw tangent of the final pass: t[i][j] for nodes 1..3, components 1..2, and tQ.
void SetRawTangent(RunState& s, const std::vector<std::vector<double>>& t, double tQ) {
  for (int i = 1; i <= s.N5; ++i) {
    for (int j = 1; j <= s.NDIM; ++j) TangentRow(s, i)[j] = t[i - 1][j - 1];
  }
  QmodTangent(s) = tQ;
}

struct ChoiceCase {
  const char* name;
  int IPAR;
  double YS2, QMODS;
  std::vector<std::vector<double>> t;  // raw tangent (before negation)
  double tQ;
  int IIND, JIND;  // expected choice; IIND 4 = NDEL+2 with JIND 0 names QMOD
};

TEST(ChooseCurrentParameter, FollowsIparAndTieRules) {
  const std::vector<ChoiceCase> cases = {
      {"IPAR = N1 takes QMOD whatever the tangent", 3, 1, 1, {{9, 9}, {9, 9}, {9, 9}}, 0.5, 4, 0},
      {"IPAR = 2: largest |t[i][2]|, the later node wins a tie",
       2,
       1,
       1,
       {{0, -3}, {7, 1}, {0, 3}},
       50,
       3,
       2},
      {"IPAR = 1: QMOD never chosen", 1, 1, 1, {{0.5, 0}, {-2, 0}, {1, 0}}, 100, 2, 1},
      {"free: the scale YS divides", 0, 10, 1, {{0.8, 0}, {0, 5}, {0, 0}}, 0.1, 1, 1},
      {"free: a later pair wins a scaled tie", 0, 2, 1, {{0, 4}, {0, 0}, {2, 0}}, 0.1, 3, 1},
      {"IPAR = 0: QMOD when |tQ|/QMODS equals the largest value",
       0,
       1,
       4,
       {{0, 0}, {-2, 0}, {0, 0}},
       8,
       4,
       0},
      {"IPAR = 0: node value when it is larger", 0, 1, 4, {{0, 0}, {-2.5, 0}, {0, 0}}, 8, 2, 1},
      {"IPAR > N1: node values only", 5, 1, 1, {{0, 0}, {0, 0.5}, {0, 0}}, 100, 2, 2},
      {"IPAR < 0: free choice with QMOD", -1, 1, 1, {{0.5, 0}, {0, 0}, {0, 0}}, 1, 4, 0},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunState s;
    MakeState(s);
    s.IPAR = c.IPAR;
    s.YS[2] = c.YS2;
    s.QMODS = c.QMODS;
    SetRawTangent(s, c.t, c.tQ);
    FinishTangentAndChooseParameter(s);
    EXPECT_EQ(s.IIND, c.IIND);
    EXPECT_EQ(s.JIND, c.JIND);
    // The tangent is negated and scaled to 1 at the chosen entry; the signs cancel.
    const double chosen = c.JIND == 0 ? c.tQ : c.t[c.IIND - 1][c.JIND - 1];
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 2; ++j) EXPECT_EQ(TangentRow(s, i)[j], c.t[i - 1][j - 1] / chosen);
    }
    EXPECT_EQ(QmodTangent(s), c.tQ / chosen);
  }
}

TEST(ChooseCurrentParameter, ZeroChosenEntryIsAFloatingPointError) {
  RunState s;
  MakeState(s);
  s.IPAR = 3;  // QMOD, whose tangent entry is 0
  SetRawTangent(s, {{1, 0}, {0, 0}, {0, 0}}, 0);
  try {
    FinishTangentAndChooseParameter(s);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
}

// A normalised tangent (what FinishTangentAndChooseParameter leaves).
void SetTangent(RunState& s, double node_value, double tQ) {
  for (int i = 1; i <= s.N5; ++i) {
    for (int j = 1; j <= s.NDIM; ++j) TangentRow(s, i)[j] = node_value * i + j;
  }
  QmodTangent(s) = tQ;
}

TEST(StepBookkeeping, StartPointTakesTheStandardStepInDirec) {
  struct Case {
    const char* name;
    int JIND, IIND0, JIND0;
    double DIREC, tQ;
    int KADAP;
    double H7, H5;  // expected
  };
  // Tangent entries t[i][j] = 0.5*i + j (all positive).
  const std::vector<Case> cases = {
      {"QMOD current, reference QMOD, same sign", 0, 4, 0, 1, 2, 0, 0.025, 0.05},
      {"QMOD current, reference QMOD, DIREC -1 turns H7", 0, 4, 0, -1, 2, 0, -0.025, 0.05},
      {"QMOD current, tQ negative turns H7", 0, 4, 0, 1, -2, 0, -0.025, 0.05},
      {"node current: HV[JIND] for both", 2, 4, 0, 1, 2, 0, 0.2, 0.2},
      {"node reference with positive entry", 1, 2, 1, -1, 2, 0, -0.1, 0.1},
      {"restart point keeps H7 and H5", 1, 4, 0, 1, 2, 3, 7, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState s;
    MakeState(s);
    s.i1 = 0;
    s.JIND = c.JIND;
    s.IIND = c.JIND == 0 ? 4 : 2;
    s.IIND0 = c.IIND0;
    s.JIND0 = c.JIND0;
    s.DIREC = c.DIREC;
    s.KADAP = c.KADAP;
    s.H7 = 7;
    s.H5 = 9;
    s.QMOD = 0.75;
    SetTangent(s, 0.5, c.tQ);
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 2; ++j) s.V[i][j] = 10 * i + j;
    }
    EXPECT_EQ(StepBookkeeping(s), Bookkeeping::kGoOn);
    EXPECT_EQ(s.H7, c.H7);
    EXPECT_EQ(s.H5, c.H5);
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 2; ++j) {
        EXPECT_EQ(LastPointRow(s, i)[j], 10 * i + j);
        EXPECT_EQ(LastTangentRow(s, i)[j], 0.5 * i + j);
      }
    }
    EXPECT_EQ(s.QMODP, 0.75);
    EXPECT_EQ(s.DQP, c.tQ);
  }
}

// A later point: the newer slot holds the last accepted point, V the new one.
void MakeLaterPoint(RunState& s) {
  MakeState(s);
  s.i1 = 1;
  s.QMODP = 1.0;
  s.DQP = 4.0;
  s.QMOD = 1.5;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 2; ++j) {
      LastPointRow(s, i)[j] = i + 0.1 * j;
      LastTangentRow(s, i)[j] = 2.0 * i + j;
      s.V[i][j] = i + 0.1 * j + 0.25;
    }
  }
  SetTangent(s, 1.0, 3.0);
}

TEST(StepBookkeeping, LaterPointShiftsTheHistoryScaledToTheNewParameter) {
  RunState s;
  MakeLaterPoint(s);
  s.IIND = 2;
  s.JIND = 1;   // new current parameter V[2][1]: its stored tangent is 2*2+1 = 5
  s.EMAX = 10;  // no limit on the next step here
  EXPECT_EQ(StepBookkeeping(s), Bookkeeping::kGoOn);
  EXPECT_EQ(s.TSCAL, 5.0);
  EXPECT_EQ(s.H5, 0.1);
  EXPECT_EQ(s.HLAST, s.V[2][1] - (2 + 0.1));
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 2; ++j) {
      EXPECT_EQ(PreviousPointRow(s, i)[j], i + 0.1 * j);
      EXPECT_EQ(PreviousTangentRow(s, i)[j], (2.0 * i + j) / 5.0);
      EXPECT_EQ(LastPointRow(s, i)[j], i + 0.1 * j + 0.25);
      EXPECT_EQ(LastTangentRow(s, i)[j], 1.0 * i + j);
    }
  }
  EXPECT_EQ(s.QMODPP, 1.0);
  EXPECT_EQ(s.DQPP, 4.0 / 5.0);
  EXPECT_EQ(s.QMODP, 1.5);
  EXPECT_EQ(s.DQP, 3.0);
  EXPECT_EQ(s.H7, 1.2 * s.HLAST);
}

TEST(StepBookkeeping, NextStepIsAccelLimitedByEmax) {
  struct Case {
    double QMOD;  // QMODP = 1, QMOD current, H5 = HMOD = 0.05, EMAX*H5 = 0.1
    double H7;
  };
  const std::vector<Case> cases = {
      {1.05, 1.2 * (1.05 - 1.0)},  // 0.06 below the limit
      {1.5, 2 * 0.05},             // capped, sign of HLAST +
      {0.5, -1 * 2.0 * 0.05},      // capped, sign of HLAST -
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.QMOD);
    RunState s;
    MakeLaterPoint(s);
    s.QMOD = c.QMOD;
    StepBookkeeping(s);
    EXPECT_EQ(s.H7, c.H7);
    EXPECT_LE(std::fabs(s.H7), 0.1);
  }
}

TEST(StepBookkeeping, RestartTestChoosesTheReferenceAtTheGridEnds) {
  struct Case {
    const char* name;
    int i1;
    double t_end_value;  // every end-node tangent entry (rows 1 and N5)
    double t_mid;        // the interior node's entries (never looked at)
    double tQ;
    double EX0;
    Bookkeeping result;
    int IIND0, JIND0;
    double DIREC;
  };
  const std::vector<Case> cases = {
      {"below NSTEP: no test", 2, 5, 0, 1, 1e-4, Bookkeeping::kGoOn, 7, 7, 0.5},
      {"tie at the ends: last entry of node N5", 3, -0.5, 99, 0.25, 1e-4, Bookkeeping::kRestart, 3,
       2, -1},
      {"QMOD when |DQP| is at least as large", 3, 0.5, 99, -0.5, 1e-4, Bookkeeping::kRestart, 4, 0,
       -1},
      {"below EX0: no restart, reference kept", 3, 1e-5, 99, 0, 1e-4, Bookkeeping::kGoOn, 3, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState s;
    MakeLaterPoint(s);  // QMOD current, HLAST = 0.5 > 0, H7 > 0 afterwards
    s.i1 = c.i1;
    s.EX0 = c.EX0;
    s.IIND0 = 7;
    s.JIND0 = 7;
    s.DIREC = 0.5;
    for (int j = 1; j <= 2; ++j) {
      TangentRow(s, 1)[j] = c.t_end_value;
      TangentRow(s, 2)[j] = c.t_mid;
      TangentRow(s, 3)[j] = c.t_end_value;
    }
    QmodTangent(s) = c.tQ;
    EXPECT_EQ(StepBookkeeping(s), c.result);
    EXPECT_EQ(s.IIND0, c.IIND0);
    EXPECT_EQ(s.JIND0, c.JIND0);
    EXPECT_EQ(s.DIREC, c.DIREC);
  }
}

// A cubic branch y(s) = y1 + m1*s + c2*s^2 + c3*s^3 around the newer point
// (s = 0), with the older point at s = -HLAST: the cubic predictor is exact.
double Cubic(double y1, double m1, double c2, double c3, double x) {
  return y1 + m1 * x + c2 * x * x + c3 * x * x * x;
}
double CubicSlope(double m1, double c2, double c3, double x) {
  return m1 + 2 * c2 * x + 3 * c3 * x * x;
}

TEST(Predict, CubicIsExactOnACubicBranch) {
  RunState s;
  MakeState(s);
  s.i1 = 3;
  s.HLAST = 0.3;
  s.H7 = -0.45;  // extrapolates backwards as well
  s.ITER = 5;
  const double h = s.HLAST;
  auto coef = [](int i, int j, int k) { return 0.1 * (i + 2 * j + k) - 0.4; };
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 2; ++j) {
      const double y1 = coef(i, j, 0), m1 = coef(i, j, 1), c2 = coef(i, j, 2), c3 = coef(i, j, 3);
      LastPointRow(s, i)[j] = y1;
      LastTangentRow(s, i)[j] = m1;
      PreviousPointRow(s, i)[j] = Cubic(y1, m1, c2, c3, -h);
      PreviousTangentRow(s, i)[j] = CubicSlope(m1, c2, c3, -h);
    }
  }
  s.QMODP = 2;
  s.DQP = -1;
  s.QMODPP = Cubic(2, -1, 0.5, 0.25, -h);
  s.DQPP = CubicSlope(-1, 0.5, 0.25, -h);
  Predict(s);
  EXPECT_EQ(s.ITER, 0);
  EXPECT_EQ(s.THETA, -0.45 / 0.3);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 2; ++j) {
      const double want = Cubic(coef(i, j, 0), coef(i, j, 1), coef(i, j, 2), coef(i, j, 3), -0.45);
      EXPECT_NEAR(s.V[i][j], want, 1e-13) << i << "," << j;
    }
  }
  EXPECT_NEAR(s.QMOD, Cubic(2, -1, 0.5, 0.25, -0.45), 1e-13);
}

TEST(Predict, EulerAfterOneStoredPoint) {
  RunState s;
  MakeLaterPoint(s);
  s.i1 = 1;
  s.H7 = 0.125;
  Predict(s);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(s.V[i][j], 0.125 * (2.0 * i + j) + (i + 0.1 * j));
  }
  EXPECT_EQ(s.QMOD, 0.125 * 4.0 + 1.0);
}

TEST(Predict, CubicWithZeroLastStepIsAFloatingPointError) {
  RunState s;
  MakeLaterPoint(s);
  s.i1 = 2;
  s.HLAST = 0;
  s.H7 = 0.1;
  EXPECT_THROW(Predict(s), Error);
}

TEST(Halving, ThresholdsOfFailureAndRejection) {
  struct Case {
    double H7;  // EMIN*H5 = 0.25
    Halving failed, rejected;
  };
  const std::vector<Case> cases = {
      {1.0, Halving::kPredicted, Halving::kPredicted},
      {0.5, Halving::kPredicted, Halving::kStepTooSmall},  // |H7|/2 equals EMIN*H5
      {-0.5, Halving::kPredicted, Halving::kStepTooSmall},
      {0.4, Halving::kStepTooSmall, Halving::kStepTooSmall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.H7);
    for (int rejection = 0; rejection < 2; ++rejection) {
      RunState s;
      MakeLaterPoint(s);
      s.EMIN = 0.25;
      s.H5 = 1;
      s.H7 = c.H7;
      s.KPASS = 2;
      const double qmod_before = s.QMOD;
      const Halving h = rejection ? HalveAfterRejection(s) : HalveAfterFailure(s);
      EXPECT_EQ(h, rejection ? c.rejected : c.failed);
      EXPECT_EQ(s.H7, c.H7 / 2);
      EXPECT_EQ(s.KPASS, 2);
      // A new prediction from the same stored point (Euler, i1 = 1), or nothing.
      EXPECT_EQ(s.QMOD, h == Halving::kPredicted ? c.H7 / 2 * 4.0 + 1.0 : qmod_before);
    }
  }
}

TEST(Halving, StartPointHasNoStepToHalve) {
  RunState s;
  MakeLaterPoint(s);
  s.i1 = 0;
  s.H7 = 0;
  s.H5 = 0;
  EXPECT_EQ(HalveAfterFailure(s), Halving::kAtStartPoint);
  EXPECT_EQ(HalveAfterRejection(s), Halving::kAtStartPoint);
  EXPECT_EQ(s.H7, 0);
}

}  // namespace
}  // namespace bl
