// Special points located by converged solves (the precise-special-points
// setting) instead of on the step's cubic interpolant: a switch point is the
// root of dQMOD/ds in the step's current parameter s, each trial value of s
// converged by the usual Newton passes; a given-value solution is converged
// with QMOD held at QSolv. With the error-estimate setting a switch point is
// located again on the grid with every interval halved.
//
// The solves are made in run states of the locator's own, so the run's
// point, tangent, counters and Newton storage are never touched: the branch
// goes on exactly as without the setting. Only the interpolation rows of the
// run state (PreviousPointRow, PreviousTangentRow, QMODPP, DQPP, TINT) are
// used for trial starts and for the located solution; the caller writes its
// record from them and then interpolates again at its own TINT.
#pragma once

#include <memory>

namespace bl {

class ModelLibrary;
class RunHost;
struct RunState;

// The usual Newton passes at w's present values, as at a point that is not a
// start point, in a run state of a search's own: true when a final pass
// accepted the point; false when the passes ran out or met a floating-point
// error (its flags are cleared: the search goes on without this trial).
// Throws RunStopped when a stop was asked for.
bool ConvergeTrial(RunState& w, const ModelLibrary& lib, RunHost& host);

class PreciseLocator {
 public:
  PreciseLocator(const ModelLibrary& lib, RunHost& host);
  ~PreciseLocator();
  PreciseLocator(const PreciseLocator&) = delete;
  PreciseLocator& operator=(const PreciseLocator&) = delete;

  // At an accepted point whose step passed QSolv, after the step's
  // interpolation at the bisection's TINT: converges the solution with QMOD
  // held at QSolv from the interpolated profile, on the run's grid. True:
  // PreviousPointRow(s, 1..N5) holds it. False (the passes did not converge
  // or met a floating-point error): nothing was changed.
  bool LocateGivenValue(RunState& s);

  // At an accepted point whose step turned back in QMOD (a node value is the
  // current parameter): regula falsi (Illinois) on g(s) = dQMOD/ds, from
  // the step's ends (g = DQP at the last point, -QmodTangent at the new one)
  // and a first trial where the step's cubic turns; every trial value of s is
  // converged from the cubic's profile there (the first) or from the last
  // trial along its tangent, and g is the final pass's tangent entry. Ends
  // when a trial moves s by at most 1e-12*max(1, |s|), or after 30 trials.
  // True: PreviousPointRow(s, 1..N5) and QMODPP hold the located solution,
  // and with the error-estimate setting s.estimate is filled (valid when the
  // halved grid located it too). False: the interpolation rows may have
  // changed (the caller interpolates again), s.estimate is not valid.
  bool LocateSwitchPoint(RunState& s);

 private:
  // Fills s.estimate from the switch point located again, from root, on the
  // halved grid; leaves it not valid when that does not converge.
  void EstimateOnHalvedGrid(RunState& s, double root);

  const ModelLibrary& lib_;
  RunHost& host_;
  std::unique_ptr<RunState> coarse_;  // the run's grid
  std::unique_ptr<RunState> fine_;    // every interval halved (error estimate)
};

}  // namespace bl
