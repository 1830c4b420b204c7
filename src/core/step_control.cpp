#include "core/step_control.h"

#include <cmath>

#include "common/fp_check.h"
#include "state/run_state.h"

namespace bl {

namespace {

// Row of node i in the tangent block of RS.
inline double* TangentRow(RunState& s, int i) { return s.RS[2 * s.N5 + i]; }

inline bool QmodIsCurrent(const RunState& s) { return s.JIND == 0; }

void ChooseCurrentParameter(RunState& s, double& T) {
  const int N5 = s.N5;
  const int NDIM = s.NDIM;
  double& tQ = s.Q[2 * NDIM + 2];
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

void BookkeepingAtStartPoint(RunState& s) {
  const int N5 = s.N5;
  const int NDIM = s.NDIM;
  const double tQ = s.Q[2 * NDIM + 2];
  if (s.KADAP != s.NSTEP) {
    if (QmodIsCurrent(s)) {
      s.H7 = s.QSTEP;
      s.H5 = s.HMOD;
    } else {
      s.H7 = s.HV[s.JIND];
      s.H5 = s.HV[s.JIND];
    }
  }
  const double r = s.JIND0 != 0 ? TangentRow(s, s.IIND0)[s.JIND0] * s.H7 : tQ * s.H7;
  if (SignOf(r) != s.DIREC) s.H7 = -s.H7;
  for (int i = 1; i <= N5; ++i) {
    const double* t = TangentRow(s, i);
    for (int j = 1; j <= NDIM; ++j) {
      s.VP[N5 + i][j] = s.V[i][j];
      s.TP[N5 + i][j] = t[j];
    }
  }
  s.QMODP = s.QMOD;
  s.DQP = tQ;
}

Bookkeeping BookkeepingAtLaterPoint(RunState& s) {
  const int N5 = s.N5;
  const int NDIM = s.NDIM;
  const double tQ = s.Q[2 * NDIM + 2];
  if (QmodIsCurrent(s)) {
    s.TSCAL = s.DQP;
    s.H5 = s.HMOD;
    s.HLAST = s.QMOD - s.QMODP;
  } else {
    s.TSCAL = s.TP[N5 + s.IIND][s.JIND];
    s.H5 = s.HV[s.JIND];
    s.HLAST = s.V[s.IIND][s.JIND] - s.VP[N5 + s.IIND][s.JIND];
  }
  for (int i = 1; i <= N5; ++i) {
    const double* t = TangentRow(s, i);
    for (int j = 1; j <= NDIM; ++j) {
      s.VP[i][j] = s.VP[N5 + i][j];
      s.TP[i][j] = s.TP[N5 + i][j] / s.TSCAL;
      s.VP[N5 + i][j] = s.V[i][j];
      s.TP[N5 + i][j] = t[j];
    }
  }
  s.QMODPP = s.QMODP;
  s.DQPP = s.DQP / s.TSCAL;
  s.QMODP = s.QMOD;
  s.DQP = tQ;

  s.H7 = s.ACCEL * s.HLAST;
  if (!(s.EMAX * s.H5 > std::fabs(s.H7))) s.H7 = SignOf(s.HLAST) * s.EMAX * s.H5;

  if (s.i1 < s.NSTEP) return Bookkeeping::kGoOn;
  // Restart test: the largest tangent entry at the two grid ends, or QMOD's.
  double largest = 0;
  const int ends[2] = {1, N5};
  for (int i : ends) {
    for (int j = 1; j <= NDIM; ++j) {
      const double a = std::fabs(s.TP[N5 + i][j]);
      if (a >= largest) {
        largest = a;
        s.IIND0 = i;
        s.JIND0 = j;
      }
    }
  }
  s.DIREC = SignOf(s.H7 * s.TP[N5 + s.IIND0][s.JIND0]);
  if (std::fabs(s.DQP) >= largest) {
    s.IIND0 = s.NDEL + 2;
    s.JIND0 = 0;
    s.DIREC = SignOf(s.H7 * s.DQP);
    largest = std::fabs(s.DQP);
  }
  return largest >= s.EX0 ? Bookkeeping::kRestart : Bookkeeping::kGoOn;
}

}  // namespace

double SignOf(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

void FinishTangentAndChooseParameter(RunState& s) {
  ClearFpFlags();
  const int N5 = s.N5;
  const int NDIM = s.NDIM;
  double& tQ = s.Q[2 * NDIM + 2];
  for (int i = 1; i <= N5; ++i) {
    double* t = TangentRow(s, i);
    for (int j = 1; j <= NDIM; ++j) t[j] = -t[j];
  }
  tQ = -tQ;
  double T = 0;
  ChooseCurrentParameter(s, T);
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
    for (int i = 1; i <= N5; ++i) {
      for (int j = 1; j <= NDIM; ++j) s.V[i][j] = H7 * s.TP[N5 + i][j] + s.VP[N5 + i][j];
    }
    s.QMOD = H7 * s.DQP + s.QMODP;
  } else {
    s.THETA = H7 / s.HLAST;
    const double THETA = s.THETA;
    const double HLAST = s.HLAST;
    auto cubic = [&](double y1, double y0, double m1, double m0) {
      const double a = m1 + m0 - (y1 - y0) * 2 / HLAST;
      const double b = a + m1 - (y1 - y0) / HLAST;
      return (THETA * (THETA * a + b) + m1) * H7 + y1;
    };
    for (int i = 1; i <= N5; ++i) {
      for (int j = 1; j <= NDIM; ++j) {
        s.V[i][j] = cubic(s.VP[N5 + i][j], s.VP[i][j], s.TP[N5 + i][j], s.TP[i][j]);
      }
    }
    s.QMOD = cubic(s.QMODP, s.QMODPP, s.DQP, s.DQPP);
  }
  CheckFpFlags();
}

Halving HalveAfterFailure(RunState& s) {
  if (s.i1 == 0) return Halving::kAtStartPoint;
  s.H7 = s.H7 / 2;
  if (s.EMIN * s.H5 > std::fabs(s.H7)) return Halving::kStepTooSmall;
  Predict(s);
  return Halving::kPredicted;
}

Halving HalveAfterRejection(RunState& s) {
  if (s.i1 < 1) return Halving::kAtStartPoint;
  s.H7 = s.H7 / 2;
  if (s.EMIN * s.H5 >= std::fabs(s.H7)) return Halving::kStepTooSmall;
  Predict(s);
  return Halving::kPredicted;
}

}  // namespace bl
