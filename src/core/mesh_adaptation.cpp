#include "core/mesh_adaptation.h"

#include <cmath>

#include "common/fp_check.h"
#include "core/model_calls.h"

namespace bl {

namespace {

// Cubic Hermite form on an interval of length h at position t in [0, 1], with
// end values y0, y1 and end slopes s0, s1.
double HermiteInX(double y0, double y1, double s0, double s1, double h, double t) {
  return (1 - t) * y0 + t * y1 +
         t * (1 - t) * ((1 - t) * (h * s0 - (y1 - y0)) + t * ((y1 - y0) - h * s1));
}

// Steps 1-3; returns false when the total indicator is too small to act on.
bool ComputeIndicator(RunState& s, const ModelLibrary& lib, Host& host) {
  const int NDIM = s.NDIM;
  const int N5 = s.N5;
  FpcMatrix& TP = s.TP;  // rows 1..N5: y'; rows N5+1..2*N5: y''
  for (int I = 1; I <= N5; ++I) {
    s.DD = s.D[I];
    for (int j = 1; j <= NDIM; ++j) s.Q[j] = s.V[I][j];
    EvaluateRhs(s, lib, host);
    for (int j = 1; j <= NDIM; ++j) {
      TP[I][j] = s.O[j];
      double sum = 0;
      for (int k = 1; k <= NDIM; ++k) sum = sum + s.U[j][k] * s.O[k];
      TP[N5 + I][j] = s.U[j][NDIM + 1] + sum;
    }
  }

  const int c = s.NCOM;
  FpcMatrix& RS = s.RS;  // RS[I][1] = S_I
  RS[1][1] = 0;
  for (int I = 1; I <= s.NDEL; ++I) {
    const double h = s.D[I + 1] - s.D[I];
    const double bracket = TP[I][c] - TP[I + 1][c] + (h / 2) * (TP[N5 + I][c] + TP[N5 + I + 1][c]);
    const double w = std::pow(12 * h * std::fabs(bracket), 0.25);
    RS[I + 1][1] = RS[I][1] + w;
  }
  const double total = RS[N5][1];
  if (total < 1e-10) return false;
  for (int I = 2; I <= N5; ++I) RS[I][1] = RS[I][1] / total;
  return true;
}

// Step 4: same number of intervals, nodes at equal shares of the indicator.
void Redistribute(RunState& s) {
  const int NDIM = s.NDIM;
  const int NDEL = s.NDEL;
  const int N5 = s.N5;
  const FpcMatrix& RS = s.RS;
  // New nodes go to D[N5+K] and VP[K] first, computed on the old grid.
  for (int K = 1; K <= NDEL - 1; ++K) {
    const double sigma = static_cast<double>(K) / NDEL;
    int L = 1;
    while (L < NDEL && !(RS[L][1] <= sigma && sigma <= RS[L + 1][1])) ++L;
    const double h = s.D[L + 1] - s.D[L];
    const double dS = RS[L + 1][1] - RS[L][1];
    const double t = std::fabs(dS) < 1e-7 ? 0.5 : (sigma - RS[L][1]) / dS;
    s.DD = s.D[L] + t * h;
    for (int j = 1; j <= NDIM; ++j) {
      s.Q[j] = HermiteInX(s.V[L][j], s.V[L + 1][j], s.TP[L][j], s.TP[L + 1][j], h, t);
    }
    s.D[N5 + K] = s.DD;
    for (int j = 1; j <= NDIM; ++j) s.VP[K][j] = s.Q[j];
  }
  for (int K = 1; K <= NDEL - 1; ++K) {
    s.D[K + 1] = s.D[N5 + K];
    for (int j = 1; j <= NDIM; ++j) s.V[K + 1][j] = s.VP[K][j];
  }
}

// Step 5: subdivision of intervals of length >= DMAX within the capacity NMAX.
// The slopes y' (TP rows) move with their nodes.
void Subdivide(RunState& s) {
  const int NDIM = s.NDIM;
  FpcVector& D = s.D;
  FpcMatrix& V = s.V;
  FpcMatrix& TP = s.TP;
  double* A = s.VP[1];
  double* B = s.VP[2];
  int L = 1;
  while (L <= s.NDEL) {
    const double h = D[L + 1] - D[L];
    if (h >= s.DMAX) {
      const double count = std::trunc(h / s.DMAX);
      if (s.NDEL + count > s.NMAX) return;
      const int m = static_cast<int>(count);
      for (int j = 1; j <= NDIM; ++j) {
        A[j] = h * TP[L][j] - (V[L + 1][j] - V[L][j]);
        B[j] = (V[L + 1][j] - V[L][j]) - h * TP[L + 1][j];
      }
      for (int I = s.NDEL + 1; I >= L + 1; --I) {
        D[I + m] = D[I];
        for (int j = 1; j <= NDIM; ++j) {
          V[I + m][j] = V[I][j];
          TP[I + m][j] = TP[I][j];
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

// Step 6: the current parameter follows its node to the nearest new node.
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
