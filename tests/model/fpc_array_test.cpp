// The shared arrays' memory form: block headers, resizing, row blocks.
#include "model/fpc_array.h"

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
}  // namespace bl
