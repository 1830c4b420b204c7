// Step size and current-parameter control: after an accepted point, turn the
// final pass's raw tangent into the branch tangent, choose the next current
// parameter, keep the two-point history, set the next step H7 and decide on a
// restart; predict the next point; halve the step after a failed or rejected
// point.
//
// Notation: t[i][j] is the tangent block TangentRow(s, i)[j] (i = 1..N5,
// j = 1..NDIM) and tQ = QmodTangent(s), its QMOD entry. Every function here clears
// the floating-point flags before its arithmetic and checks them after it, so
// a zero tangent entry, a zero scale or a zero HLAST ends the run with the
// floating-point error instead of passing an infinity on.
#pragma once

namespace bl {

struct RunState;

// -1, 0 or +1.
double SignOf(double x);

// Negates t and tQ, chooses (IIND, JIND) by IPAR:
//   IPAR = N1: QMOD (IIND = NDEL+2, JIND = 0);
//   1 <= IPAR <= NDIM: JIND = IPAR at the node with the largest |t[i][IPAR]|;
//   otherwise the pair with the largest |t[i][j]|/YS[j] (node-major scan), and
//   for IPAR <= 0 QMOD instead when |tQ|/QMODS is at least that value;
// every maximum taken with a later entry winning a tie. Then divides t and tQ
// by the chosen entry, so the tangent is 1 at the new current parameter.
void FinishTangentAndChooseParameter(RunState& s);

enum class Bookkeeping { kGoOn, kRestart };

// At a start point (i1 = 0): sets H7, H5 from QSTEP/HMOD or HV[JIND] unless
// the point is a restart point (KADAP = NSTEP), turns H7 so that the
// reference component (IIND0, JIND0) changes with the sign of DIREC, and
// stores the point in the newer history slot.
// At a later point: sets TSCAL, H5, HLAST for the new current parameter,
// shifts the history (older slot := newer slot scaled by 1/TSCAL; newer slot
// := this point), sets H7 := ACCEL*HLAST limited to EMAX*H5, and, when
// i1 >= NSTEP, rechooses the reference component at the grid ends (or QMOD)
// and asks for a restart when its tangent entry is at least EX0.
// The caller sets KADAP, ITER, i1 for a restart.
Bookkeeping StepBookkeeping(RunState& s);

// ITER := 0, then V and QMOD := the prediction at step H7: Euler along the
// stored tangent when i1 = 1, otherwise cubic extrapolation through the two
// stored points and their tangents.
void Predict(RunState& s);

enum class Halving { kPredicted, kStepTooSmall, kAtStartPoint };

// The Newton passes at the present point have failed. At a start point
// (i1 = 0) there is no step to halve: kAtStartPoint, nothing changed.
// Otherwise H7 := H7/2; kStepTooSmall when EMIN*H5 > |H7|, else the point is
// predicted again (kPredicted).
Halving HalveAfterFailure(RunState& s);

// The accepted point violates a restriction. kAtStartPoint when i1 < 1.
// Otherwise H7 := H7/2; kStepTooSmall when EMIN*H5 >= |H7| (the caller writes
// the closing record), else the point is predicted again. KPASS is left as it is.
Halving HalveAfterRejection(RunState& s);

}  // namespace bl
