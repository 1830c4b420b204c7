// Special points between the last accepted point (t = 0) and the new one
// (t = 1): the solution where QMOD passes the given value QSolv, and the
// switch point where QMOD turns back along the branch. Both are found by
// bisection in t on the cubic Hermite interpolant of QMOD over the current
// parameter s of the step just made; the solution there is interpolated
// (InterpolateOnStep) and written by WriteTableRecord.
#pragma once

#include <functional>

namespace bl {

class PreciseLocator;
class ResultTables;
class RunHost;
struct RunState;

// The step's interpolant of QMOD in t, with Delta = DS:
//   Qh(t)  = (1-t)^2*(2t+1)*Q0 + t^2*(3-2t)*Q1 + Delta*t*(1-t)*((1-t)*m0 + t*r1)
//   Qh'(t) = (1-t)*(1-3t)*m0 + 6*t*(1-t)*(Q1-Q0)/Delta + t*(2-3t)*r1   (d/ds)
// Q0 = QMODP, m0 = DQP, Q1 = QMOD, r1 = QmodTangent (the final pass's QMOD
// tangent entry, the negative of dQMOD/ds).
struct StepCurve {
  double Q0 = 0, m0 = 0, Q1 = 0, r1 = 0, Delta = 0;
  double Value(double t) const;
  double Slope(double t) const;
};

// Bisection on [0, 1]: f_hi is the function's sign-carrying value at t = 1.
// While hi - lo >= 0.00001 and hi >= lo: t := (lo + hi)*0.5; g := f(t); if
// sign(g) = sign(f_hi) then hi := t, f_hi := g, else lo := t. Returns the last
// midpoint (17 halvings of [0, 1]).
double BisectOnStep(const std::function<double(double)>& f, double f_hi);

// At an accepted point that is not a start point: sets DS (change of the
// step's current parameter), looks for a solution at QSolv (ISOLV += 1,
// KTAB = 3 record) and then for a switch point (IBIF += 1, KTAB = 4 record),
// leaving TINT at the point found. Rows 1..N5 of VP and TP, QMODPP and DQPP
// receive the interpolated solution. Floating-point flags are cleared and
// checked around the arithmetic (DS = 0 in a switch-point search is an error).
// With a locator (the precise-special-points setting) the records hold the
// located solutions instead (PreciseLocator), and afterwards the rows are
// interpolated again at the bisection's TINT, so the run state is left as
// without it.
void FindSpecialPoints(RunState& s, ResultTables& tables, RunHost& host,
                       PreciseLocator* precise = nullptr);

}  // namespace bl
