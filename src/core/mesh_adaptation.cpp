#include "core/mesh_adaptation.h"

#include <cassert>
#include <cmath>

#include "common/fp_check.h"
#include "core/model_calls.h"
#include "state/run_views.h"

namespace bl {

namespace {

// The adaptation's scratch lies in arrays whose contents are not needed when
// it runs (at a restart point, or before the first point): the branch
// history and the first RS block. Rows are indexed by node; the subdivision
// moves nodes up to NMAX+1, past N5, so these check against the array sizes.
// y' (slope) at node I: TP's lower rows; moves with its node in step 4.
double* SlopeRow(RunState& s, int I) {
  assert(I >= 1 && I < static_cast<int>(s.TP.rows()));
  return s.TP[I];
}
// y'' at node I (steps 1 and 2 only): TP's upper rows.
double* SecondDerivativeRow(RunState& s, int I) { return LastTangentRow(s, I); }
// S_I, the indicator summed over the intervals left of node I, normalised to
// S_N5 = 1 in step 2: column 1 of the first RS block.
double& IndicatorSum(RunState& s, int I) { return QmodSideRow(s, I)[1]; }
// Step 3's new interior node K (values), computed on the old grid before any
// node moves: VP's lower rows.
double* NewNodeRow(RunState& s, int K) { return PreviousPointRow(s, K); }
// Step 3's new interior node K (its x): D above row N5.
double& NewNodeX(RunState& s, int K) {
  assert(K >= 1 && s.N5 + K < static_cast<int>(s.D.size()));
  return s.D[s.N5 + K];
}

// Cubic Hermite form on an interval of length h at position t in [0, 1], with
// end values y0, y1 and end slopes s0, s1.
double HermiteInX(double y0, double y1, double s0, double s1, double h, double t) {
  return (1 - t) * y0 + t * y1 +
         t * (1 - t) * ((1 - t) * (h * s0 - (y1 - y0)) + t * ((y1 - y0) - h * s1));
}

// Steps 1 and 2; returns false when the total indicator is too small to act on.
bool ComputeIndicator(RunState& s, const ModelLibrary& lib, Host& host) {
  const int NDIM = s.NDIM;
  const int N5 = s.N5;
  // Step 1: y' = f and y'' = df/dx + (df/dy) f at every node.
  for (int I = 1; I <= N5; ++I) {
    s.DD = s.D[I];
    double* point = RhsPoint(s);
    for (int j = 1; j <= NDIM; ++j) point[j] = s.V[I][j];
    EvaluateRhs(s, lib, host);
    double* y1 = SlopeRow(s, I);
    double* y2 = SecondDerivativeRow(s, I);
    for (int j = 1; j <= NDIM; ++j) {
      y1[j] = s.O[j];
      double sum = 0;
      for (int k = 1; k <= NDIM; ++k) sum = sum + s.U[j][k] * s.O[k];
      y2[j] = s.U[j][NDIM + 1] + sum;
    }
  }

  // Step 2: the indicator of component NCOM per interval, summed from the left.
  const int c = s.NCOM;
  IndicatorSum(s, 1) = 0;
  for (int I = 1; I <= s.NDEL; ++I) {
    const double h = s.D[I + 1] - s.D[I];
    const double bracket =
        SlopeRow(s, I)[c] - SlopeRow(s, I + 1)[c] +
        (h / 2) * (SecondDerivativeRow(s, I)[c] + SecondDerivativeRow(s, I + 1)[c]);
    const double w = std::pow(12 * h * std::fabs(bracket), 0.25);
    IndicatorSum(s, I + 1) = IndicatorSum(s, I) + w;
  }
  const double total = IndicatorSum(s, N5);
  if (total < 1e-10) return false;
  for (int I = 2; I <= N5; ++I) IndicatorSum(s, I) = IndicatorSum(s, I) / total;
  return true;
}

// Step 3: same number of intervals, nodes at equal shares of the indicator.
void Redistribute(RunState& s) {
  const int NDIM = s.NDIM;
  const int NDEL = s.NDEL;
  // New nodes go to NewNodeX(K) and NewNodeRow(K) first, computed on the old grid.
  // Node K lies in the first interval L with S_L <= K/NDEL <= S_L+1 (the last
  // interval when there is none). The search for node K+1 goes on from node
  // K's interval: every interval before it was passed because S_L+1 < K/NDEL
  // (S_1 = 0, and each interval passed with S_L <= K/NDEL has S_L+1 below
  // it), and then S_L+1 < (K+1)/NDEL too, so a search from the first
  // interval would pass them again. One sweep over the grid in all.
  int L = 1;
  for (int K = 1; K <= NDEL - 1; ++K) {
    const double sigma = static_cast<double>(K) / NDEL;
    while (L < NDEL && !(IndicatorSum(s, L) <= sigma && sigma <= IndicatorSum(s, L + 1))) ++L;
    const double h = s.D[L + 1] - s.D[L];
    const double dS = IndicatorSum(s, L + 1) - IndicatorSum(s, L);
    const double t = std::fabs(dS) < 1e-7 ? 0.5 : (sigma - IndicatorSum(s, L)) / dS;
    s.DD = s.D[L] + t * h;
    double* point = RhsPoint(s);
    const double* y1L = SlopeRow(s, L);
    const double* y1R = SlopeRow(s, L + 1);
    for (int j = 1; j <= NDIM; ++j) {
      point[j] = HermiteInX(s.V[L][j], s.V[L + 1][j], y1L[j], y1R[j], h, t);
    }
    NewNodeX(s, K) = s.DD;
    double* fresh = NewNodeRow(s, K);
    for (int j = 1; j <= NDIM; ++j) fresh[j] = point[j];
  }
  for (int K = 1; K <= NDEL - 1; ++K) {
    s.D[K + 1] = NewNodeX(s, K);
    const double* fresh = NewNodeRow(s, K);
    for (int j = 1; j <= NDIM; ++j) s.V[K + 1][j] = fresh[j];
  }
}

// Step 4: subdivision of intervals of length >= DMAX within the capacity NMAX.
// The slopes y' move with their nodes.
void Subdivide(RunState& s) {
  const int NDIM = s.NDIM;
  FpcVector& D = s.D;
  FpcMatrix& V = s.V;
  // The cubic's two shape coefficients of the interval being divided.
  double* A = NewNodeRow(s, 1);
  double* B = NewNodeRow(s, 2);
  int L = 1;
  while (L <= s.NDEL) {
    const double h = D[L + 1] - D[L];
    if (h >= s.DMAX) {
      const double count = std::trunc(h / s.DMAX);
      if (s.NDEL + count > s.NMAX) return;
      const int m = static_cast<int>(count);
      PrepareRunRows(s, s.NDEL + m);
      for (int j = 1; j <= NDIM; ++j) {
        A[j] = h * SlopeRow(s, L)[j] - (V[L + 1][j] - V[L][j]);
        B[j] = (V[L + 1][j] - V[L][j]) - h * SlopeRow(s, L + 1)[j];
      }
      for (int I = s.NDEL + 1; I >= L + 1; --I) {
        D[I + m] = D[I];
        for (int j = 1; j <= NDIM; ++j) {
          V[I + m][j] = V[I][j];
          SlopeRow(s, I + m)[j] = SlopeRow(s, I)[j];
        }
      }
      for (int k = 1; k <= m; ++k) {
        D[L + k] = D[L] + k * h / (m + 1);
        const double t = static_cast<double>(k) / (m + 1);
        for (int j = 1; j <= NDIM; ++j) {
          V[L + k][j] =
              (1 - t) * V[L][j] + t * V[L + m + 1][j] + t * (1 - t) * ((1 - t) * A[j] + t * B[j]);
        }
      }
      s.NDEL = s.NDEL + m;
      L = L + m;
    }
    L = L + 1;
  }
}

// Step 5: the current parameter follows its node to the nearest new node.
void RepointCurrentParameter(RunState& s, double x_cur) {
  if (s.IIND == 1) return;
  if (s.JIND <= 0) {
    s.IIND = s.NDEL + 2;
    return;
  }
  for (int L = 1; L <= s.NDEL; ++L) {
    if (s.D[L] <= x_cur && x_cur <= s.D[L + 1]) {
      s.IIND = (s.D[L] + s.D[L + 1]) / 2 >= x_cur ? L : L + 1;
      return;
    }
  }
}

// Step 5: the values are kept within their restrictions.
void ClipToRestrictions(RunState& s) {
  for (int I = 1; I <= s.N5; ++I) {
    for (int j = 1; j <= s.NDIM; ++j) {
      if (s.V[I][j] < s.HL[j]) s.V[I][j] = s.HL[j];
      if (s.V[I][j] > s.HR[j]) s.V[I][j] = s.HR[j];
    }
  }
}

}  // namespace

void AdaptMesh(RunState& s, const ModelLibrary& lib, Host& host) {
  ClearFpFlags();
  const double x_cur = s.JIND > 0 ? s.D[s.IIND] : 0;
  if (ComputeIndicator(s, lib, host)) {
    Redistribute(s);
    Subdivide(s);
    RepointCurrentParameter(s, x_cur);
    s.N5 = s.NDEL + 1;
    ClipToRestrictions(s);
  }
  CheckFpFlags();
}

}  // namespace bl
