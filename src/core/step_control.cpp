#include "core/step_control.h"

#include <cmath>

#include "common/fp_check.h"
#include "state/run_state.h"
#include "state/run_views.h"

namespace bl {

namespace {

inline bool QmodIsCurrent(const RunState& s) { return s.JIND == 0; }

// Why: the current parameter is the value that changes fastest along the
// branch (tangent entry scaled by YS, or QMODS for QMOD), so that it keeps
// changing monotonically where others turn back (a fold in QMOD is passed
// with a node value current). T receives its tangent entry.
void ChooseCurrentParameter(RunState& s, double& T) {
  const int N5 = s.N5;
  const int NDIM = s.NDIM;
  double& tQ = QmodTangent(s);
  if (s.IPAR == s.N1) {
    s.IIND = s.NDEL + 2;
    s.JIND = 0;
    T = tQ;
    return;
  }
  if (s.IPAR >= 1 && s.IPAR <= NDIM) {
    const int j = s.IPAR;
    double best = 0;
    int best_i = 1;
    for (int i = 1; i <= N5; ++i) {
      const double a = std::fabs(TangentRow(s, i)[j]);
      if (a >= best) {
        best = a;
        best_i = i;
      }
    }
    s.IIND = best_i;
    s.JIND = j;
    T = TangentRow(s, best_i)[j];
    return;
  }
  // Free choice among the node values, scaled by YS.
  double best = 0;
  int best_i = 1, best_j = 1;
  for (int i = 1; i <= N5; ++i) {
    const double* t = TangentRow(s, i);
    for (int j = 1; j <= NDIM; ++j) {
      const double a = std::fabs(t[j]) / s.YS[j];
      if (a >= best) {
        best = a;
        best_i = i;
        best_j = j;
      }
    }
  }
  if (s.IPAR <= 0 && std::fabs(tQ) / s.QMODS >= best) {
    s.IIND = s.NDEL + 2;
    s.JIND = 0;
    T = tQ;
    return;
  }
  s.IIND = best_i;
  s.JIND = best_j;
  T = TangentRow(s, best_i)[best_j];
}

// The tangent as back substitution leaves it is -dV/dP for the old current
// parameter P. Its entry at the new current parameter is the rate at which
// that parameter moves along the branch, so it is the divisor T that makes
// the tangent a derivative with respect to the new parameter (1 there).
void BookkeepingAtStartPoint(RunState& s) {
  const int N5 = s.N5;
  const int NDIM = s.NDIM;
  const double tQ = QmodTangent(s);
  // Why: a start point has no last step; the first one is the standard step
  // of the new current parameter. A restart point keeps the step it had.
  if (s.KADAP != s.NSTEP) {
    if (QmodIsCurrent(s)) {
      s.H7 = s.QSTEP;
      s.H5 = s.HMOD;
    } else {
      s.H7 = s.HV[s.JIND];
      s.H5 = s.HV[s.JIND];
    }
  }
  // Why: the reference component changes by (its tangent entry) * H7 over
  // the step; the step is turned when that change has the wrong sign, so the
  // run goes the way DIREC asks.
  const double r = s.JIND0 != 0 ? TangentRow(s, s.IIND0)[s.JIND0] * s.H7 : tQ * s.H7;
  if (SignOf(r) != s.DIREC) s.H7 = -s.H7;
  for (int i = 1; i <= N5; ++i) {
    const double* t = TangentRow(s, i);
    const double* v = s.V[i];
    double* vp = LastPointRow(s, i);
    double* tp = LastTangentRow(s, i);
    for (int j = 1; j <= NDIM; ++j) {
      vp[j] = v[j];
      tp[j] = t[j];
    }
  }
  s.QMODP = s.QMOD;
  s.DQP = tQ;
}

// Moves the last accepted point to the older history slot and stores this
// one in the newer slot. The stored tangent is a derivative with respect to
// the current parameter of its own step; TSCAL, its entry at the new current
// parameter, is that parameter's rate there, so dividing by TSCAL turns it
// into a derivative with respect to the new parameter (chain rule), the same
// parameter as this point's tangent: the cubic predictor needs both slopes
// in one parameter.
void ShiftHistory(RunState& s) {
  const int N5 = s.N5;
  const int NDIM = s.NDIM;
  for (int i = 1; i <= N5; ++i) {
    const double* t = TangentRow(s, i);
    const double* v = s.V[i];
    double* vp0 = PreviousPointRow(s, i);
    double* tp0 = PreviousTangentRow(s, i);
    double* vp1 = LastPointRow(s, i);
    double* tp1 = LastTangentRow(s, i);
    for (int j = 1; j <= NDIM; ++j) {
      vp0[j] = vp1[j];
      tp0[j] = tp1[j] / s.TSCAL;
      vp1[j] = v[j];
      tp1[j] = t[j];
    }
  }
  s.QMODPP = s.QMODP;
  s.DQPP = s.DQP / s.TSCAL;
  s.QMODP = s.QMOD;
  s.DQP = QmodTangent(s);
}

// Restart test at the grid ends: the largest tangent entry at nodes 1 and N5
// (or QMOD's) becomes the reference component. Why: a tangent entry of at
// least EX0 means that value moves EX0 times faster than the current
// parameter, so the branch has turned towards it and the continuation starts
// afresh (new start step, mesh adaptation) from this point.
Bookkeeping RestartTest(RunState& s) {
  const int N5 = s.N5;
  const int NDIM = s.NDIM;
  double largest = 0;
  const int ends[2] = {1, N5};
  for (int i : ends) {
    const double* tp = LastTangentRow(s, i);
    for (int j = 1; j <= NDIM; ++j) {
      const double a = std::fabs(tp[j]);
      if (a >= largest) {
        largest = a;
        s.IIND0 = i;
        s.JIND0 = j;
      }
    }
  }
  // Why: the sign with which the reference moves over the next step, so
  // that the restart goes on in the direction the branch was followed.
  s.DIREC = SignOf(s.H7 * LastTangentRow(s, s.IIND0)[s.JIND0]);
  if (std::fabs(s.DQP) >= largest) {
    s.IIND0 = s.NDEL + 2;
    s.JIND0 = 0;
    s.DIREC = SignOf(s.H7 * s.DQP);
    largest = std::fabs(s.DQP);
  }
  return largest >= s.EX0 ? Bookkeeping::kRestart : Bookkeeping::kGoOn;
}

Bookkeeping BookkeepingAtLaterPoint(RunState& s) {
  // Why: TSCAL rescales the older tangent (ShiftHistory); HLAST is the last
  // step measured in the new current parameter, the abscissa unit of the
  // cubic predictor and the base of the next step.
  if (QmodIsCurrent(s)) {
    s.TSCAL = s.DQP;
    s.H5 = s.HMOD;
    s.HLAST = s.QMOD - s.QMODP;
  } else {
    s.TSCAL = LastTangentRow(s, s.IIND)[s.JIND];
    s.H5 = s.HV[s.JIND];
    s.HLAST = s.V[s.IIND][s.JIND] - LastPointRow(s, s.IIND)[s.JIND];
  }
  ShiftHistory(s);

  // Why: a step that converged is followed by one ACCEL times as long, in the
  // same direction, but never longer than EMAX standard steps.
  s.H7 = s.ACCEL * s.HLAST;
  if (!(s.EMAX * s.H5 > std::fabs(s.H7))) s.H7 = SignOf(s.HLAST) * s.EMAX * s.H5;

  if (s.i1 < s.NSTEP) return Bookkeeping::kGoOn;
  return RestartTest(s);
}

// The cubic predictor: the Hermite cubic p(s) in the current parameter's
// change s from the last point, with p(0) = y1, p'(0) = m1 at the last point
// and p(-HLAST) = y0, p'(-HLAST) = m0 at the one before. Written in
// THETA = H7/HLAST as p(H7) = y1 + (m1 + THETA*b + THETA^2*a)*H7, the two
// conditions at -HLAST give
//   b - a = m1 - (y1 - y0)/HLAST   and   3a - 2b = m0 - m1,
// so a = m1 + m0 - 2*(y1 - y0)/HLAST and b = a + m1 - (y1 - y0)/HLAST.
double CubicPrediction(double y1, double y0, double m1, double m0, double THETA, double HLAST,
                       double H7) {
  const double a = m1 + m0 - (y1 - y0) * 2 / HLAST;
  const double b = a + m1 - (y1 - y0) / HLAST;
  return (THETA * (THETA * a + b) + m1) * H7 + y1;
}

}  // namespace

double SignOf(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

void FinishTangentAndChooseParameter(RunState& s) {
  ClearFpFlags();
  const int N5 = s.N5;
  const int NDIM = s.NDIM;
  double& tQ = QmodTangent(s);
  // Why: back substitution leaves -dV/dP (it solves with -1 at the fixed
  // value); the sign is turned to give the derivative itself.
  for (int i = 1; i <= N5; ++i) {
    double* t = TangentRow(s, i);
    for (int j = 1; j <= NDIM; ++j) t[j] = -t[j];
  }
  tQ = -tQ;
  double T = 0;
  ChooseCurrentParameter(s, T);
  // Why: dV/dP divided by dP'/dP is dV/dP' (chain rule): the tangent with
  // respect to the new current parameter P', 1 at P'.
  for (int i = 1; i <= N5; ++i) {
    double* t = TangentRow(s, i);
    for (int j = 1; j <= NDIM; ++j) t[j] = t[j] / T;
  }
  tQ = tQ / T;
  CheckFpFlags();
}

Bookkeeping StepBookkeeping(RunState& s) {
  ClearFpFlags();
  Bookkeeping result = Bookkeeping::kGoOn;
  if (s.i1 == 0) {
    BookkeepingAtStartPoint(s);
  } else {
    result = BookkeepingAtLaterPoint(s);
  }
  CheckFpFlags();
  return result;
}

void Predict(RunState& s) {
  ClearFpFlags();
  s.ITER = 0;
  const int N5 = s.N5;
  const int NDIM = s.NDIM;
  const double H7 = s.H7;
  if (s.i1 == 1) {
    // Why: after a start point only one point and its tangent are known, so
    // the prediction follows the tangent (Euler).
    for (int i = 1; i <= N5; ++i) {
      const double* vp = LastPointRow(s, i);
      const double* tp = LastTangentRow(s, i);
      double* v = s.V[i];
      for (int j = 1; j <= NDIM; ++j) v[j] = H7 * tp[j] + vp[j];
    }
    s.QMOD = H7 * s.DQP + s.QMODP;
  } else {
    // Why: two points with their tangents determine a cubic in the current
    // parameter, a third-order prediction that follows the branch's bend.
    s.THETA = H7 / s.HLAST;
    const double THETA = s.THETA;
    const double HLAST = s.HLAST;
    for (int i = 1; i <= N5; ++i) {
      const double* vp1 = LastPointRow(s, i);
      const double* vp0 = PreviousPointRow(s, i);
      const double* tp1 = LastTangentRow(s, i);
      const double* tp0 = PreviousTangentRow(s, i);
      double* v = s.V[i];
      for (int j = 1; j <= NDIM; ++j) {
        v[j] = CubicPrediction(vp1[j], vp0[j], tp1[j], tp0[j], THETA, HLAST, H7);
      }
    }
    s.QMOD = CubicPrediction(s.QMODP, s.QMODPP, s.DQP, s.DQPP, THETA, HLAST, H7);
  }
  CheckFpFlags();
}

Halving HalveAfterFailure(RunState& s) {
  if (s.i1 == 0) return Halving::kAtStartPoint;
  // Why: a shorter step puts the prediction nearer the branch, where Newton
  // converges; below EMIN standard steps the branch cannot be followed.
  s.H7 = s.H7 / 2;
  if (s.EMIN * s.H5 > std::fabs(s.H7)) return Halving::kStepTooSmall;
  Predict(s);
  return Halving::kPredicted;
}

Halving HalveAfterRejection(RunState& s) {
  if (s.i1 < 1) return Halving::kAtStartPoint;
  // Why: a shorter step approaches the restriction it crossed; below EMIN
  // standard steps the run stops at it.
  s.H7 = s.H7 / 2;
  if (s.EMIN * s.H5 >= std::fabs(s.H7)) return Halving::kStepTooSmall;
  Predict(s);
  return Halving::kPredicted;
}

}  // namespace bl
