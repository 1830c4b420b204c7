// Named views of the run state's stacked arrays. RS, VP and TP each hold
// several blocks of N5 rows, and Q serves several passes of the solver in
// turn; code reads and writes them through these names, never through index
// arithmetic. Each view says who writes it and until when it holds. In debug
// builds every view checks its index against the block it names.
#pragma once

#include <cassert>

#include "state/run_state.h"

namespace bl {

// ---------------------------------------------------------------------------
// RS: three blocks of N5 rows, one row per node (or interval).

// Block 1, row k = 1..NDEL: dF_k/dQMOD of interval k (the right side 1),
// written by the Newton pass's assembly; after stage k of the elimination,
// side 1 of stage k's pivot rows, read by back substitution. Holds until the
// next pass's assembly. Mesh adaptation uses column 1 of rows 1..N5 as the
// running indicator sums, which the next pass overwrites.
inline double* QmodSideRow(RunState& s, int k) {
  assert(k >= 1 && k <= s.N5);
  return s.RS[k];
}

// Block 2, row i = 1..N5: the interval residual F_i (side 2) from the
// assembly, then side 2 of stage i's pivot rows, and finally, from back
// substitution on, the Newton correction of node i (0 at the current
// parameter). NewtonPass subtracts it from V; it holds until the next pass.
inline double* CorrectionRow(RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.RS[s.N5 + i];
}
inline const double* CorrectionRow(const RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.RS[s.N5 + i];
}

// Block 3, row i = 1..N5: side 3 of stage i's pivot rows (the fixed node
// value's column, or side 1 again when QMOD is current), then, after the
// final pass (KPASS = 2), the tangent of node i written by back substitution:
// -dV[i]/d(current parameter), -1 at the current parameter. The step control
// negates it and divides it by its entry at the next current parameter. Read
// by the special points, the interpolation and the step bookkeeping; holds
// until the next final pass.
inline double* TangentRow(RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.RS[2 * s.N5 + i];
}
inline const double* TangentRow(const RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.RS[2 * s.N5 + i];
}

// ---------------------------------------------------------------------------
// FE, row j = 1..NDIM: f and df/dQMOD at the two ends of the interval the
// Newton pass's assembly is at. The assembly writes the right end's columns
// at node k+1 and moves them to the left columns before interval k+1; work
// space of the pass.
enum FeColumn : int {
  kFeLeftF = 1,   // f_k, at the interval's left node
  kFeRightF = 2,  // f_k+1, at its right node
  kFeLeftR = 3,   // R_k = df/dQMOD at the left node
  kFeRightR = 4,  // R_k+1 at the right node
};

// ---------------------------------------------------------------------------
// VP and TP: two halves of N5 rows, the branch history (values and tangents).

// Upper half, row i = 1..N5: the last accepted point V and its tangent,
// stored by the step bookkeeping after each accepted point; hold until the
// bookkeeping of the next accepted point moves them to the lower half. The
// predictor and the special points start from here.
inline double* LastPointRow(RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.VP[s.N5 + i];
}
inline const double* LastPointRow(const RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.VP[s.N5 + i];
}
inline double* LastTangentRow(RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.TP[s.N5 + i];
}
inline const double* LastTangentRow(const RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.TP[s.N5 + i];
}

// Lower half, row i = 1..N5: the point before the last accepted one and its
// tangent rescaled to the present current parameter (step bookkeeping, read
// by the cubic predictor), or, between the special-point search and the next
// bookkeeping, the interpolated solution and its slope (InterpolateOnStep,
// read by the table record). Mesh adaptation uses both halves as scratch
// while the history is not needed (a restart, or before the first point).
inline double* PreviousPointRow(RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.VP[i];
}
inline const double* PreviousPointRow(const RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.VP[i];
}
inline double* PreviousTangentRow(RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.TP[i];
}
inline const double* PreviousTangentRow(const RunState& s, int i) {
  assert(i >= 1 && i <= s.N5);
  return s.TP[i];
}

// ---------------------------------------------------------------------------
// Q: one vector, used in turn as
//  - the state argument of the right-hand sides: Q[1..NDIM] (and Q[NDIM+1] =
//    QMOD for JACOBN), set by the caller of EvaluateRhs before each call;
//  - the base vector of BONDN, Q[1..2*NDIM+1], at the start of a pass;
//  - GAUSS's pivot-row buffer, Q[i..NCOL], during the elimination;
//  - a row copy while the elimination moves rows (a node without unknowns);
//  - the QMOD entries of the correction and of the tangent (below), which
//    back substitution writes after every other use within the pass.

// The state at which EvaluateRhs evaluates the model (DD is its x).
inline double* RhsPoint(RunState& s) { return s.Q.data(); }

// The base point of the numerical derivatives: JACOBN differentiates at
// Q[1..NDIM+1] (the right-hand sides' point, QMOD put after it), BONDN at
// Q[1..2*NDIM+1] (V at node 1, V at node N5, QMOD), which it builds at the
// start of every pass. Holds for the duration of the call.
inline double* DifferenceBase(RunState& s) { return s.Q.data(); }

// A row buffer of the elimination, Q[1..NCOL]: GAUSS keeps the pivot row of
// each step in it, and the stage loop copies a row through it when a node
// without unknowns leaves the rows in place. Holds only within a stage.
inline double* EliminationRow(RunState& s) { return s.Q.data(); }

// QMOD's Newton correction (0 when QMOD is current), written by back
// substitution after the elimination; NewtonPass subtracts it from QMOD.
// Holds until the next pass's boundary conditions (BONDN overwrites it).
inline double& QmodCorrection(RunState& s) {
  assert(2 * s.NDIM + 1 < static_cast<int>(s.Q.size()));
  return s.Q[2 * s.NDIM + 1];
}

// QMOD's entry of the tangent block (-dQMOD/d(current parameter); -1 when
// QMOD is current), written by back substitution of the final pass as the
// last thing the pass puts into Q. Nothing writes Q above 2*NDIM+1 between an
// accepted pass and the next pass's elimination, which is why the step
// control, the special points and the interpolation can read it after the
// pass. The step control negates and rescales it with the tangent block.
inline double& QmodTangent(RunState& s) {
  assert(2 * s.NDIM + 2 < static_cast<int>(s.Q.size()));
  return s.Q[2 * s.NDIM + 2];
}
inline double QmodTangent(const RunState& s) {
  assert(2 * s.NDIM + 2 < static_cast<int>(s.Q.size()));
  return s.Q[2 * s.NDIM + 2];
}

}  // namespace bl
