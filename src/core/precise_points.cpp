#include "core/precise_points.h"

#include <algorithm>
#include <cmath>

#include "common/error.h"
#include "common/fp_check.h"
#include "core/continuation_driver.h"
#include "core/hermite_interpolation.h"
#include "core/model_calls.h"
#include "core/newton_pass.h"
#include "core/run_host.h"
#include "core/special_points.h"
#include "core/step_control.h"
#include "params/run_values.h"
#include "state/run_state.h"
#include "state/run_views.h"

namespace bl {

namespace {

constexpr int kMaxTrials = 30;
constexpr double kStepTolerance = 1e-12;

// Whether two values of s are within the location's tolerance,
// 1e-12*max(1, |s|), of each other.
bool Settled(double x, double x_other) {
  return std::fabs(x - x_other) <= kStepTolerance * std::max(1.0, std::fabs(x));
}

// A trial value of the current parameter and dQMOD/ds there.
struct Point {
  double x = 0, g = 0;
};

// Gives w the run's dimensions with room for nmax intervals (the arrays are
// kept for the rest of the run, and made anew only when a grid has grown).
void SizeFor(std::unique_ptr<RunState>& w, const RunState& s, int nmax) {
  if (w && w->NDIM == s.NDIM && w->NPAR == s.NPAR && w->NMAX >= nmax) return;
  w = std::make_unique<RunState>();
  AllocateRunArrays(*w, s.NDIM, s.NPAR, nmax, 1);
}

// The run's method values, settings and grid in w; the current parameter
// as in the run.
void TakeRunValues(const RunState& s, RunState& w) {
  CopyMethodValues(s, w);
  w.accuracy = s.accuracy;
  w.N5 = s.N5;
  for (int i = 1; i <= s.N5; ++i) w.D[i] = s.D[i];
}

// w's solution moved along its tangent (the final pass's -dV/ds) by d in s.
void FollowTangent(RunState& w, double d) {
  for (int i = 1; i <= w.N5; ++i) {
    double* v = w.V[i];
    const double* t = TangentRow(w, i);
    for (int j = 1; j <= w.NDIM; ++j) v[j] = v[j] - d * t[j];
  }
  w.QMOD = w.QMOD - d * QmodTangent(w);
}

// Trials of one grid: the first starts from w's values as they are, every
// later one from the last trial's solution along its tangent.
class Trials {
 public:
  Trials(RunState& w, const ModelLibrary& lib, RunHost& host) : w_(w), lib_(lib), host_(host) {}

  // Converges w with its current parameter held at x; g := dQMOD/ds there.
  bool Run(double x, double& g) {
    try {
      ClearFpFlags();
      if (made_) FollowTangent(w_, x - last_x_);
      w_.V[w_.IIND][w_.JIND] = x;
      CheckFpFlags();
    } catch (const Error&) {
      return false;
    }
    if (!ConvergeTrial(w_, lib_, host_)) return false;
    made_ = true;
    last_x_ = x;
    g = -QmodTangent(w_);
    return true;
  }

 private:
  RunState& w_;
  const ModelLibrary& lib_;
  RunHost& host_;
  bool made_ = false;
  double last_x_ = 0;
};

// The next trial from two points: their secant's root (regula falsi when
// they bracket the root). False when the secant is flat.
bool SecantRoot(const Point& a, const Point& b, double& x) {
  if (!(b.g != a.g)) return false;
  x = a.x - a.g * (b.x - a.x) / (b.g - a.g);
  return std::isfinite(x);
}

// The root of g from two points a, b (b the later) and a first trial value
// x: while a and b do not bracket the root, secant steps from the two latest
// points; once they do, regula falsi with the Illinois rule (the end kept
// twice in a row has its g halved). Ends when a trial moves x by at most
// 1e-12*max(1, |x|) from the trial before (x_before, the last trial made
// before this search, or NaN) or the next trial would move it by no more,
// when g is 0, or after kMaxTrials trials; the grid's state then holds the
// last trial's solution, at *root.
bool SearchRoot(Trials& trials, Point a, Point b, double x, double x_before, double* root) {
  bool bracket = SignOf(a.g) != SignOf(b.g);
  int kept = 0;  // -1: b was replaced last, +1: a was
  for (int n = 1; n <= kMaxTrials; ++n) {
    Point c{x, 0};
    if (!trials.Run(x, c.g)) return false;
    *root = x;
    if (c.g == 0 || Settled(x, x_before)) return true;
    x_before = x;
    if (!bracket) {
      a = b;
      b = c;
      bracket = SignOf(a.g) != SignOf(b.g);
    } else if (SignOf(c.g) == SignOf(b.g)) {
      b = c;
      if (kept == -1) a.g = a.g * 0.5;
      kept = -1;
    } else {
      a = c;
      if (kept == 1) b.g = b.g * 0.5;
      kept = 1;
    }
    if (!SecantRoot(a, b, x)) return false;
    // The next trial would move s by no more than the tolerance: this one stands.
    if (Settled(x, c.x)) return true;
  }
  return true;
}

// The solution of coarse (on the run's grid) laid on fine, the grid with
// every interval halved: the old nodes keep their values, a midpoint gets
// the cubic Hermite value from both ends' values and slopes f,
// (y_k + y_k+1)/2 + (h/8)(f_k - f_k+1). The current parameter moves to the
// same node on the new grid.
void LayOnHalvedGrid(const RunState& coarse, RunState& fine, const ModelLibrary& lib,
                     RunHost& host) {
  const int NDIM = coarse.NDIM;
  const int N5 = coarse.N5;
  TakeRunValues(coarse, fine);
  fine.NDEL = 2 * coarse.NDEL;
  fine.N5 = fine.NDEL + 1;
  fine.IIND = 2 * coarse.IIND - 1;
  fine.JIND = coarse.JIND;
  fine.QMOD = coarse.QMOD;
  // The slopes at the old nodes, kept in fine's history rows (unused there).
  for (int i = 1; i <= N5; ++i) {
    fine.DD = coarse.D[i];
    double* point = RhsPoint(fine);
    for (int j = 1; j <= NDIM; ++j) point[j] = coarse.V[i][j];
    EvaluateRhs(fine, lib, host.boxes);
    double* slope = PreviousTangentRow(fine, i);
    for (int j = 1; j <= NDIM; ++j) slope[j] = fine.O[j];
  }
  ClearFpFlags();
  for (int i = 1; i <= N5; ++i) {
    fine.D[2 * i - 1] = coarse.D[i];
    for (int j = 1; j <= NDIM; ++j) fine.V[2 * i - 1][j] = coarse.V[i][j];
  }
  for (int i = 1; i < N5; ++i) {
    const double h8 = (coarse.D[i + 1] - coarse.D[i]) * 0.125;
    fine.D[2 * i] = (coarse.D[i] + coarse.D[i + 1]) * 0.5;
    const double* f0 = PreviousTangentRow(fine, i);
    const double* f1 = PreviousTangentRow(fine, i + 1);
    for (int j = 1; j <= NDIM; ++j) {
      fine.V[2 * i][j] = (coarse.V[i][j] + coarse.V[i + 1][j]) * 0.5 + (f0[j] - f1[j]) * h8;
    }
  }
  CheckFpFlags();
}

// dg/ds = d2QMOD/ds2 on the step's cubic at t: the central difference of
// the cubic's slope, divided by DS for the change of s.
double CubicSlopeOfG(const RunState& s, double t) {
  const StepCurve curve{s.QMODP, s.DQP, s.QMOD, QmodTangent(s), s.DS};
  const double e = 1e-4;
  return (curve.Slope(t + e) - curve.Slope(t - e)) / (2 * e * s.DS);
}

// A point on the line through p with slope k, half-way to the line's root:
// it has p's sign of g (it brackets nothing), so the secant after the next
// trial is taken between two real trials.
Point HalfWayOnLine(const Point& p, double k) { return {p.x - 0.5 * p.g / k, 0.5 * p.g}; }

// The search on the run's grid: a first trial at x (where the step's cubic
// turns), then one along the cubic's slope of g when that lands inside the
// bracket the first trial leaves (otherwise the regula falsi point), then
// SearchRoot on that bracket.
bool SearchFromCubic(const RunState& s, Trials& trials, Point a, Point b, double x, double* root) {
  const double k = CubicSlopeOfG(s, s.TINT);
  Point c{x, 0};
  if (!trials.Run(x, c.g)) return false;
  *root = x;
  if (c.g == 0) return true;
  if (SignOf(c.g) == SignOf(b.g)) {
    b = c;
  } else {
    a = c;
  }
  double next = c.x - c.g / k;
  const bool inside = std::isfinite(next) && (next - a.x) * (next - b.x) < 0;
  if (!inside && !SecantRoot(a, b, next)) return false;
  if (Settled(next, c.x)) return true;
  return SearchRoot(trials, a, b, next, c.x, root);
}

}  // namespace

PreciseLocator::PreciseLocator(const ModelLibrary& lib, RunHost& host) : lib_(lib), host_(host) {}

PreciseLocator::~PreciseLocator() = default;

bool PreciseLocator::LocateGivenValue(RunState& s) {
  SizeFor(coarse_, s, s.NDEL);
  RunState& w = *coarse_;
  TakeRunValues(s, w);
  w.IIND = s.NDEL + 2;
  w.JIND = 0;
  w.QMOD = s.QSolv;
  for (int i = 1; i <= s.N5; ++i) {
    const double* y = PreviousPointRow(s, i);
    for (int j = 1; j <= s.NDIM; ++j) w.V[i][j] = y[j];
  }
  if (!ConvergeTrial(w, lib_, host_)) return false;
  for (int i = 1; i <= s.N5; ++i) {
    double* y = PreviousPointRow(s, i);
    for (int j = 1; j <= s.NDIM; ++j) y[j] = w.V[i][j];
  }
  return true;
}

bool PreciseLocator::LocateSwitchPoint(RunState& s) {
  s.estimate = SwitchEstimate{};
  if (s.JIND == 0) return false;  // QMOD current: QMOD cannot turn back
  SizeFor(coarse_, s, s.NDEL);
  RunState& w = *coarse_;
  TakeRunValues(s, w);

  // The step's ends, with dQMOD/ds from their own tangents.
  const Point last{LastPointRow(s, s.IIND)[s.JIND], s.DQP};
  const Point next{s.V[s.IIND][s.JIND], -QmodTangent(s)};
  double x = last.x;
  if (next.g == 0) {
    x = next.x;
  } else if (last.g != 0) {
    x = last.x + s.TINT * s.DS;  // where the step's cubic turns
  }
  // The first trial starts from the cubic's profile at x.
  try {
    ClearFpFlags();
    s.TINT = (x - last.x) / s.DS;
    InterpolateOnStep(s);
    CheckFpFlags();
  } catch (const Error&) {
    return false;
  }
  for (int i = 1; i <= s.N5; ++i) {
    const double* y = PreviousPointRow(s, i);
    for (int j = 1; j <= s.NDIM; ++j) w.V[i][j] = y[j];
  }
  w.QMOD = s.QMODPP;

  Trials trials(w, lib_, host_);
  double root = x;
  if (last.g == 0 || next.g == 0) {
    double g = 0;
    if (!trials.Run(x, g)) return false;
  } else if (!SearchFromCubic(s, trials, last, next, x, &root)) {
    return false;
  }
  for (int i = 1; i <= s.N5; ++i) {
    double* y = PreviousPointRow(s, i);
    for (int j = 1; j <= s.NDIM; ++j) y[j] = w.V[i][j];
  }
  s.QMODPP = w.QMOD;
  if (s.accuracy.EstimateOn()) EstimateOnHalvedGrid(s, root);
  return true;
}

// The switch point located again on the halved grid: a first trial at the
// run grid's root, a second one along the step cubic's slope of g, then
// SearchRoot. s.estimate is valid when it converged.
void PreciseLocator::EstimateOnHalvedGrid(RunState& s, double root) {
  const RunState& w = *coarse_;
  SizeFor(fine_, s, 2 * s.NDEL);
  RunState& f = *fine_;
  try {
    LayOnHalvedGrid(w, f, lib_, host_);
  } catch (const Error&) {
    return;
  }
  Trials trials(f, lib_, host_);
  Point a{root, 0};
  if (!trials.Run(a.x, a.g)) return;
  double fine_root = a.x;
  if (a.g != 0) {
    // The run grid's slope of g from the step's cubic: the halved grid's
    // root lies close by, so one step along it comes near.
    const double k = CubicSlopeOfG(s, s.TINT);
    const double x = a.x - a.g / k;
    if (!std::isfinite(x)) return;
    if (!Settled(x, a.x) && !SearchRoot(trials, HalfWayOnLine(a, k), a, x, a.x, &fine_root)) return;
  }
  SwitchEstimate& e = s.estimate;
  e.QMOD_fine = f.QMOD;
  e.QMOD_extrapolated = (16 * e.QMOD_fine - s.QMODPP) / 15;
  e.error_estimate = 16 * std::fabs(e.QMOD_fine - s.QMODPP) / 15;
  e.valid = std::isfinite(e.QMOD_extrapolated);
}

bool ConvergeTrial(RunState& w, const ModelLibrary& lib, RunHost& host) {
  w.KPASS = 1;
  w.ITER = 0;
  w.i1 = 1;
  try {
    for (;;) {
      if (host.display.StopRequested()) throw RunStopped{};
      NewtonPass(w, lib, host.boxes);
      switch (ConvergenceDecision(w)) {
        case PassOutcome::kAccepted:
          return true;
        case PassOutcome::kFailed:
          return false;
        case PassOutcome::kPassAgain:
        case PassOutcome::kFinalPass:
          break;
      }
    }
  } catch (const Error&) {
    ClearFpFlags();
    return false;
  }
}

}  // namespace bl
