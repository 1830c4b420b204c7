/*
 * Finds the points on the step just made where QMOD crosses the given value QSolv or turns back,
 * and records each one. A cubic curve in t is built from the two end values of QMOD, their slopes
 * and DS, and each point is found by bisection on it. The run state's rows are then interpolated
 * at the t found, and WriteTableRecord writes the record. When a PreciseLocator is given, it may
 * replace the recorded solution; the rows are then set again at the bisection's t.
 */
#include "core/special_points.h"

#include "common/fp_check.h"
#include "core/hermite_interpolation.h"
#include "core/precise_points.h"
#include "core/run_host.h"
#include "core/step_control.h"
#include "core/table_records.h"
#include "state/run_state.h"
#include "state/run_views.h"

namespace bl {

// At t = 0 the terms reduce to Q0 and at t = 1 to Q1, so the curve meets both points exactly.
double StepCurve::Value(double t) const {
  return (1 - t) * (1 - t) * (2 * t + 1) * Q0 + t * t * (3 - 2 * t) * Q1 +
         Delta * t * (1 - t) * ((1 - t) * m0 + t * r1);
}

double StepCurve::Slope(double t) const {
  // At t = 0 this is m0; at t = 1 the first and middle terms vanish, leaving -r1.
  return (1 - t) * (1 - 3 * t) * m0 + 6 * t * (1 - t) * (Q1 - Q0) / Delta + t * (2 - 3 * t) * r1;
}

double BisectOnStep(const std::function<double(double)>& f, double f_hi) {
  double lo = 0, hi = 1, t = 1;
  // The interval halves each pass. After 16 halvings the width 2^-16 ≈ 1.5e-5 is still at least
  // 0.00001, so a 17th runs; the loop then stops at width about 7.6e-6.
  while (hi - lo >= 0.00001 && hi >= lo) {
    t = (lo + hi) * 0.5;
    const double g = f(t);
    if (SignOf(g) == SignOf(f_hi)) {
      hi = t;
      f_hi = g;
    } else {
      lo = t;
    }
  }
  return t;
}

namespace {

// The interpolation rows as the step's bisection left them, at t.
void InterpolateAgain(RunState& s, double t) {
  ClearFpFlags();
  s.TINT = t;
  InterpolateOnStep(s);
  CheckFpFlags();
}

}  // namespace

void FindSpecialPoints(RunState& s, ResultTables& tables, RunHost& host, PreciseLocator* precise) {
  ClearFpFlags();
  // DS is the change of the current parameter over the step: QMOD's change when JIND = 0,
  // otherwise the change of the fixed node value.
  s.DS = s.JIND == 0 ? s.QMOD - s.QMODP : s.V[s.IIND][s.JIND] - LastPointRow(s, s.IIND)[s.JIND];
  const StepCurve curve{s.QMODP, s.DQP, s.QMOD, QmodTangent(s), s.DS};
  CheckFpFlags();

  const double QSolv = s.QSolv;
  // A crossing needs QMOD - QSolv to change sign between the ends; a step starting exactly at
  // QSolv is not searched.
  if (SignOf(QSolv - s.QMOD) != SignOf(QSolv - s.QMODP) && s.QMODP != QSolv) {
    ClearFpFlags();
    s.TINT = BisectOnStep([&](double t) { return curve.Value(t) - QSolv; }, s.QMOD - QSolv);
    s.ISOLV = s.ISOLV + 1;
    InterpolateOnStep(s);
    CheckFpFlags();
    // t is saved because the locator may move TINT and the rows; InterpolateAgain restores them
    // from t.
    const double t = s.TINT;
    const bool located = precise != nullptr && precise->LocateGivenValue(s);
    s.KTAB = 3;
    WriteTableRecord(s, tables, host);
    if (located) InterpolateAgain(s, t);
  }

  // Slope runs from m0 to -r1, so it can change sign when m0 and r1 share a sign; a zero at one
  // end also starts the search.
  if (SignOf(curve.r1) + SignOf(curve.m0) != 0) {
    ClearFpFlags();
    s.TINT = BisectOnStep([&](double t) { return curve.Slope(t); }, -curve.r1);
    s.IBIF = s.IBIF + 1;
    InterpolateOnStep(s);
    CheckFpFlags();
    const double t = s.TINT;
    // If location fails, the record holds the bisection's interpolated point.
    if (precise != nullptr && !precise->LocateSwitchPoint(s)) InterpolateAgain(s, t);
    s.KTAB = 4;
    WriteTableRecord(s, tables, host);
    if (precise != nullptr) InterpolateAgain(s, t);
    // The estimate is cleared only after the record and the mark have taken it.
    s.estimate = SwitchEstimate{};
  }
}

}  // namespace bl
