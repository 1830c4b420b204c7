// The one place where the solver calls the model's right-hand sides and
// boundary conditions, choosing between the model's analytic derivatives and
// their numerical form according to the method parameters JAC and BON.
#pragma once

#include "common/host.h"
#include "model/model_library.h"
#include "state/run_state.h"

namespace bl {

// Right-hand sides at one point. The caller sets s.DD and RhsPoint(s)[1..NDIM].
// JAC = 0: lib.JACOB(NDIM, DD, QMOD, Q, O, R, U) fills O, R and U (column
// NDIM+1 of U is df/dx). JAC != 0: JACOBN fills them from LISTJ (column NDIM+1
// of U is 0, and Q[NDIM+1] receives QMOD). The floating-point flags are tested
// before the model is called and after every model call: a raised flag throws
// its error (the kernel's since the last test, or the model's).
void EvaluateRhs(RunState& s, const ModelLibrary& lib, Host& host);

// EvaluateRhs for one of a group of calls whose flags are tested together
// afterwards: with JAC = 0 the flags are not tested after the call (JACOBN,
// JAC != 0, tests each of its calls as EvaluateRhs does). Whoever finds a
// flag raised after the group repeats its calls with EvaluateRhs, one by one
// on the same points, so that a fault of the model is reported as its own.
void EvaluateRhsInGroup(RunState& s, const ModelLibrary& lib, Host& host);

// Boundary conditions on the present grid and solution: BON = 0 calls
// lib.BOND(NDIM, 2*NDIM, N5, V, G); BON != 0 runs BONDN (from LISTB). Either
// way G[1..NDIM][1..2*NDIM+2] holds the linearised conditions afterwards. The
// floating-point flags are tested as for EvaluateRhs.
void EvaluateBoundary(RunState& s, const ModelLibrary& lib, Host& host);

}  // namespace bl
