#include "model/fpc_array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bl {

namespace fpc {
namespace {
struct Header {
  std::intptr_t refcount;
  std::intptr_t high;
};
Header* HeaderOf(const void* elements) {
  return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(elements)) -
                                   sizeof(Header));
}
}  // namespace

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

void FpcMatrix::Release() {
  const std::size_t n = rows();
  for (std::size_t i = 0; i < n; ++i) fpc::FreeBlock(rows_[i]);
  fpc::FreeBlock(rows_);
  rows_ = nullptr;
}

void FpcMatrix::Resize(std::size_t nrows, std::size_t ncols) {
  if (nrows == rows() && ncols == cols()) return;
  auto** fresh = static_cast<double**>(fpc::AllocBlock(nrows, sizeof(double*)));
  const std::size_t old_rows = rows();
  for (std::size_t i = 0; i < nrows; ++i) {
    auto* row = static_cast<double*>(fpc::AllocBlock(ncols, sizeof(double)));
    if (i < old_rows) {
      const std::size_t keep = std::min(ncols, fpc::Length(rows_[i]));
      if (keep) std::memcpy(row, rows_[i], keep * sizeof(double));
    }
    fresh[i] = row;
  }
  Release();
  rows_ = fresh;
}

}  // namespace bl
