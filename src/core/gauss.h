// Forward Gaussian elimination with partial pivoting on the working matrix of
// one elimination stage of the Newton corrector.
#pragma once

#include "state/run_state.h"

namespace bl {

// GAUSS: forward elimination on s.AW, rows 1..s.NROW, columns 1..s.NCOL, for
// the pivot columns 1..s.NELIM (nothing happens when NELIM <= 0). The caller
// guarantees NELIM <= NROW, NELIM <= NCOL and the sizes of AW and Q.
//
// Step i chooses as pivot row the last row r >= i of largest |AW[r][i]| (a
// tie goes to the later row), exchanges it with row i over columns i..NCOL
// only, and subtracts f = AW[r][i]/pv times the pivot row from every row
// r > i in columns i+1..NCOL.
//
// On return row i, columns i..NCOL, holds the i-th pivot row (i = 1..NELIM);
// rows NELIM+1..NROW, columns NELIM+1..NCOL, hold the reduced block. Entries
// left of the diagonal (including column i below the pivot, which is never
// cleared) are leftovers the caller ignores. Q (EliminationRow) is the row
// buffer: Q[i..NCOL] receives the pivot row of step i, so Q[NELIM..NCOL]
// holds the last one.
//
// The pivot is not tested: an all-zero pivot column with rows below it gives
// 0/0 and raises the invalid-operation flag, which the caller's CheckFpFlags
// turns into the run-ending error. Allocates nothing.
void GAUSS(RunState& s);

// GAUSS, also multiplying *product by every pivot and negating it at every
// row exchange (p != i): *product is then multiplied by the determinant of
// the pivot columns' block of the rows taking part, the rows taken in their
// order on entry. The same operations on AW as GAUSS.
void GAUSS(RunState& s, double* product);

}  // namespace bl
