// Forward elimination with partial pivoting on the working matrix: known
// answers through back substitution, the pivot choice, what is left where,
// and the floating-point flag of an all-zero pivot column.
#include "core/gauss.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "common/error.h"
#include "common/fp_check.h"
#include "common/messages.h"
#include "state/run_state.h"
#include "state/run_views.h"
#include "support/test_support.h"

namespace bl {
namespace {

using Rows = std::vector<std::vector<double>>;

// A run state with NDIM = 3: AW has room for 7 rows and 12 columns.
class GaussTest : public ::testing::Test {
 protected:
  void SetUp() override { AllocateRunArrays(s, /*NDIM=*/3, /*NPAR=*/1, /*NMAX=*/4, /*NBIF=*/4); }

  // Puts rows (1-based in AW) and sets NROW, NCOL, NELIM.
  void Load(const Rows& rows, int nelim) {
    s.NROW = static_cast<int>(rows.size());
    s.NCOL = static_cast<int>(rows[0].size());
    s.NELIM = nelim;
    for (int r = 1; r <= s.NROW; ++r)
      for (int c = 1; c <= s.NCOL; ++c) s.AW[r][c] = rows[r - 1][c - 1];
  }

  // Finishes the elimination of the reduced block (rows and columns from
  // `from`) with the test's own pivoting, then back-substitutes the n x n
  // upper triangle for right-hand side column rhs.
  std::vector<double> Solve(int from, int n, int rhs) {
    std::vector<std::vector<double>> a(n + 1, std::vector<double>(s.NCOL + 1));
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= s.NCOL; ++c) a[r][c] = s.AW[r][c];
    for (int i = from; i <= n; ++i) {
      int p = i;
      for (int r = i + 1; r <= n; ++r)
        if (std::fabs(a[r][i]) > std::fabs(a[p][i])) p = r;
      std::swap(a[p], a[i]);
      for (int r = i + 1; r <= n; ++r) {
        const double f = a[r][i] / a[i][i];
        for (int c = i; c <= s.NCOL; ++c) a[r][c] -= f * a[i][c];
      }
    }
    std::vector<double> x(n + 1);
    for (int i = n; i >= 1; --i) {
      double sum = a[i][rhs];
      for (int c = i + 1; c <= n; ++c) sum -= a[i][c] * x[c];
      x[i] = sum / a[i][i];
    }
    return x;
  }

  RunState s;
};

// A 7 x 7 matrix with a zero leading entry (a swap is forced at once) and
// five right-hand sides b_k = A * x_k in columns 8..12: the largest working
// matrix of a stage.
Rows KnownSystem(std::vector<std::vector<double>>* solutions) {
  const int n = 7, nrhs = 5;
  Rows a(n, std::vector<double>(n + nrhs));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) a[r][c] = std::sin(1.0 + r * 7 + c * 3) + (r == c ? 0.5 : 0.0);
  a[0][0] = 0;
  solutions->assign(nrhs, std::vector<double>(n + 1));
  for (int k = 0; k < nrhs; ++k) {
    for (int c = 1; c <= n; ++c) (*solutions)[k][c] = (k + 1) * std::cos(c * 1.3) - 0.25 * c;
    for (int r = 0; r < n; ++r) {
      double b = 0;
      for (int c = 0; c < n; ++c) b += a[r][c] * (*solutions)[k][c + 1];
      a[r][n + k] = b;
    }
  }
  return a;
}

TEST_F(GaussTest, FullAndPartialEliminationKeepTheSolution) {
  std::vector<std::vector<double>> x;
  const Rows a = KnownSystem(&x);
  // NELIM = NROW triangularises completely; NELIM < NROW leaves a reduced
  // block that still carries the same solution.
  for (int nelim : {7, 4, 1}) {
    SCOPED_TRACE(nelim);
    Load(a, nelim);
    GAUSS(s);
    for (int k = 0; k < 5; ++k) {
      const std::vector<double> got = Solve(nelim + 1, 7, 8 + k);
      for (int c = 1; c <= 7; ++c)
        EXPECT_TRUE(test::Near(got[c], x[k][c], 1e3 * DBL_EPSILON))
            << "rhs " << k << " x" << c << ": " << got[c] << " vs " << x[k][c];
    }
  }
}

TEST_F(GaussTest, TieGoesToTheLaterRowAndColumnBelowPivotIsNotCleared) {
  Load({{3, 1, 5}, {-3, 4, 7}}, 1);
  GAUSS(s);
  // Row 2 (-3) is the pivot row; f = 3 / -3 = -1 for the old row 1.
  EXPECT_EQ(s.AW[1][1], -3);
  EXPECT_EQ(s.AW[1][2], 4);
  EXPECT_EQ(s.AW[1][3], 7);
  EXPECT_EQ(EliminationRow(s)[1], -3);
  EXPECT_EQ(EliminationRow(s)[2], 4);
  EXPECT_EQ(EliminationRow(s)[3], 7);
  EXPECT_EQ(s.AW[2][1], 3);  // the exchanged value stays, not 0
  EXPECT_EQ(s.AW[2][2], 1 + 4);
  EXPECT_EQ(s.AW[2][3], 5 + 7);
}

TEST_F(GaussTest, InterchangeTouchesOnlyActiveColumns) {
  // Step 1 pivots on row 1 (|4| largest); step 2 then swaps rows 2 and 3.
  Load({{4, 0, 1, 2}, {2, 1, 3, 4}, {1, 5, 6, 8}}, 2);
  s.AW[1][5] = s.AW[2][5] = s.AW[3][5] = 99;  // beyond NCOL
  GAUSS(s);
  // Step 2's swap of rows 2 and 3 left column 1 alone: each row keeps its own
  // leftover (a full-row swap would give 1 and 2).
  EXPECT_EQ(s.AW[2][1], 2);
  EXPECT_EQ(s.AW[3][1], 1);
  EXPECT_EQ(s.AW[2][2], 5);  // pivot row of step 2
  EXPECT_EQ(s.AW[2][3], 6 - 0.25 * 1);
  EXPECT_EQ(s.AW[3][2], 1);            // column 2 below the pivot keeps the exchanged value
  EXPECT_EQ(EliminationRow(s)[2], 5);  // Q holds the last pivot row from column NELIM on
  EXPECT_EQ(EliminationRow(s)[4], 8 - 0.25 * 2);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(s.AW[r][5], 99);
}

TEST_F(GaussTest, NoPivotStepsLeaveEverythingAndOneByTwoCopiesTheRow) {
  Load({{2, 3}, {5, 7}}, 0);
  EliminationRow(s)[1] = EliminationRow(s)[2] = -1;
  GAUSS(s);
  EXPECT_EQ(s.AW[1][1], 2);
  EXPECT_EQ(s.AW[2][1], 5);
  EXPECT_EQ(s.AW[2][2], 7);
  EXPECT_EQ(EliminationRow(s)[1], -1);
  EXPECT_EQ(EliminationRow(s)[2], -1);

  Load({{2, 3}}, 1);
  GAUSS(s);
  EXPECT_EQ(s.AW[1][1], 2);
  EXPECT_EQ(s.AW[1][2], 3);
  EXPECT_EQ(EliminationRow(s)[1], 2);
  EXPECT_EQ(EliminationRow(s)[2], 3);
}

TEST_F(GaussTest, AllZeroPivotColumnRaisesInvalidOperation) {
  Load({{0, 1, 2}, {0, 3, 4}}, 1);
  ClearFpFlags();
  GAUSS(s);
  try {
    CheckFpFlags();
    FAIL() << "no floating-point error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), msg::kFpInvalid);
  }
}

TEST_F(GaussTest, ZeroPivotInTheLastRowIsLeftForTheCaller) {
  Load({{1, 1, 2}, {1, 1, 3}}, 2);
  ClearFpFlags();
  GAUSS(s);
  EXPECT_NO_THROW(CheckFpFlags());
  // Rows tie in column 1, so the later one is the pivot row: row 2 becomes
  // (1, 1, 2) - (1, 1, 3) in columns 2..3, with its zero pivot on the diagonal.
  EXPECT_EQ(s.AW[2][2], 0);
  EXPECT_EQ(s.AW[2][3], -1);
}

}  // namespace
}  // namespace bl
