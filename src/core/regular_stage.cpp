#include "core/regular_stage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "state/run_views.h"

namespace bl {

namespace {

// The kernel is instantiated for NDIM = 1..8 (kN = NDIM), so that its loops
// have constant bounds, and once for any NDIM (kN = 0); kRows and kCols give
// NROW and NCOL as constants for the shapes that occur (0: read them).
template <int kN>
inline int StageNdim(const RunState& s) {
  if constexpr (kN > 0) {
    return kN;
  } else {
    return s.NDIM;
  }
}

// Step 1: node N5's zeros and the sides of interval k's rows.
template <int kN>
void CompleteIntervalRows(RunState& s, int k, int carried, int nN5) {
  const int N2 = 2 * StageNdim<kN>(s);
  const int cSide = N2 + nN5;
  const double* rsQ = QmodSideRow(s, k);
  const double* rsF = CorrectionRow(s, k);
  double* const* rows = s.AW.data();
  for (int i = 1; i <= StageNdim<kN>(s); ++i) {
    double* row = rows[carried + i];
    for (int c = 1; c <= nN5; ++c) row[N2 + c] = 0.0;
    row[cSide + 1] = rsQ[i];
    row[cSide + 2] = rsF[i];
    if (s.NRHS == 3) row[cSide + 3] = 0.0;
  }
}

// row[c] := row[c] - f * pivot[c] for c = first..last; the rows are distinct,
// so the compiler may do several columns at once (each entry's operations
// stay the same).
inline void SubtractPivotRow(double* __restrict row, const double* __restrict pivot, double f,
                             int first, int last) {
  int c = first;
#ifdef __SSE2__
  // Two columns per instruction: the same IEEE product and difference in
  // each lane as in the loop below.
  const __m128d vf = _mm_set1_pd(f);
  for (; c + 1 <= last; c += 2) {
    const __m128d product = _mm_mul_pd(vf, _mm_loadu_pd(pivot + c));
    _mm_storeu_pd(row + c, _mm_sub_pd(_mm_loadu_pd(row + c), product));
  }
#endif
  for (; c <= last; ++c) row[c] = row[c] - f * pivot[c];
}

// Step 2: GAUSS's steps i = 1..NDIM, rows exchanged by their pointers.
// With a product, it is multiplied by every pivot and negated at every
// exchange (p != i).
template <int kN, int kRows, int kCols>
void EliminateNodeColumns(RunState& s, double* product) {
  const int NDIM = StageNdim<kN>(s);
  const int NROW = kRows > 0 ? kRows : s.NROW;
  const int NCOL = kCols > 0 ? kCols : s.NCOL;
  double** rows = s.AW.data();
  for (int i = 1; i <= NDIM; ++i) {
    double pv = 0;
    int p = i;
    for (int r = i; r <= NROW; ++r) {
      const double a = rows[r][i];
      if (std::fabs(a) >= std::fabs(pv)) {
        pv = a;
        p = r;
      }
    }
    if (product != nullptr) {
      *product = *product * pv;
      if (p != i) *product = -*product;
    }
    std::swap(rows[i], rows[p]);
    const double* pivot = rows[i];
    for (int r = i + 1; r <= NROW; ++r) {
      double* row = rows[r];
      SubtractPivotRow(row, pivot, row[i] / pv, i + 1, NCOL);
    }
  }
}

// Step 3: node k's and node k+1's coefficients are adjacent in the row and
// in BJ[k].
template <int kN>
void KeepPivotRows(RunState& s, int k, int nN5) {
  const int NDIM = StageNdim<kN>(s);
  const int N2 = 2 * NDIM;
  const int cSide = N2 + nN5;
  double* bj = s.BJ[k];
  double* ef = s.EF[k];
  double* rs1 = QmodSideRow(s, k);
  double* rs2 = CorrectionRow(s, k);
  double* rs3 = TangentRow(s, k);
  double* const* rows = s.AW.data();
  for (int r = 1; r <= NDIM; ++r) {
    const double* row = rows[r];
    double* blocks = bj + (r - 1) * N2;
    double* n5 = ef + (r - 1) * NDIM;
    for (int c = 1; c <= N2; ++c) blocks[c] = row[c];
    for (int c = 1; c <= nN5; ++c) n5[c] = row[N2 + c];
    rs1[r] = row[cSide + 1];
    rs2[r] = row[cSide + 2];
    rs3[r] = s.NRHS == 3 ? row[cSide + 3] : row[cSide + 1];
  }
}

// Step 4: the remaining rows move up by rotating AW's row pointers (the
// pivot rows, kept already, go to the bottom, where the next interval's rows
// are written); node N5's columns and the sides stay where they are.
template <int kN, int kRows>
void CarryRows(RunState& s) {
  const int NDIM = StageNdim<kN>(s);
  const int NROW = kRows > 0 ? kRows : s.NROW;
  double** rows = s.AW.data();
  double* pivots[kN > 0 ? kN : 1];
  if constexpr (kN > 0) {
    for (int r = 1; r <= NDIM; ++r) pivots[r - 1] = rows[r];
    for (int r = 1; r <= NROW - NDIM; ++r) rows[r] = rows[NDIM + r];
    for (int r = 1; r <= NDIM; ++r) rows[NROW - NDIM + r] = pivots[r - 1];
  } else {
    std::rotate(rows + 1, rows + 1 + NDIM, rows + 1 + NROW);
  }
  for (int r = 1; r <= NROW - NDIM; ++r) {
    double* row = rows[r];
    for (int c = 1; c <= NDIM; ++c) row[c] = row[NDIM + c];
    for (int c = 1; c <= NDIM; ++c) row[NDIM + c] = 0.0;
  }
}

template <int kN, int kRows, int kCols>
void StageOf(RunState& s, int k, int carried, int nN5, bool next_regular, double* product) {
  CompleteIntervalRows<kN>(s, k, carried, nN5);
  EliminateNodeColumns<kN, kRows, kCols>(s, product);
  KeepPivotRows<kN>(s, k, nN5);
  if (next_regular) CarryRows<kN, kRows>(s);
}

// The stage's rows are 2*NDIM, or one more once QMOD's column has joined
// them after the current node's stage; its columns 2*NDIM, then node N5's
// NDIM (NDIM-1 when the current node is N5) and two or three sides. The
// shapes that occur get constant sizes.
template <int kN>
void Stage(RunState& s, int k, int carried, int nN5, bool next_regular, double* product) {
  if constexpr (kN > 0) {
    const bool extra_row = s.NROW == 2 * kN + 1;
    const int tail = s.NCOL - 2 * kN;
    if (!extra_row && tail == kN + 2)
      return StageOf<kN, 2 * kN, 3 * kN + 2>(s, k, carried, nN5, next_regular, product);
    if (!extra_row && tail == kN + 3)
      return StageOf<kN, 2 * kN, 3 * kN + 3>(s, k, carried, nN5, next_regular, product);
    if (extra_row && tail == kN + 3)
      return StageOf<kN, 2 * kN + 1, 3 * kN + 3>(s, k, carried, nN5, next_regular, product);
  }
  StageOf<kN, 0, 0>(s, k, carried, nN5, next_regular, product);
}

using StageFunction = void (*)(RunState&, int, int, int, bool, double*);
constexpr StageFunction kStages[] = {Stage<0>, Stage<1>, Stage<2>, Stage<3>, Stage<4>,
                                     Stage<5>, Stage<6>, Stage<7>, Stage<8>};

}  // namespace

int EliminateRegularStage(RunState& s, int k, int carried, int nN5, bool next_regular,
                          double* product) {
  const int n = s.NDIM <= 8 ? s.NDIM : 0;
  kStages[n](s, k, carried, nN5, next_regular, product);
  return s.NROW - s.NDIM;
}

}  // namespace bl
