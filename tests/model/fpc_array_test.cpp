// The shared arrays' memory form and sizes.
#include "model/fpc_array.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "state/run_state.h"

namespace bl {
namespace {

TEST(FpcArrays, BlockHeaderAndResizeKeepValues) {
  FpcVector v(3);
  EXPECT_EQ(v.size(), 3u);
  const auto* header = reinterpret_cast<const std::intptr_t*>(v.data()) - 2;
  EXPECT_EQ(header[0], 1);  // refcount
  EXPECT_EQ(header[1], 2);  // high = length - 1
  v[2] = 4.5;
  v.Resize(5);
  EXPECT_EQ(v[2], 4.5);
  EXPECT_EQ(v[4], 0.0);

  FpcMatrix m(2, 3);
  m[1][2] = 7;
  m.Resize(4, 2);
  EXPECT_EQ(m.rows(), 4u);
  EXPECT_EQ(m.cols(), 2u);
  EXPECT_EQ(fpc::Length(m[3]), 2u);
  m.Resize(4, 4);
  EXPECT_EQ(m[1][1], 0.0);
  m[1][3] = 1;
  FpcVector empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.data(), nullptr);
}

// The rows of a matrix share one allocation: each is still a block of its
// own in memory form, and filling every row to its end leaves its
// neighbours' headers and values as they were.
TEST(FpcArrays, MatrixRowsAreSeparateBlocksInOneAllocation) {
  const std::size_t rows = 7, cols = 5;
  FpcMatrix m(rows, cols);
  EXPECT_EQ(fpc::RefCount(m.data()), 1);
  EXPECT_EQ(fpc::Length(m.data()), rows);
  for (std::size_t i = 0; i < rows; ++i)
    for (std::size_t j = 0; j < cols; ++j) m[i][j] = 10.0 * i + j;
  for (std::size_t i = 0; i < rows; ++i) {
    EXPECT_EQ(fpc::RefCount(m[i]), 1) << i;
    EXPECT_EQ(fpc::Length(m[i]), cols) << i;
    for (std::size_t j = 0; j < cols; ++j) EXPECT_EQ(m[i][j], 10.0 * i + j) << i << "," << j;
  }
  // Growing keeps every value inside the old shape and zeroes the rest.
  m.Resize(rows + 2, cols + 1);
  for (std::size_t i = 0; i < rows + 2; ++i) {
    EXPECT_EQ(fpc::Length(m[i]), cols + 1) << i;
    for (std::size_t j = 0; j <= cols; ++j)
      EXPECT_EQ(m[i][j], i < rows && j < cols ? 10.0 * i + j : 0.0) << i << "," << j;
  }
  m.Resize(0, 0);
  EXPECT_EQ(m.rows(), 0u);
  EXPECT_EQ(m.data(), nullptr);
}

TEST(FpcArrays, RunArraysHaveTheirSizes) {
  RunState s;
  const int NDIM = 3, NPAR = 2, NMAX = 7, NBIF = 11, N1 = NDIM + 1;
  AllocateRunArrays(s, NDIM, NPAR, NMAX, NBIF);
  EXPECT_EQ(s.N1, N1);
  struct Row {
    const char* name;
    std::size_t rows, cols, want_rows, want_cols;
  } table[] = {
      {"D", s.D.size(), 0, 2 * NMAX + 3, 0},
      {"V", s.V.rows(), s.V.cols(), NMAX + 2, N1},
      {"WD", s.WD.rows(), s.WD.cols(), NMAX + 2, N1},
      {"VP", s.VP.rows(), s.VP.cols(), 2 * NMAX + 3, N1},
      {"TP", s.TP.rows(), s.TP.cols(), 2 * NMAX + 3, N1},
      {"RS", s.RS.rows(), s.RS.cols(), 3 * NMAX + 4, N1},
      {"BJ", s.BJ.rows(), s.BJ.cols(), NMAX + 2, 2 * NDIM * NDIM + 1},
      {"EF", s.EF.rows(), s.EF.cols(), NMAX, NDIM * NDIM + 1},
      {"G", s.G.rows(), s.G.cols(), N1, 2 * N1 + 1},
      {"U", s.U.rows(), s.U.cols(), N1, N1 + 1},
      {"Q", s.Q.size(), 0, 3 * N1 + 1, 0},
      {"Z", s.Z.size(), 0, 2 * N1, 0},
      {"O", s.O.size(), 0, N1, 0},
      {"HY", s.HY.size(), 0, N1, 0},
      {"FE", s.FE.rows(), s.FE.cols(), N1, 5},
      {"JE", s.JE.rows(), s.JE.cols(), N1, 2 * NDIM + 1},
      {"AW", s.AW.rows(), s.AW.cols(), 2 * N1, 3 * N1 + 1},
      {"BFX", s.BFX.size(), 0, NBIF + 1, 0},
      {"SPar", s.SPar.size(), 0, NPAR + 1, 0},
  };
  for (const Row& r : table) {
    EXPECT_EQ(r.rows, r.want_rows) << r.name;
    EXPECT_EQ(r.cols, r.want_cols) << r.name;
  }
  // The largest working matrix in use (2*NDIM+1 rows, 3*NDIM+3 columns) fits,
  // and Q can buffer one of its rows.
  EXPECT_GE(s.AW.rows(), std::size_t(2 * NDIM + 2));
  EXPECT_GE(s.AW.cols(), std::size_t(3 * NDIM + 4));
  EXPECT_GE(s.Q.size(), std::size_t(3 * NDIM + 4));
}

}  // namespace
}  // namespace bl
