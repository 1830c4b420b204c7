// Adaptation of the difference grid to the solution: equidistribution of a
// local error indicator of the fourth-order scheme over the same number of
// intervals, then subdivision of intervals that are still too long.
#pragma once

#include "common/host.h"
#include "model/model_library.h"
#include "state/run_state.h"

namespace bl {

// AdaptMesh, on the grid D[1..N5] (N5 = NDEL+1) and the solution V:
//  1. slopes y' = f and second derivatives y'' = U[.][NDIM+1] + U*f at every
//     node, from one right-hand-side call per node (EvaluateRhs: JACOB, or
//     JACOBN when JAC != 0, whose message may appear);
//  2. indicator w_I = (12*h_I*|y'_I - y'_{I+1} + (h_I/2)*(y''_I + y''_{I+1})|)^(1/4)
//     on component NCOM, summed into S; when the total is below 1e-10 the
//     grid, V, NDEL, N5 and IIND are left as they are (no clipping either);
//  3. moves the interior nodes to the positions where the normalised S
//     reaches K/NDEL, with values by cubic Hermite interpolation in x on the
//     old grid (ends fixed); DD and Q[1..NDIM] end up holding the last new
//     node and its values;
//  4. subdivides every interval with h >= DMAX into m+1 equal parts,
//     m = trunc(h/DMAX), left to right, stopping for good at the first
//     interval whose nodes would make NDEL exceed NMAX;
//  5. re-points IIND: node 1 stays, QMOD current (JIND <= 0) gives the new
//     NDEL+2, otherwise the node nearest the old position (a midpoint tie
//     goes left); sets N5 = NDEL+1 and clips V to [HL, HR] per component.
// Scratch: TP rows 1..2*N5 (slopes, second derivatives), RS column 1
// (indicator sums), D above N5 and VP rows (new nodes, subdivision
// coefficients); none of it is a result. Clears the floating-point flags on
// entry and checks them on every return (throws Error on a raised flag).
// The caller guarantees DMAX > 0 and 1 <= NCOM <= NDIM.
void AdaptMesh(RunState& s, const ModelLibrary& lib, Host& host);

}  // namespace bl
