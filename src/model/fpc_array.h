// Arrays shared with model libraries in the memory form of Free Pascal
// dynamic arrays: a block { intptr refcount; intptr high; } followed by the
// elements, the array value pointing at the first element, high = length - 1.
// A model receives the system's own arrays, works on them without copying and
// can ask for their Length(). Every block is created with refcount 1; a
// model's value argument adds and drops a reference but never frees.
//
// FpcVector is a TD (array of Double); FpcMatrix is a TV (array of array of
// Double), an FpcVector-like block of row pointers, each row a block of its own.
//
// Memory in proportion to use: blocks are zeroed by the system as it hands
// out their pages, so an array costs only the pages that are written. The
// rows of a matrix lie in one such region; a row's header and its pointer are
// written when the row is prepared (Prepare), so rows never prepared cost
// nothing. A row that is not prepared is a nil row to a model.
// Both are used 1-based by convention: element 0 exists and is never used.
// In debug builds (NDEBUG not defined) every index is checked against the
// array's length with assert; release builds compile the checks out.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace bl {

namespace fpc {
// The header before a block's elements.
struct Header {
  std::intptr_t refcount;
  std::intptr_t high;
};
// Allocates a zeroed block for n elements of elem_size bytes and returns the
// pointer to the first element; n = 0 gives nullptr (an empty dynamic array).
void* AllocBlock(std::size_t n, std::size_t elem_size);
// Frees a block given its element pointer; nullptr is ignored.
void FreeBlock(void* elements);
// Length as a model sees it (high + 1); 0 for nullptr.
std::size_t Length(const void* elements);
// Reference count field, for tests of the binary form.
std::intptr_t RefCount(const void* elements);
}  // namespace fpc

// TD: array of Double.
class FpcVector {
 public:
  FpcVector() = default;
  explicit FpcVector(std::size_t n) { Resize(n); }
  ~FpcVector() { fpc::FreeBlock(data_); }
  FpcVector(const FpcVector&) = delete;
  FpcVector& operator=(const FpcVector&) = delete;
  FpcVector(FpcVector&& o) noexcept : data_(o.data_) { o.data_ = nullptr; }
  FpcVector& operator=(FpcVector&& o) noexcept;

  // Gives the array n elements; existing elements keep their values, new ones are 0.
  void Resize(std::size_t n);
  std::size_t size() const { return fpc::Length(data_); }

  double& operator[](std::size_t i) {
    assert(i < size());
    return data_[i];
  }
  const double& operator[](std::size_t i) const {
    assert(i < size());
    return data_[i];
  }

  // The array value as passed by value to a model procedure.
  double* data() const { return data_; }
  // The address of the variable holding the array value, for var arguments.
  double** ref() { return &data_; }

 private:
  double* data_ = nullptr;
};

// TV: array of array of Double.
class FpcMatrix {
 public:
  FpcMatrix() = default;
  FpcMatrix(std::size_t rows, std::size_t cols) { Resize(rows, cols); }
  ~FpcMatrix() { Release(); }
  FpcMatrix(const FpcMatrix&) = delete;
  FpcMatrix& operator=(const FpcMatrix&) = delete;
  FpcMatrix(FpcMatrix&& o) noexcept
      : rows_(o.rows_), storage_(o.storage_), cols_(o.cols_), prepared_(o.prepared_) {
    o.rows_ = nullptr;
    o.storage_ = nullptr;
    o.cols_ = o.prepared_ = 0;
  }
  FpcMatrix& operator=(FpcMatrix&& o) noexcept;

  // Gives the matrix rows x cols elements, every row prepared; existing
  // elements inside the new shape keep their values, new ones are 0.
  void Resize(std::size_t rows, std::size_t cols) { Resize(rows, cols, rows); }
  // The same with only the first `prepared` rows prepared (the rows of the
  // old shape up to there keep their values).
  void Resize(std::size_t rows, std::size_t cols, std::size_t prepared);
  // Prepares rows 0..n-1 (n is held at rows()); prepared rows stay prepared.
  void Prepare(std::size_t n);
  std::size_t rows() const { return fpc::Length(rows_); }
  std::size_t cols() const { return cols_; }
  std::size_t prepared() const { return prepared_; }

  // Row i (prepared); the row's own elements are reached through the plain pointer.
  double* operator[](std::size_t i) {
    assert(i < prepared_);
    return rows_[i];
  }
  const double* operator[](std::size_t i) const {
    assert(i < prepared_);
    return rows_[i];
  }

  double** data() const { return rows_; }
  double*** ref() { return &rows_; }

 private:
  void Release();
  std::size_t RowBytes() const;
  double** rows_ = nullptr;
  char* storage_ = nullptr;  // the rows' blocks, one after another
  std::size_t cols_ = 0;
  std::size_t prepared_ = 0;
};

// TArr3I: array [0..3] of Integer, passed to a model as a pointer to its four ints.
struct TArr3I {
  std::int32_t v[4] = {0, 0, 0, 0};
  std::int32_t& operator[](int i) {
    assert(i >= 0 && i <= 3);
    return v[i];
  }
  const std::int32_t& operator[](int i) const {
    assert(i >= 0 && i <= 3);
    return v[i];
  }
};

}  // namespace bl
