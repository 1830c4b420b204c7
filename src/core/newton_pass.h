// The Newton corrector on the Hermite-Simpson difference scheme.
//
// Unknowns are the node values V[1..N5][1..NDIM] and QMOD, less the current
// parameter (IIND, JIND), which a pass holds fixed: when it is a node value
// V[IIND][JIND], QMOD is an unknown instead. Equations: the NDIM boundary
// conditions (G), then NDIM interval equations per interval k = 1..NDEL,
//   F_k = y_k - y_k+1 + (f_k + 4 f_m + f_k+1) * w,  w = h * 0.1666667
// (h / 6 with the exact-weights setting),
// with the midpoint state y_m = (y_k + y_k+1) * 0.5 + (f_k - f_k+1) * (h * 0.125).
//
// The linear system is never formed as one matrix. It is eliminated stage by
// stage along the grid with GAUSS on the working matrix AW, whose column
// groups are packed: node k's unknowns, node k+1's, node N5's, then the right
// sides (side 1 = dF/dQMOD, side 2 = the residual, side 3 = the column of the
// fixed node value, present only when a node value is current). Node IIND has
// NDIM-1 unknowns when a node value is current, every other node NDIM. Stage
// k's pivot rows are kept in BJ[k] (node k and node k+1 coefficients, each
// packed, starting at offsets 0 and NDIM of the row's 2*NDIM places), EF[k]
// (node N5 coefficients) and the stage-k rows of the three RS blocks; the
// last stage, holding the nodes NDEL and N5 and (node value current) QMOD, is
// eliminated completely and solved by back substitution.
#pragma once

#include "common/host.h"
#include "model/model_library.h"
#include "state/run_state.h"

namespace bl {

// One Newton pass at the present V and QMOD with the current parameter held
// fixed, in four steps:
//  1. the boundary conditions G (BOND, or BONDN from LISTB);
//  2. interval by interval, k = 1..NDEL, left to right:
//     a. assembly: the derivative blocks of F_k by node k and node k+1,
//        dF_k/dQMOD and F_k, from the right-hand sides at node k+1 and at the
//        interval's midpoint (node 1's are evaluated before interval 1);
//     b. stage k of the elimination, its pivot rows kept in BJ[k], EF[k] and
//        row k of the RS blocks;
//  3. back substitution: the correction, and at a final pass the tangent;
//  4. INACC, then V and QMOD corrected.
//
// Reads: D, V, QMOD, NDIM, NDEL, N5, IIND, JIND, KPASS, BON, JAC (and what
// the model calls read). Calls, in this order: the boundary conditions once
// (BOND or the numerical form), the right-hand sides at node 1 and then, for
// every interval, at its right node and its midpoint (2*NDEL+1 evaluations),
// each interval's followed by its stage's elimination. A regular stage (nodes
// k and k+1 with NDIM unknowns each, k < NDEL) is eliminated by a kernel of
// the pass with GAUSS's pivot choice and operations; the others by GAUSS.
//
// Writes (views of state/run_views.h): V and QMOD corrected
// (V[i][j] -= CorrectionRow(i)[j], QMOD -= QmodCorrection); CorrectionRow(i)
// the Newton correction with 0 at the current parameter; QmodCorrection
// QMOD's correction (0 when QMOD is current); INACC = the largest
// correction, divided by the largest of |QMOD|, |V| when that exceeds 1; NRHS.
// When KPASS = 2 also the tangent: TangentRow(i) and QmodTangent, the
// negative derivative of the solution with respect to the current parameter
// (so -1 at the current parameter). G, FE, JE, BJ, EF, AW, QmodSideRow,
// DD, O, R, U, Z and the rest of Q are work space.
//
// A final pass with the branch-point setting on (accuracy.branch_points)
// also keeps the determinant of J_k in DETJ: the product of every pivot of
// the elimination, negated at every row exchange.
//
// Floating-point flags are cleared at entry; a division by zero, invalid
// operation or overflow anywhere in the pass (a zero pivot among them) throws
// Error with the standard text. The check is made before V and QMOD are
// updated, so they never receive an infinity or NaN. The right-hand sides'
// flags are tested with the pass's (one test, not one per call); when a flag
// is raised, the calls are made again one by one so that a model's own fault
// is the one reported. Allocates nothing.
void NewtonPass(RunState& s, const ModelLibrary& lib, Host& host);

// Observer of the elimination: called once per stage k = 1..NDEL with NELIM,
// NROW, NCOL and AW set, right before GAUSS. An observed pass eliminates
// every stage with GAUSS (the regular-stage kernel is not used), with the
// same results to the bit.
using StageObserver = void (*)(const RunState& s, int k, void* context);

// The same pass, reporting every stage to `observer` (for inspection in tests).
void NewtonPass(RunState& s, const ModelLibrary& lib, Host& host, StageObserver observer,
                void* context);

// A pass with more than the correction: observed stage by stage, or solving
// J_k x = side (the right side in place of the residual).
struct PassOptions {
  StageObserver observer = nullptr;
  void* context = nullptr;
  // N5*NDIM entries, 1-based in the order of the equations: boundary
  // condition i at i, interval k's equation i at k*NDIM + i. The pass then
  // solves J_k x = side and stops there: x in CorrectionRow (0 at the
  // current parameter) and QmodCorrection; V, QMOD, INACC, the tangent and
  // DETJ stay as they were.
  const double* side = nullptr;
};

void NewtonPass(RunState& s, const ModelLibrary& lib, Host& host, const PassOptions& options);

enum class PassOutcome {
  kPassAgain,  // another correcting pass (KPASS = 1)
  kFinalPass,  // the correction was small enough: one more pass computing the tangent
  kAccepted,   // the final pass was made and stayed below EXACT
  kFailed,     // too many passes: the step control takes over
};

// The convergence decision after a pass:
//  - INACC < EXACT and KPASS = 2: accepted (nothing changes);
//  - otherwise ITER += 1, KTAB := 1, and then
//    - INACC <= EXACT: KPASS := 2, final pass;
//    - otherwise KPASS := 1; at a start point (i1 = 0) pass again while
//      ITER < LIM0, at later points while ITER <= LIM; else failed.
PassOutcome ConvergenceDecision(RunState& s);

}  // namespace bl
