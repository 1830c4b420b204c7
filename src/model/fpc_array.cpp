/*
 * Allocates arrays with a Header (refcount, high) stored just before the elements. Callers hold
 * the element pointer; HeaderOf steps back to reach the header. FpcVector owns one such block.
 * FpcMatrix owns a block of row pointers and one storage block, in which each row gets its own
 * header when it is prepared.
 */
#include "model/fpc_array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bl {

namespace fpc {
namespace {
Header* HeaderOf(const void* elements) {
  return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(elements)) -
                                   sizeof(Header));
}
}  // namespace

// Zero elements give nullptr, not a block. calloc zero-fills the elements. high is the last index:
// n = 3 gives high = 2, and Length returns 3.
void* AllocBlock(std::size_t n, std::size_t elem_size) {
  if (n == 0) return nullptr;
  void* block = std::calloc(1, sizeof(Header) + n * elem_size);
  if (!block) throw std::bad_alloc();
  auto* h = static_cast<Header*>(block);
  h->refcount = 1;
  h->high = static_cast<std::intptr_t>(n) - 1;
  return static_cast<char*>(block) + sizeof(Header);
}

void FreeBlock(void* elements) {
  if (elements) std::free(HeaderOf(elements));
}

std::size_t Length(const void* elements) {
  return elements ? static_cast<std::size_t>(HeaderOf(elements)->high + 1) : 0;
}

std::intptr_t RefCount(const void* elements) { return elements ? HeaderOf(elements)->refcount : 0; }
}  // namespace fpc

// The vector's own block is freed before it takes the other's; a self-move changes nothing.
FpcVector& FpcVector::operator=(FpcVector&& o) noexcept {
  if (this != &o) {
    fpc::FreeBlock(data_);
    data_ = o.data_;
    o.data_ = nullptr;
  }
  return *this;
}

// The first min(n, size()) values are kept and new ones start at zero. With n = 0 the vector
// becomes nullptr.
void FpcVector::Resize(std::size_t n) {
  if (n == size()) return;
  auto* fresh = static_cast<double*>(fpc::AllocBlock(n, sizeof(double)));
  const std::size_t keep = std::min(n, size());
  if (keep) std::memcpy(fresh, data_, keep * sizeof(double));
  fpc::FreeBlock(data_);
  data_ = fresh;
}

FpcMatrix& FpcMatrix::operator=(FpcMatrix&& o) noexcept {
  if (this != &o) {
    Release();
    rows_ = o.rows_;
    storage_ = o.storage_;
    cols_ = o.cols_;
    prepared_ = o.prepared_;
    o.rows_ = nullptr;
    o.storage_ = nullptr;
    o.cols_ = o.prepared_ = 0;
  }
  return *this;
}

void FpcMatrix::Release() {
  fpc::FreeBlock(rows_);
  std::free(storage_);
  rows_ = nullptr;
  storage_ = nullptr;
  cols_ = 0;
  prepared_ = 0;
}

std::size_t FpcMatrix::RowBytes() const { return sizeof(fpc::Header) + cols_ * sizeof(double); }

// Headers are written only for rows prepared_..n-1, each RowBytes apart in storage_; prepared_
// never goes down.
void FpcMatrix::Prepare(std::size_t n) {
  n = std::min(n, rows());
  if (cols_ == 0) return;  // rows of length 0 are nil arrays
  const std::size_t bytes = RowBytes();
  for (std::size_t i = prepared_; i < n; ++i) {
    auto* h = reinterpret_cast<fpc::Header*>(storage_ + i * bytes);
    h->refcount = 1;
    h->high = static_cast<std::intptr_t>(cols_) - 1;
    rows_[i] = reinterpret_cast<double*>(h + 1);
  }
  if (n > prepared_) prepared_ = n;
}

void FpcMatrix::Resize(std::size_t nrows, std::size_t ncols, std::size_t prepared) {
  // With the same shape, only more rows are prepared and no data moves.
  if (nrows == rows() && ncols == cols_) {
    Prepare(prepared);
    return;
  }
  FpcMatrix fresh;
  fresh.rows_ = static_cast<double**>(fpc::AllocBlock(nrows, sizeof(double*)));
  fresh.cols_ = ncols;
  if (nrows && ncols) {
    fresh.storage_ = static_cast<char*>(std::calloc(nrows, fresh.RowBytes()));
    if (!fresh.storage_) throw std::bad_alloc();
  }
  // Only old prepared rows hold data. Going from 4×3, all prepared, to 2×5 copies 2 rows of 3
  // values, and the other columns stay zero.
  const std::size_t keep_rows = std::min(nrows, prepared_);
  // The copied rows must have headers and row pointers before memcpy writes into them.
  fresh.Prepare(std::max(prepared, keep_rows));
  const std::size_t keep_cols = std::min(ncols, cols_);
  for (std::size_t i = 0; i < keep_rows && keep_cols; ++i)
    std::memcpy(fresh.rows_[i], rows_[i], keep_cols * sizeof(double));
  *this = std::move(fresh);
}

}  // namespace bl
