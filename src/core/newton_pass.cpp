#include "core/newton_pass.h"

#include <cassert>
#include <cmath>

#include "common/error.h"
#include "common/fp_check.h"
#include "core/gauss.h"
#include "core/model_calls.h"
#include "core/pass_determinant.h"
#include "core/regular_stage.h"
#include "core/stage_layout.h"
#include "state/run_views.h"

namespace bl {

namespace {

// The pass is instantiated for NDIM = 1..8 (kN = NDIM), so that the loops over
// components have constant bounds and unroll, and once for any NDIM (kN = 0).
// Every instance does the same operations in the same order.
template <int kN>
inline int Ndim(const RunState& s) {
  if constexpr (kN > 0) {
    return kN;
  } else {
    return s.NDIM;
  }
}

// ---------------------------------------------------------------------------
// Step 2a: the rows of one interval (assembly).

// How the pass calls the right-hand sides: as a group, whose floating-point
// flags the pass tests once after its back substitution, or each call tested
// on its own (when the group's test found a flag, to say which call raised it).
enum class RhsTest { kAfterPass, kEachCall };

template <RhsTest kTest>
inline void Evaluate(RunState& s, const ModelLibrary& lib, Host& host) {
  if constexpr (kTest == RhsTest::kEachCall) {
    EvaluateRhs(s, lib, host);
  } else {
    EvaluateRhsInGroup(s, lib, host);
  }
}

// Evaluates the right-hand sides at node i, grid value x = D[i].
template <RhsTest kTest>
void EvaluateAtNode(RunState& s, const ModelLibrary& lib, Host& host, int i) {
  double* point = RhsPoint(s);
  const double* v = s.V[i];
  s.DD = s.D[i];
  for (int j = 1; j <= s.NDIM; ++j) point[j] = v[j];
  Evaluate<kTest>(s, lib, host);
}

// Copies the model's U (df/dy at the node just evaluated) into the left
// (offset 0) or right (offset NDIM) half of JE.
template <int kN>
void KeepNodeJacobian(RunState& s, int offset) {
  const int NDIM = Ndim<kN>(s);
  for (int i = 1; i <= NDIM; ++i) {
    double* je = s.JE[i] + offset;
    const double* u = s.U[i];
    for (int j = 1; j <= NDIM; ++j) je[j] = u[j];
  }
}

// Node 1: its f and R are the left values of interval 1, its U the left block.
template <int kN, RhsTest kTest = RhsTest::kAfterPass>
void EvaluateFirstNode(RunState& s, const ModelLibrary& lib, Host& host) {
  EvaluateAtNode<kTest>(s, lib, host, 1);
  for (int i = 1; i <= Ndim<kN>(s); ++i) {
    s.FE[i][kFeLeftF] = s.O[i];
    s.FE[i][kFeLeftR] = s.R[i];
  }
  KeepNodeJacobian<kN>(s, 0);
}

// Interval k's right node, then its midpoint state
//   y_m = (y_k + y_k+1) * 0.5 + (f_k - f_k+1) * (h * 0.125)
// at x_m = (x_k+1 + x_k) * 0.5; leaves f_m, R_m, J_m in O, R, U.
template <int kN, RhsTest kTest = RhsTest::kAfterPass>
void EvaluateRightNodeAndMidpoint(RunState& s, const ModelLibrary& lib, Host& host, int k) {
  const int NDIM = Ndim<kN>(s);
  EvaluateAtNode<kTest>(s, lib, host, k + 1);
  KeepNodeJacobian<kN>(s, NDIM);
  const double* vk = s.V[k];
  const double* vk1 = s.V[k + 1];
  const double h = s.D[k + 1] - s.D[k];
  const double h8 = h * 0.125;
  double* point = RhsPoint(s);
  for (int j = 1; j <= NDIM; ++j) {
    double* fe = s.FE[j];
    fe[kFeRightF] = s.O[j];
    fe[kFeRightR] = s.R[j];
    point[j] = (vk[j] + vk1[j]) * 0.5 + (fe[kFeLeftF] - fe[kFeRightF]) * h8;
  }
  s.DD = (s.D[k + 1] + s.D[k]) * 0.5;
  Evaluate<kTest>(s, lib, host);
}

// The scheme's weight h/6: the method's decimal constant h * 0.1666667,
// or h/6 itself when the run asks for exact weights.
inline double SchemeWeight(const RunState& s, double h) {
  return s.accuracy.exact_weights ? h / 6.0 : h * 0.1666667;
}

// The interval equation and its derivatives, with w = SchemeWeight (h/6):
//   F_k = y_k - y_k+1 + (4 f_m + f_k + f_k+1) * w,
//   y_m = (y_k + y_k+1)/2 + (h/8) (f_k - f_k+1),  f_m = f(x_m, y_m, QMOD).
// By the chain rule, with J = df/dy and R = df/dQMOD at k, k+1 and m,
//   dy_m/dy_k   =  I/2 + (h/8) J_k,    so 4 J_m dy_m/dy_k   = 2 J_m + (h/2) J_m J_k,
//   dy_m/dy_k+1 =  I/2 - (h/8) J_k+1,  so 4 J_m dy_m/dy_k+1 = 2 J_m - (h/2) J_m J_k+1,
//   dy_m/dQMOD  = (h/8)(R_k - R_k+1),
// and therefore
//   dF_k/dy_k    = I + (2 J_m + J_k   + (h/2) J_m J_k  ) * w   (left block),
//   dF_k/dy_k+1  = -I + (2 J_m + J_k+1 - (h/2) J_m J_k+1) * w  (right block),
//   dF_k/dQMOD   = (4 R_m + R_k + R_k+1 + (h/2) J_m (R_k - R_k+1)) * w.
// On entry U, O, R hold J_m, f_m, R_m; JE holds [J_k | J_k+1]; FE the ends' f
// and R. Row i of the blocks goes to places 1..2*NDIM of dest(i) (left block
// then right block; the products J_m [J_k | J_k+1] are summed there first);
// dF_k/dQMOD to QmodSideRow(k) and F_k to CorrectionRow(k).
template <int kN, class Dest>
void IntervalRows(RunState& s, int k, Dest dest) {
  const int NDIM = Ndim<kN>(s);
  const int N2 = 2 * NDIM;
  const double* vk = s.V[k];
  const double* vk1 = s.V[k + 1];
  const double h = s.D[k + 1] - s.D[k];
  const double w = SchemeWeight(s, h);
  const double h2 = h * 0.5;
  const FpcMatrix& FE = s.FE;
  double* rsQ = QmodSideRow(s, k);
  double* rsF = CorrectionRow(s, k);
  for (int i = 1; i <= NDIM; ++i) {
    const double* jm = s.U[i];
    const double* je = s.JE[i];
    double* jb = dest(i);
    // Row i of J_m [J_k | J_k+1], summed over l = 1..NDIM in increasing order.
    for (int j = 1; j <= N2; ++j) jb[j] = 0.0;
    for (int l = 1; l <= NDIM; ++l) AddMultiple(jb, s.JE[l], jm[l], N2);
    for (int j = 1; j <= NDIM; ++j) {
      double left = (2.0 * jm[j] + je[j] + h2 * jb[j]) * w;
      double right = (2.0 * jm[j] + je[NDIM + j] - h2 * jb[NDIM + j]) * w;
      if (i == j) {
        left = left + 1.0;
        right = right - 1.0;
      }
      jb[j] = left;
      jb[NDIM + j] = right;
    }
    rsF[i] = vk[i] - vk1[i] + (4.0 * s.O[i] + FE[i][kFeLeftF] + FE[i][kFeRightF]) * w;
    double a = 0.0;
    for (int j = 1; j <= NDIM; ++j) a = a + jm[j] * (FE[j][kFeLeftR] - FE[j][kFeRightR]);
    rsQ[i] = (4.0 * s.R[i] + FE[i][kFeLeftR] + FE[i][kFeRightR] + h2 * a) * w;
  }
}

// The right node's values become the left values of the next interval.
template <int kN>
void ShiftRightEndToLeft(RunState& s) {
  const int NDIM = Ndim<kN>(s);
  for (int i = 1; i <= NDIM; ++i) {
    double* fe = s.FE[i];
    fe[kFeLeftF] = fe[kFeRightF];
    fe[kFeLeftR] = fe[kFeRightR];
    double* je = s.JE[i];
    for (int j = 1; j <= NDIM; ++j) je[j] = je[NDIM + j];
  }
}

// ---------------------------------------------------------------------------
// Step 2b: one stage of the elimination.

// Stage 1's carried rows: the boundary conditions, G[i] = (dG/dy_1 | dG/dy_N5
// | side 1 | side 2).
void LoadBoundaryRows(RunState& s, const Unknowns& u) {
  const int NDIM = s.NDIM;
  const int N2 = 2 * NDIM;
  const StageLayout L(u, 1, s.NDEL);
  for (int i = 1; i <= NDIM; ++i) {
    double* row = s.AW[i];
    const double* g = s.G[i];
    const double side3_left = u.Pack(g, 1, row + 1);
    if (!L.last) {
      for (int c = 1; c <= L.nk1; ++c) row[L.cK1 + c] = 0.0;
    }
    const double side3_right = u.Pack(g + NDIM, s.N5, row + L.cN5 + 1);
    row[L.cSide + 1] = g[N2 + 1];
    row[L.cSide + 2] = g[N2 + 2];
    if (s.NRHS == 3) row[L.cSide + 3] = u.IIND == 1 ? side3_left : side3_right;
  }
}

// Interval k's rows into AW below the `carried` rows, in stage k's layout.
void LoadIntervalRows(RunState& s, const Unknowns& u, const StageLayout& L, int k, int carried) {
  const int NDIM = s.NDIM;
  const int N2 = 2 * NDIM;
  const double* rsQ = QmodSideRow(s, k);
  const double* rsF = CorrectionRow(s, k);
  for (int i = 1; i <= NDIM; ++i) {
    double* row = s.AW[carried + i];
    const double* eq = s.BJ[k] + (i - 1) * N2;
    const double side3_left = u.Pack(eq, k, row + 1);
    const double side3_right = u.Pack(eq + NDIM, k + 1, row + L.cK1 + 1);
    if (!L.last) {
      for (int c = 1; c <= L.nN5; ++c) row[L.cN5 + c] = 0.0;
    }
    row[L.cSide + 1] = rsQ[i];
    row[L.cSide + 2] = rsF[i];
    if (s.NRHS == 3) row[L.cSide + 3] = k == u.IIND ? side3_left : side3_right;
  }
}

// Stage k's pivot rows (AW rows 1..nk after GAUSS) into BJ[k] (node k, node
// k+1), EF[k] (node N5) and row k of the three RS blocks (sides 1, 2, 3; side
// 1 again as side 3 when QMOD is current).
void KeepPivotRows(RunState& s, const StageLayout& L, int k) {
  const int NDIM = s.NDIM;
  const int N2 = 2 * NDIM;
  double* bj = s.BJ[k];
  double* ef = s.EF[k];
  double* rs1 = QmodSideRow(s, k);
  double* rs2 = CorrectionRow(s, k);
  double* rs3 = TangentRow(s, k);
  for (int r = 1; r <= L.nk; ++r) {
    const double* row = s.AW[r];
    double* left = bj + (r - 1) * N2;
    double* right = left + NDIM;
    double* n5 = ef + (r - 1) * NDIM;
    for (int c = 1; c <= L.nk; ++c) left[c] = row[c];
    for (int c = 1; c <= L.nk1; ++c) right[c] = row[L.cK1 + c];
    for (int c = 1; c <= L.nN5; ++c) n5[c] = row[L.cN5 + c];
    rs1[r] = row[L.cSide + 1];
    rs2[r] = row[L.cSide + 2];
    rs3[r] = s.NRHS == 3 ? row[L.cSide + 3] : row[L.cSide + 1];
  }
}

// The rows below the pivot rows move up and become the carried rows of stage
// k+1: node k+1's coefficients into the node group, node N5's and the right
// sides to their places in the next layout. Returns their number.
int CarryRemainingRows(RunState& s, const Unknowns& u, const StageLayout& L, int k) {
  const StageLayout next(u, k + 1, s.NDEL);
  for (int r = L.nk + 1; r <= s.NROW; ++r) {
    const double* src = s.AW[r];
    double* dst = s.AW[r - L.nk];
    if (L.nk == 0) {
      // A node with no unknown leaves the rows where they are: copy first.
      double* copy = EliminationRow(s);
      for (int c = 1; c <= s.NCOL; ++c) copy[c] = src[c];
      src = copy;
    }
    for (int c = 1; c <= next.nk; ++c) dst[c] = src[L.cK1 + c];
    if (!next.last) {
      for (int c = 1; c <= next.nk1; ++c) dst[next.cK1 + c] = 0.0;
    }
    for (int c = 1; c <= L.nN5; ++c) dst[next.cN5 + c] = src[L.cN5 + c];
    for (int c = 1; c <= s.NRHS; ++c) dst[next.cSide + c] = src[L.cSide + c];
  }
  return s.NROW - L.nk;
}

// Interval k's side 2 from the pass's given right side instead of F_k.
void UseGivenSide(RunState& s, const double* side, int k) {
  if (side == nullptr) return;
  double* rsF = CorrectionRow(s, k);
  for (int i = 1; i <= s.NDIM; ++i) rsF[i] = side[k * s.NDIM + i];
}

// Step 2, interval k after interval k: its rows, then stage k of the
// elimination, which eliminates node k's unknowns from the rows carried over
// from stage k-1 (the boundary rows at stage 1) and interval k's rows. A
// regular stage's interval rows are written straight into AW; the others go
// through BJ[k] and are packed. On return AW rows 1..NROW hold the
// triangulated last block; the earlier stages' pivot rows are in BJ, EF and
// the three RS blocks. With an observer every stage goes through GAUSS itself
// (the reference the regular stages are tested against).
template <int kN>
void AssembleAndEliminate(RunState& s, const ModelLibrary& lib, Host& host, const Unknowns& u,
                          const PassOptions& options, DeterminantSteps& det) {
  const int NDEL = s.NDEL;
  const int N2 = 2 * Ndim<kN>(s);
  EvaluateFirstNode<kN>(s, lib, host);
  LoadBoundaryRows(s, u);
  int carried = s.NDIM;
  for (int k = 1; k <= NDEL; ++k) {
    EvaluateRightNodeAndMidpoint<kN>(s, lib, host, k);
    const StageLayout L(u, k, NDEL);
    s.NROW = carried + s.NDIM;
    s.NCOL = L.cSide + s.NRHS;
    s.NELIM = L.last ? s.NROW : L.nk;
    double* product = det.StageProduct();
    if (options.observer == nullptr && IsRegularStage(k, NDEL, u.IIND)) {
      double* const* rows = s.AW.data();
      IntervalRows<kN>(s, k, [rows, carried](int i) { return rows[carried + i]; });
      UseGivenSide(s, options.side, k);
      ShiftRightEndToLeft<kN>(s);
      const bool next_regular = IsRegularStage(k + 1, NDEL, u.IIND);
      carried = EliminateRegularStage(s, k, carried, L.nN5, next_regular, product);
      det.EndStage();
      if (!next_regular) CarryRemainingRows(s, u, L, k);
      continue;
    }
    double* bj = s.BJ[k];
    IntervalRows<kN>(s, k, [bj, N2](int i) { return bj + (i - 1) * N2; });
    UseGivenSide(s, options.side, k);
    ShiftRightEndToLeft<kN>(s);
    LoadIntervalRows(s, u, L, k, carried);
    assert(!L.last || s.NROW == L.cSide + (u.node_current ? 1 : 0));
    if (options.observer != nullptr) options.observer(s, k, options.context);
    if (product != nullptr) {
      GAUSS(s, product);
    } else {
      GAUSS(s);
    }
    det.EndStage();
    if (L.last) break;
    KeepPivotRows(s, L, k);
    carried = CarryRemainingRows(s, u, L, k);
  }
}

// ---------------------------------------------------------------------------
// Step 3: back substitution, for p = 1 (the correction) or p = 2 (the
// tangent). Node k's unknowns go to CorrectionRow(k) or TangentRow(k), QMOD's
// part to QmodCorrection or QmodTangent.

// The solution's rows of pass p.
double* SolutionRow(RunState& s, int p, int i) {
  return p == 1 ? CorrectionRow(s, i) : TangentRow(s, i);
}

// The last block (nodes NDEL and N5, and QMOD when a node value is current),
// from its last unknown upward. The solution replaces the right-hand side
// column in AW, then goes to its places.
void SolveLastBlock(RunState& s, const Unknowns& u, int p) {
  FpcMatrix& AW = s.AW;
  const StageLayout L(u, s.NDEL, s.NDEL);
  const int n = s.NROW;
  int rhs;
  if (u.node_current) {
    rhs = L.cSide + 1 + p;  // side 2 for the correction, side 3 for the tangent
  } else {
    rhs = p == 1 ? L.cSide + 2 : L.cSide + 1;
  }
  for (int i = n; i >= 1; --i) {
    const double* row = AW[i];
    double v = row[rhs];
    for (int l = i + 1; l <= n; ++l) v = v - row[l] * AW[l][rhs];
    AW[i][rhs] = v / row[i];
  }
  double* xNDEL = SolutionRow(s, p, s.NDEL);
  double* xN5 = SolutionRow(s, p, s.N5);
  for (int c = 1; c <= L.nk; ++c) xNDEL[c] = AW[c][rhs];
  for (int c = 1; c <= L.nN5; ++c) xN5[c] = AW[L.nk + c][rhs];
  double& dq = p == 1 ? QmodCorrection(s) : QmodTangent(s);
  if (u.node_current) {
    dq = AW[n][rhs];
  } else {
    dq = p == 1 ? 0.0 : -1.0;
  }
}

// One stored stage k for pass p: x (node k's row of the solution) holds the
// stage's side on entry and node k's unknowns on return.
struct StoredStage {
  const double* bj;     // pivot rows: node k's triangle, node k+1's block
  const double* ef;     // pivot rows: node N5's block
  const double* side1;  // pivot rows: side 1, QMOD's column
  const double* xk1;    // node k+1's unknowns
  double* x;            // node k's unknowns
};

// Takes out node N5's part, QMOD's part (dq, when a node value is current)
// and node k+1's part, then solves node k's triangle. nk and nk1 are the
// unknowns of nodes k and k+1; the pivot rows are 2*NDIM places apart in BJ
// and NDIM places apart in EF.
inline void SolveStoredStage(const StoredStage& st, int NDIM, int nk, int nk1, int nN5,
                             const double* xN5, bool node_current, double dq) {
  const int N2 = 2 * NDIM;
  for (int r = 1; r <= nk; ++r) {
    const double* n5 = st.ef + (r - 1) * NDIM;
    double v = st.x[r];
    for (int c = 1; c <= nN5; ++c) v = v - n5[c] * xN5[c];
    if (node_current) v = v - st.side1[r] * dq;
    const double* right = st.bj + (r - 1) * N2 + NDIM;
    for (int c = 1; c <= nk1; ++c) v = v - right[c] * st.xk1[c];
    st.x[r] = v;
  }
  for (int r = nk; r >= 1; --r) {
    const double* left = st.bj + (r - 1) * N2;
    double v = st.x[r];
    for (int c = r + 1; c <= nk; ++c) v = v - left[c] * st.x[c];
    st.x[r] = v / left[r];
  }
}

// The stored stages, right to left. Stages whose nodes both have NDIM
// unknowns take the call with constant sizes.
template <int kN>
void SolveStoredStages(RunState& s, const Unknowns& u, int p) {
  const int NDIM = Ndim<kN>(s);
  const int nN5 = u.Count(s.N5);
  const double* xN5 = SolutionRow(s, p, s.N5);
  const double dq = p == 1 ? QmodCorrection(s) : QmodTangent(s);
  for (int k = s.NDEL - 1; k >= 1; --k) {
    const StoredStage st{s.BJ[k], s.EF[k], QmodSideRow(s, k), SolutionRow(s, p, k + 1),
                         SolutionRow(s, p, k)};
    if (k != u.IIND && k + 1 != u.IIND) {
      SolveStoredStage(st, NDIM, NDIM, NDIM, nN5, xN5, u.node_current, dq);
    } else {
      SolveStoredStage(st, NDIM, u.Count(k), u.Count(k + 1), nN5, xN5, u.node_current, dq);
    }
  }
}

// Step 3 for pass p; the fixed value's own entry is 0 in the correction and
// -1 in the tangent.
template <int kN>
void BackSubstitute(RunState& s, const Unknowns& u, int p) {
  SolveLastBlock(s, u, p);
  SolveStoredStages<kN>(s, u, p);
  if (u.node_current) {
    double* x = SolutionRow(s, p, u.IIND);
    for (int j = s.NDIM; j > u.JIND; --j) x[j] = x[j - 1];
    x[u.JIND] = p == 1 ? 0.0 : -1.0;
  }
}

// Step 4: INACC from the correction and the values before it, then the update.
template <int kN>
void ApplyCorrection(RunState& s) {
  const int NDIM = Ndim<kN>(s);
  const int N5 = s.N5;
  double c_max = std::fabs(QmodCorrection(s));
  double v_max = std::fabs(s.QMOD);
  for (int i = 1; i <= N5; ++i) {
    const double* dx = CorrectionRow(s, i);
    const double* v = s.V[i];
    for (int j = 1; j <= NDIM; ++j) {
      const double a = std::fabs(dx[j]);
      const double b = std::fabs(v[j]);
      if (a > c_max) c_max = a;
      if (b > v_max) v_max = b;
    }
  }
  for (int i = 1; i <= N5; ++i) {
    const double* dx = CorrectionRow(s, i);
    double* v = s.V[i];
    for (int j = 1; j <= NDIM; ++j) v[j] = v[j] - dx[j];
  }
  s.QMOD = s.QMOD - QmodCorrection(s);
  s.INACC = v_max > 1.0 ? c_max / v_max : c_max;
}

// The pass's right-hand-side calls once more, in the same order on the same
// points (nothing before step 4 changes V, D or QMOD), each tested on its
// own: the first call that raises a flag throws its error.
template <int kN>
void RepeatRhsCallsTested(RunState& s, const ModelLibrary& lib, Host& host) {
  EvaluateFirstNode<kN, RhsTest::kEachCall>(s, lib, host);
  for (int k = 1; k <= s.NDEL; ++k) {
    EvaluateRightNodeAndMidpoint<kN, RhsTest::kEachCall>(s, lib, host, k);
    ShiftRightEndToLeft<kN>(s);
  }
}

// A flag found raised after steps 2 and 3: when the model's right-hand
// sides raise it, their calls repeated one by one report it as the model's
// own; otherwise it is the elimination's (a zero pivot, say), reported
// with its text.
template <int kN>
[[noreturn]] void ThrowPassFpFault(RunState& s, const ModelLibrary& lib, Host& host) {
  const char* pass_error = TakeFpError();
  if (s.JAC == 0) RepeatRhsCallsTested<kN>(s, lib, host);
  ClearFpFlags();
  throw Error(pass_error);
}

template <int kN>
void PassSteps(RunState& s, const ModelLibrary& lib, Host& host, const Unknowns& u,
               const PassOptions& options) {
  const double* side = options.side;
  DeterminantSteps det;
  det.on = s.KPASS == 2 && side == nullptr && s.accuracy.branch_points;
  EvaluateBoundary(s, lib, host);  // step 1
  if (side != nullptr) {
    for (int i = 1; i <= s.NDIM; ++i) s.G[i][2 * s.NDIM + 2] = side[i];
  }
  AssembleAndEliminate<kN>(s, lib, host, u, options, det);  // step 2
  BackSubstitute<kN>(s, u, 1);                              // step 3: the correction,
  const bool final_pass = s.KPASS == 2 && side == nullptr;
  if (final_pass) BackSubstitute<kN>(s, u, 2);  // and at a final pass the tangent
  // One flag test for steps 2 and 3, before V and QMOD change: a zero pivot,
  // or a NaN or infinity of the model stops here.
  if (FpFlagsRaised()) ThrowPassFpFault<kN>(s, lib, host);
  if (det.on) s.DETJ = {det.mantissa, det.exponent};
  if (side != nullptr) return;
  ApplyCorrection<kN>(s);  // step 4
  CheckFpFlags();
}

// The pass for NDIM = 1..8 with constant loop bounds, and for any NDIM.
using PassFunction = void (*)(RunState&, const ModelLibrary&, Host&, const Unknowns&,
                              const PassOptions&);
constexpr PassFunction kPasses[] = {PassSteps<0>, PassSteps<1>, PassSteps<2>,
                                    PassSteps<3>, PassSteps<4>, PassSteps<5>,
                                    PassSteps<6>, PassSteps<7>, PassSteps<8>};

}  // namespace

void NewtonPass(RunState& s, const ModelLibrary& lib, Host& host) {
  NewtonPass(s, lib, host, PassOptions{});
}

void NewtonPass(RunState& s, const ModelLibrary& lib, Host& host, StageObserver observer,
                void* context) {
  PassOptions options;
  options.observer = observer;
  options.context = context;
  NewtonPass(s, lib, host, options);
}

void NewtonPass(RunState& s, const ModelLibrary& lib, Host& host, const PassOptions& options) {
  ClearFpFlags();
  Unknowns u;
  u.NDIM = s.NDIM;
  u.node_current = s.IIND < s.NDEL + 2;
  u.IIND = u.node_current ? s.IIND : 0;
  u.JIND = u.node_current ? s.JIND : 0;
  s.NRHS = u.node_current ? 3 : 2;

  kPasses[s.NDIM <= 8 ? s.NDIM : 0](s, lib, host, u, options);
}

PassOutcome ConvergenceDecision(RunState& s) {
  if (s.INACC < s.EXACT && s.KPASS == 2) return PassOutcome::kAccepted;
  s.ITER = s.ITER + 1;
  s.KTAB = 1;
  if (s.INACC <= s.EXACT) {
    s.KPASS = 2;
    return PassOutcome::kFinalPass;
  }
  s.KPASS = 1;
  // A start point (the run's first point, or the first after a restart) has
  // no step to halve, so it gets its own limit LIM0; later points get LIM.
  const bool more_allowed = s.i1 == 0 ? s.ITER < s.LIM0 : s.ITER <= s.LIM;
  if (more_allowed) return PassOutcome::kPassAgain;
  return PassOutcome::kFailed;
}

}  // namespace bl
