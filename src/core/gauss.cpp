#include "core/gauss.h"

#include <cmath>

#include "state/run_views.h"

namespace bl {

namespace {

template <bool kProduct>
void GaussSteps(RunState& s, double* product) {
  FpcMatrix& AW = s.AW;
  double* Q = EliminationRow(s);
  const int NROW = s.NROW;
  const int NCOL = s.NCOL;
  for (int i = 1; i <= s.NELIM; ++i) {
    // Pivot search: greater-or-equal, so the last row of largest magnitude wins.
    double pv = 0;
    int p = i;
    for (int r = i; r <= NROW; ++r) {
      if (std::fabs(AW[r][i]) >= std::fabs(pv)) {
        pv = AW[r][i];
        p = r;
      }
    }
    if constexpr (kProduct) {
      *product = *product * pv;
      if (p != i) *product = -*product;
    }
    // Interchange over the active columns; Q keeps the pivot row.
    for (int c = i; c <= NCOL; ++c) {
      Q[c] = AW[p][c];
      AW[p][c] = AW[i][c];
      AW[i][c] = Q[c];
    }
    // Elimination below the pivot; column i itself is left as it is.
    for (int r = i + 1; r <= NROW; ++r) {
      const double f = AW[r][i] / pv;
      for (int c = i + 1; c <= NCOL; ++c) AW[r][c] = AW[r][c] - f * Q[c];
    }
  }
}

}  // namespace

void GAUSS(RunState& s) { GaussSteps<false>(s, nullptr); }

void GAUSS(RunState& s, double* product) { GaussSteps<true>(s, product); }

}  // namespace bl
