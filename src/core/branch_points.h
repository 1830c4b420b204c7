// Branch points on the branch: where another branch crosses the one being
// followed. A final Newton pass keeps det J_k, the determinant of the
// Jacobian without the current parameter k's column (DETJ). With pos(k) the
// place of k among the N + 1 values (node i's component j at (i-1)*NDIM + j,
// QMOD last at N5*NDIM + 1) and DS the change of k over the step, the test
// function
//   sigma = (-1)^pos(k) * sign(det J_k) * sign(DS)
// is the sign of the bordered determinant det[A; t^T] oriented along the
// branch (A = [F_y F_Q], t the tangent): it keeps its sign through folds and
// changes it at a simple branch point, whichever k is current. At a start
// point, where no step has been made yet, sign(DS) is the direction of the
// step about to be made, sign(H7) * sign(1/T), T the tangent's entry at the
// new current parameter.
//
// A change of sigma between two points of one mesh puts a branch point in
// the step. It is located in the step's current parameter s by regula falsi
// (Illinois) on det J_k(s), every trial converged by the usual passes from
// the step's Hermite predictor at s, then recorded with its second tangent:
// the null vector of J_k there, less its part along the branch's tangent.
//
// The trials are made in a run state of the search's own, so the run's
// point, tangent, counters and Newton storage are never touched: the four
// tables are the same with or without the search.
#pragma once

#include <memory>
#include <vector>

#include "state/run_state.h"

namespace bl {

class ModelLibrary;
class ResultTables;
class RunHost;

// pos(k) of the current parameter (IIND, JIND) of s.
long ParameterPlace(const RunState& s, int IIND, int JIND);

// sigma from a determinant, the place of k and the sign of k's change.
int TestFunction(const PassDeterminant& det, long place, double direction);

// The located branch point, as recorded.
struct BranchPoint {
  bool located = false;  // the bracket closed (or the pass became singular inside it)
  double s = 0;          // the current parameter's value there
  double t = 0;          // its place in the step, 0 at the last point, 1 at the new one
  double QMOD = 0;
  std::vector<double> y;   // the solution, node i's component j at (i-1)*NDIM + j-1
  std::vector<double> t2;  // the second tangent, the same places, its QMOD entry last
};

class BranchPointSearch {
 public:
  BranchPointSearch(const ModelLibrary& lib, RunHost& host);
  ~BranchPointSearch();
  BranchPointSearch(const BranchPointSearch&) = delete;
  BranchPointSearch& operator=(const BranchPointSearch&) = delete;

  // At every accepted point, after the given-value and switch-point
  // searches (i1 != 0) and before the solution record: keeps k and det J_k
  // of the point; at a later point compares sigma with the last point's and,
  // when it changed, locates the branch point and records it (IBPT += 1,
  // the notice " Branch point # IBPT", fTABL_Bpt.rsl, branch_points.csv,
  // special_points.csv, the host's mark). The interpolation rows are left as
  // the special-point searches left them.
  void AtAcceptedPoint(RunState& s, ResultTables& tables);

  // After the step bookkeeping of the same point: at a start point sigma
  // from the step about to be made; det J_k' for the next step's current
  // parameter k' (det J_k' = (-1)^(pos k + pos k') * T * det J_k, T the
  // tangent's entry at k'). A restart forgets sigma: the next mesh starts
  // anew.
  void AfterStep(const RunState& s, bool restart);

  // The last branch point recorded (for tests).
  const BranchPoint& last() const { return last_; }

 private:
  bool Locate(RunState& s, const PassDeterminant& d0, const PassDeterminant& d1);
  bool Trial(RunState& s, double x, double* f, double emax);
  void SecondTangent(RunState& s);
  void Record(RunState& s, ResultTables& tables);

  const ModelLibrary& lib_;
  RunHost& host_;
  std::unique_ptr<RunState> w_;  // the trials' run state
  bool have_sigma_ = false;
  int sigma_ = 0;
  int k_iind_ = 0, k_jind_ = 0;  // the current parameter of the point's final pass
  PassDeterminant det_;          // det J_k of that pass
  PassDeterminant next_end_;     // det J_k' at the last point, for the step now made
  BranchPoint last_;
};

}  // namespace bl
