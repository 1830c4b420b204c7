#include "core/newton_pass.h"

#include <cassert>
#include <cmath>

#include "common/fp_check.h"
#include "core/gauss.h"
#include "core/model_calls.h"

namespace bl {

namespace {

// Which unknowns the pass solves for: the current parameter's column is
// taken out of the system.
struct Unknowns {
  int NDIM;
  int IIND;           // node of the fixed value, or 0 when QMOD is current
  int JIND;           // its component
  bool node_current;  // a node value is current, so QMOD is an unknown

  // Number of unknowns of node k.
  int Count(int k) const { return k == IIND ? NDIM - 1 : NDIM; }

  // Copies src[1..NDIM] of node k into dst[0..Count(k)-1], leaving out the
  // fixed value; returns the fixed value's coefficient (0 when node k does
  // not hold it).
  double Pack(const double* src, int k, double* dst) const {
    if (k != IIND) {
      for (int j = 1; j <= NDIM; ++j) dst[j - 1] = src[j];
      return 0.0;
    }
    int c = 0;
    for (int j = 1; j <= NDIM; ++j) {
      if (j != JIND) dst[c++] = src[j];
    }
    return src[JIND];
  }
};

// Column layout of the working matrix at stage k: node k's unknowns in
// columns 1..nk, node k+1's after them, node N5's after those, then the
// right sides. At the last stage node k+1 is node N5: one group.
struct StageLayout {
  int nk;     // unknowns of node k
  int nk1;    // unknowns of node k+1
  int nN5;    // unknowns of node N5
  int cK1;    // node k+1 group: columns cK1+1..cK1+nk1
  int cN5;    // node N5 group: columns cN5+1..cN5+nN5
  int cSide;  // right sides: columns cSide+1..cSide+NRHS
  bool last;  // k = NDEL

  StageLayout(const Unknowns& u, int k, int NDEL) {
    const int N5 = NDEL + 1;
    last = k == NDEL;
    nk = u.Count(k);
    nk1 = u.Count(k + 1);
    nN5 = u.Count(N5);
    cK1 = nk;
    cN5 = last ? nk : nk + nk1;
    cSide = cN5 + nN5;
  }
};

// 1. and 2.: boundary data, then the interval rows: BJ[k] (equation i: left
// block then right block, NDIM places each), RS[k] = dF_k/dQMOD and
// RS[N5+k] = F_k.
void AssembleIntervals(RunState& s, const ModelLibrary& lib, Host& host) {
  const int NDIM = s.NDIM;
  const int NDEL = s.NDEL;
  const int N5 = s.N5;
  const int N2 = 2 * NDIM;
  FpcMatrix& FE = s.FE;
  FpcMatrix& JE = s.JE;
  FpcMatrix& JB = s.JB;
  FpcMatrix& U = s.U;
  const FpcVector& O = s.O;
  const FpcVector& R = s.R;
  const FpcVector& D = s.D;
  const FpcMatrix& V = s.V;

  // Node 1: its f and R are the left values of interval 1, its U the left block.
  s.DD = D[1];
  for (int j = 1; j <= NDIM; ++j) s.Q[j] = V[1][j];
  EvaluateRhs(s, lib, host);
  for (int i = 1; i <= NDIM; ++i) {
    FE[i][1] = O[i];
    FE[i][3] = R[i];
    double* je = JE[i];
    const double* u = U[i];
    for (int j = 1; j <= NDIM; ++j) je[j] = u[j];
  }

  for (int k = 1; k <= NDEL; ++k) {
    const double* vk = V[k];
    const double* vk1 = V[k + 1];

    // Right node.
    s.DD = D[k + 1];
    for (int j = 1; j <= NDIM; ++j) s.Q[j] = vk1[j];
    EvaluateRhs(s, lib, host);
    for (int i = 1; i <= NDIM; ++i) {
      double* je = JE[i];
      const double* u = U[i];
      for (int j = 1; j <= NDIM; ++j) je[NDIM + j] = u[j];
    }

    // Midpoint.
    const double h = D[k + 1] - D[k];
    const double h8 = h * 0.125;
    for (int j = 1; j <= NDIM; ++j) {
      FE[j][2] = O[j];
      FE[j][4] = R[j];
      s.Q[j] = (vk[j] + vk1[j]) * 0.5 + (FE[j][1] - FE[j][2]) * h8;
    }
    s.DD = (D[k + 1] + D[k]) * 0.5;
    EvaluateRhs(s, lib, host);

    // Blocks, residual and parameter derivative; U, O, R hold J_m, f_m, R_m.
    const double w = h * 0.1666667;
    const double h2 = h * 0.5;
    double* bj = s.BJ[k];
    double* rsQ = s.RS[k];
    double* rsF = s.RS[N5 + k];
    for (int i = 1; i <= NDIM; ++i) {
      const double* jm = U[i];
      const double* je = JE[i];
      double* jb = JB[i];
      // Row i of the products J_m*J_k and J_m*J_k+1, accumulated in JB over
      // l = 1..NDIM (each entry's sum still runs over increasing l).
      for (int j = 1; j <= N2; ++j) jb[j] = 0.0;
      for (int l = 1; l <= NDIM; ++l) {
        const double a = jm[l];
        const double* jel = JE[l];
        for (int j = 1; j <= N2; ++j) jb[j] = jb[j] + a * jel[j];
      }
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
      rsF[i] = vk[i] - vk1[i] + (4.0 * O[i] + FE[i][1] + FE[i][2]) * w;
      double a = 0.0;
      for (int j = 1; j <= NDIM; ++j) a = a + jm[j] * (FE[j][3] - FE[j][4]);
      rsQ[i] = (4.0 * R[i] + FE[i][3] + FE[i][4] + h2 * a) * w;
      double* row = bj + (i - 1) * N2;
      for (int j = 1; j <= N2; ++j) row[j] = jb[j];
    }

    // The right node's values become the left values of the next interval.
    for (int i = 1; i <= NDIM; ++i) {
      FE[i][1] = FE[i][2];
      FE[i][3] = FE[i][4];
      double* je = JE[i];
      for (int j = 1; j <= NDIM; ++j) je[j] = je[NDIM + j];
    }
  }
}

// 3. and 4.: the stages of the block elimination. On return AW rows
// 1..NROW hold the triangulated last block; the earlier stages' pivot rows
// are in BJ, EF and the three RS blocks.
void EliminateStages(RunState& s, const Unknowns& u, StageObserver observer, void* context) {
  const int NDIM = s.NDIM;
  const int NDEL = s.NDEL;
  const int N5 = s.N5;
  const int N2 = 2 * NDIM;
  const int NRHS = s.NRHS;
  FpcMatrix& AW = s.AW;
  const FpcMatrix& G = s.G;

  // Stage 1's carried rows: the boundary conditions.
  {
    const StageLayout L(u, 1, NDEL);
    for (int i = 1; i <= NDIM; ++i) {
      double* row = AW[i];
      const double side3_left = u.Pack(G[i], 1, row + 1);
      if (!L.last) {
        for (int c = 1; c <= L.nk1; ++c) row[L.cK1 + c] = 0.0;
      }
      const double side3_right = u.Pack(G[i] + NDIM, N5, row + L.cN5 + 1);
      row[L.cSide + 1] = G[i][N2 + 1];
      row[L.cSide + 2] = G[i][N2 + 2];
      if (NRHS == 3) row[L.cSide + 3] = u.IIND == 1 ? side3_left : side3_right;
    }
  }

  int carried = NDIM;
  for (int k = 1; k <= NDEL; ++k) {
    const StageLayout L(u, k, NDEL);
    const double* rsQ = s.RS[k];
    const double* rsF = s.RS[N5 + k];

    // The interval's rows below the carried rows.
    for (int i = 1; i <= NDIM; ++i) {
      double* row = AW[carried + i];
      const double* eq = s.BJ[k] + (i - 1) * N2;
      const double side3_left = u.Pack(eq, k, row + 1);
      const double side3_right = u.Pack(eq + NDIM, k + 1, row + L.cK1 + 1);
      if (!L.last) {
        for (int c = 1; c <= L.nN5; ++c) row[L.cN5 + c] = 0.0;
      }
      row[L.cSide + 1] = rsQ[i];
      row[L.cSide + 2] = rsF[i];
      if (NRHS == 3) row[L.cSide + 3] = k == u.IIND ? side3_left : side3_right;
    }

    s.NROW = carried + NDIM;
    s.NCOL = L.cSide + NRHS;
    s.NELIM = L.last ? s.NROW : L.nk;
    assert(!L.last || s.NROW == L.cSide + (u.node_current ? 1 : 0));
    if (observer != nullptr) observer(s, k, context);
    GAUSS(s);
    if (L.last) break;

    // Keep the pivot rows of stage k.
    double* bj = s.BJ[k];
    double* ef = s.EF[k];
    double* rs1 = s.RS[k];
    double* rs2 = s.RS[N5 + k];
    double* rs3 = s.RS[2 * N5 + k];
    for (int r = 1; r <= L.nk; ++r) {
      const double* row = AW[r];
      double* left = bj + (r - 1) * N2;
      double* right = left + NDIM;
      double* n5 = ef + (r - 1) * NDIM;
      for (int c = 1; c <= L.nk; ++c) left[c] = row[c];
      for (int c = 1; c <= L.nk1; ++c) right[c] = row[L.cK1 + c];
      for (int c = 1; c <= L.nN5; ++c) n5[c] = row[L.cN5 + c];
      rs1[r] = row[L.cSide + 1];
      rs2[r] = row[L.cSide + 2];
      rs3[r] = NRHS == 3 ? row[L.cSide + 3] : row[L.cSide + 1];
    }

    // The remaining rows move up and become the carried rows of stage k+1:
    // node k+1's coefficients into the node group, node N5's and the right
    // sides to their places in the next layout.
    const StageLayout next(u, k + 1, NDEL);
    for (int r = L.nk + 1; r <= s.NROW; ++r) {
      const double* src = AW[r];
      double* dst = AW[r - L.nk];
      if (L.nk == 0) {
        // A node with no unknown leaves the rows where they are: copy first.
        for (int c = 1; c <= s.NCOL; ++c) s.Q[c] = src[c];
        src = s.Q.data();
      }
      for (int c = 1; c <= next.nk; ++c) dst[c] = src[L.cK1 + c];
      if (!next.last) {
        for (int c = 1; c <= next.nk1; ++c) dst[next.cK1 + c] = 0.0;
      }
      for (int c = 1; c <= L.nN5; ++c) dst[next.cN5 + c] = src[L.cN5 + c];
      for (int c = 1; c <= NRHS; ++c) dst[next.cSide + c] = src[L.cSide + c];
    }
    carried = s.NROW - L.nk;
  }
}

// 5.: back substitution for p = 1 (the correction) or p = 2 (the tangent).
// Node k's unknowns go to RS row p*N5+k, QMOD's part to Q[2NDIM+p].
void BackSubstitute(RunState& s, const Unknowns& u, int p) {
  const int NDIM = s.NDIM;
  const int NDEL = s.NDEL;
  const int N5 = s.N5;
  const int N2 = 2 * NDIM;
  FpcMatrix& AW = s.AW;
  FpcMatrix& RS = s.RS;
  const int base = p * N5;

  // The last block, from its last unknown upward. The solution replaces the
  // right-hand side column in AW, then goes to its places.
  const StageLayout L(u, NDEL, NDEL);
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
  double* xNDEL = RS[base + NDEL];
  double* xN5 = RS[base + N5];
  for (int c = 1; c <= L.nk; ++c) xNDEL[c] = AW[c][rhs];
  for (int c = 1; c <= L.nN5; ++c) xN5[c] = AW[L.nk + c][rhs];
  double& dq = s.Q[N2 + p];
  if (u.node_current) {
    dq = AW[n][rhs];
  } else {
    dq = p == 1 ? 0.0 : -1.0;
  }

  // The stored stages, right to left: take out node N5's part and QMOD's
  // part, then node k+1's, then solve the triangle for node k.
  for (int k = NDEL - 1; k >= 1; --k) {
    const int nk = u.Count(k);
    const int nk1 = u.Count(k + 1);
    const double* bj = s.BJ[k];
    const double* ef = s.EF[k];
    const double* side1 = RS[k];
    const double* xk1 = RS[base + k + 1];
    double* x = RS[base + k];
    for (int r = 1; r <= nk; ++r) {
      const double* n5 = ef + (r - 1) * NDIM;
      double v = x[r];
      for (int c = 1; c <= L.nN5; ++c) v = v - n5[c] * xN5[c];
      if (u.node_current) v = v - side1[r] * dq;
      const double* right = bj + (r - 1) * N2 + NDIM;
      for (int c = 1; c <= nk1; ++c) v = v - right[c] * xk1[c];
      x[r] = v;
    }
    for (int r = nk; r >= 1; --r) {
      const double* left = bj + (r - 1) * N2;
      double v = x[r];
      for (int c = r + 1; c <= nk; ++c) v = v - left[c] * x[c];
      x[r] = v / left[r];
    }
  }

  // The fixed value's own entry: 0 in the correction, -1 in the tangent.
  if (u.node_current) {
    double* x = RS[base + u.IIND];
    for (int j = NDIM; j > u.JIND; --j) x[j] = x[j - 1];
    x[u.JIND] = p == 1 ? 0.0 : -1.0;
  }
}

// 6.: INACC from the correction and the values before it, then the update.
void ApplyCorrection(RunState& s) {
  const int NDIM = s.NDIM;
  const int N5 = s.N5;
  double c_max = std::fabs(s.Q[2 * NDIM + 1]);
  double v_max = std::fabs(s.QMOD);
  for (int i = 1; i <= N5; ++i) {
    const double* dx = s.RS[N5 + i];
    const double* v = s.V[i];
    for (int j = 1; j <= NDIM; ++j) {
      const double a = std::fabs(dx[j]);
      const double b = std::fabs(v[j]);
      if (a > c_max) c_max = a;
      if (b > v_max) v_max = b;
    }
  }
  for (int i = 1; i <= N5; ++i) {
    const double* dx = s.RS[N5 + i];
    double* v = s.V[i];
    for (int j = 1; j <= NDIM; ++j) v[j] = v[j] - dx[j];
  }
  s.QMOD = s.QMOD - s.Q[2 * NDIM + 1];
  s.INACC = v_max > 1.0 ? c_max / v_max : c_max;
}

}  // namespace

void NewtonPass(RunState& s, const ModelLibrary& lib, Host& host) {
  NewtonPass(s, lib, host, nullptr, nullptr);
}

void NewtonPass(RunState& s, const ModelLibrary& lib, Host& host, StageObserver observer,
                void* context) {
  ClearFpFlags();
  Unknowns u;
  u.NDIM = s.NDIM;
  u.node_current = s.IIND < s.NDEL + 2;
  u.IIND = u.node_current ? s.IIND : 0;
  u.JIND = u.node_current ? s.JIND : 0;
  s.NRHS = u.node_current ? 3 : 2;

  EvaluateBoundary(s, lib, host);
  AssembleIntervals(s, lib, host);
  EliminateStages(s, u, observer, context);
  BackSubstitute(s, u, 1);
  if (s.KPASS == 2) BackSubstitute(s, u, 2);
  // A zero pivot or a model's NaN stops here, before V and QMOD change.
  CheckFpFlags();
  ApplyCorrection(s);
  CheckFpFlags();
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
