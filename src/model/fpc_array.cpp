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

double* PlaceBlock(void* memory, std::size_t n) {
  auto* h = static_cast<Header*>(memory);
  h->refcount = 1;
  h->high = static_cast<std::intptr_t>(n) - 1;
  return reinterpret_cast<double*>(h + 1);
}

void SetLength(void* elements, std::size_t n) {
  HeaderOf(elements)->high = static_cast<std::intptr_t>(n) - 1;
}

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

FpcVector& FpcVector::operator=(FpcVector&& o) noexcept {
  if (this != &o) {
    fpc::FreeBlock(data_);
    data_ = o.data_;
    o.data_ = nullptr;
  }
  return *this;
}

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
    o.rows_ = nullptr;
  }
  return *this;
}

// The rows live in the block of the row pointers, after them: one
// allocation (and one release) per matrix, whatever its number of rows.
void FpcMatrix::Release() {
  fpc::FreeBlock(rows_);
  rows_ = nullptr;
}

void FpcMatrix::Resize(std::size_t nrows, std::size_t ncols) {
  if (nrows == rows() && ncols == cols()) return;
  if (nrows == 0) {
    Release();
    return;
  }
  // Each row is a block of its own in memory form: two header words, then
  // its elements. A matrix without columns has rows of length 0 (nullptr).
  const std::size_t row_words = ncols == 0 ? 0 : sizeof(fpc::Header) / sizeof(double) + ncols;
  const std::size_t pointer_words = nrows;  // a double* is as wide as a double
  auto** fresh =
      static_cast<double**>(fpc::AllocBlock(pointer_words + nrows * row_words, sizeof(double)));
  fpc::SetLength(fresh, nrows);
  auto* next_row = reinterpret_cast<double*>(fresh + pointer_words);
  const std::size_t old_rows = rows();
  for (std::size_t i = 0; i < nrows; ++i, next_row += row_words) {
    double* row = nullptr;
    if (ncols > 0) {
      row = fpc::PlaceBlock(next_row, ncols);
      if (i < old_rows) {
        const std::size_t keep = std::min(ncols, fpc::Length(rows_[i]));
        if (keep) std::memcpy(row, rows_[i], keep * sizeof(double));
      }
    }
    fresh[i] = row;
  }
  Release();
  rows_ = fresh;
}

}  // namespace bl
