// The regular-stage kernel of the Newton pass's block elimination, and the
// row operations the pass shares with it.
//
// A regular stage is stage k < NDEL whose nodes k and k+1 both have all NDIM
// unknowns (neither holds the fixed node value). Its working matrix has one
// fixed layout: node k in columns 1..NDIM, node k+1 in NDIM+1..2*NDIM, node
// N5's nN5 unknowns after them, then the NRHS right sides; interval k brings
// no column of the fixed value (its side 3 is 0). Most stages of a pass are
// regular, and the kernel eliminates them without GAUSS's packing.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "state/run_state.h"

namespace bl {

// Whether stage k is regular; `fixed_node` is the node of the fixed value,
// or 0 when QMOD is the current parameter.
inline bool IsRegularStage(int k, int NDEL, int fixed_node) {
  return k < NDEL && k != fixed_node && k + 1 != fixed_node;
}

// Regular stage k with NROW, NCOL and NELIM = NDIM set. On entry AW rows
// 1..carried hold the rows carried from stage k-1 (in this layout) and rows
// carried+1..NROW interval k's rows in columns 1..2*NDIM, as the assembly
// wrote them. The kernel
//  1. completes the interval rows: node N5's nN5 zeros, side 1 from
//     QmodSideRow(k), side 2 from CorrectionRow(k), side 3 (NRHS = 3) zero;
//  2. eliminates node k's NDIM unknowns with GAUSS's pivot choice (the last
//     row of largest magnitude) and the same IEEE operations, in the same
//     order, on every entry that is used afterwards; rows are exchanged by
//     exchanging AW's row pointers (whole rows, where GAUSS exchanges columns
//     i..NCOL: the entries left of the pivot are leftovers either way);
//  3. keeps the pivot rows in BJ[k] (node k then node k+1, 2*NDIM places a
//     row), EF[k] (node N5, NDIM places a row) and row k of the three RS
//     blocks (sides 1, 2, 3; side 1 again as side 3 when NRHS = 2);
//  4. when `next_regular` (stage k+1 is regular too, so has the same layout),
//     carries the remaining rows: they move up to rows 1..NROW-NDIM by
//     rotating AW's row pointers, node k+1's coefficients into columns
//     1..NDIM and zeros in NDIM+1..2*NDIM; otherwise they stay in rows
//     NDIM+1..NROW for the pass to move into the next stage's layout.
// Returns NROW - NDIM, the number of rows carried to stage k+1. With a
// product, *product is multiplied by every pivot and negated at every row
// exchange, as GAUSS(s, product) does. A zero pivot gives 0/0 and raises the
// invalid-operation flag, as in GAUSS. Allocates nothing; Q is not used.
int EliminateRegularStage(RunState& s, int k, int carried, int nN5, bool next_regular,
                          double* product = nullptr);

// dst[j] := dst[j] + a * src[j] for j = 1..count; two places per instruction
// where the processor has them, with the same IEEE operations in each.
inline void AddMultiple(double* __restrict dst, const double* __restrict src, double a, int count) {
  int j = 1;
#ifdef __SSE2__
  const __m128d va = _mm_set1_pd(a);
  for (; j + 1 <= count; j += 2) {
    const __m128d product = _mm_mul_pd(va, _mm_loadu_pd(src + j));
    _mm_storeu_pd(dst + j, _mm_add_pd(_mm_loadu_pd(dst + j), product));
  }
#endif
  for (; j <= count; ++j) dst[j] = dst[j] + a * src[j];
}

}  // namespace bl
