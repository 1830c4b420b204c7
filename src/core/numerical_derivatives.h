// Numerical boundary-condition and right-hand-side derivatives, for models
// that leave their derivatives to the system (BON = 1, JAC = 1). Each entry is
// a central difference refined by step halving until two successive estimates
// agree to within EXD, then improved by Richardson extrapolation:
//   h = HDIF, A = (F(b+h) - F(b-h))*0.5/h;
//   repeat B = (F(b+h/2) - F(b-h/2))/h;
//          if |B - A| < EXD the entry is B + (B - A)/3;
//          else A = B, h = 0.5*h, and go on only while h > HMIN.
// Every F is one call of the model's LISTB / LISTJ with the argument vector Z.
// Nothing is allocated. The floating-point flags are tested after every model
// call: a raised flag throws its error (the model's, or one left by the work
// before) at once, so an overflow in the model never turns into HMIN boxes.
#pragma once

#include "common/host.h"
#include "model/model_library.h"
#include "state/run_state.h"

namespace bl {

// BONDN: the boundary matrix G from LISTB. For each condition i = 1..NDIM the
// base vector Q[1..2*NDIM+1] = (V[1][1..NDIM], V[N5][1..NDIM], QMOD) is built
// and copied into Z; G[i][2*NDIM+2] = LISTB(i, Z) at the base point and
// G[i][k] = dLISTB(i)/dZ[k] for k = 1..2*NDIM+1.
// Failure (h no longer > HMIN): shows "BONDN, H<HMIN, STOP" through the host
// once and returns at once; the entry being computed and every later entry
// of G keep their previous contents.
void BONDN(RunState& s, const ModelLibrary& lib, Host& host);

// JACOBN: O, R and U from LISTJ at the point (DD, Q[1..NDIM]) the caller has
// set. Q[NDIM+1] receives QMOD. For each equation i: O[i] = LISTJ(i) at the
// base point, U[i][k] = dLISTJ(i)/dZ[k] for k = 1..NDIM+1, then
// R[i] = U[i][NDIM+1] and U[i][NDIM+1] = 0 (no derivative in x). LISTJ's
// QMOD argument is always the unperturbed s.QMOD; only Z[NDIM+1] carries the
// perturbed parameter, so a model that reads its QMOD argument gets R[i] = 0.
// Failure: shows "jacobn, h<hmin, end" once and returns at once; the entry
// being computed and every later one keep their previous contents.
void JACOBN(RunState& s, const ModelLibrary& lib, Host& host);

}  // namespace bl
