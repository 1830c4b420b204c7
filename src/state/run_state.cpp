#include "state/run_state.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/error.h"
#include "common/messages.h"
#include "state/system_memory.h"

namespace bl {

namespace {

// The shapes of the run arrays, computed in 64 bits: calls vec(member, n)
// for every vector and mat(member, rows, cols) for every matrix. A negative
// length counts as 0.
template <class Vec, class Mat>
void VisitRunArrays(std::int64_t NDIM, std::int64_t NPAR, std::int64_t NMAX, std::int64_t NBIF,
                    Vec vec, Mat mat) {
  const std::int64_t N1 = NDIM + 1;
  vec(&RunState::D, 2 * NMAX + 3);
  mat(&RunState::V, NMAX + 2, N1);
  mat(&RunState::WD, NMAX + 2, N1);
  mat(&RunState::VP, 2 * NMAX + 3, N1);
  mat(&RunState::TP, 2 * NMAX + 3, N1);
  mat(&RunState::RS, 3 * NMAX + 4, N1);
  mat(&RunState::BJ, NMAX + 2, 2 * NDIM * NDIM + 1);
  mat(&RunState::EF, NMAX, NDIM * NDIM + 1);
  mat(&RunState::G, N1, 2 * N1 + 1);
  mat(&RunState::U, N1, N1 + 1);
  vec(&RunState::Q, 3 * N1 + 1);
  vec(&RunState::Z, 2 * N1);
  for (auto v : {&RunState::O, &RunState::R, &RunState::HV, &RunState::YS, &RunState::HL,
                 &RunState::HR, &RunState::HY})
    vec(v, N1);
  mat(&RunState::FE, N1, 5);
  mat(&RunState::JE, N1, 2 * NDIM + 1);
  mat(&RunState::AW, 2 * N1, 3 * N1 + 1);
  for (auto v : {&RunState::BFX, &RunState::BF1, &RunState::BF2}) vec(v, NBIF + 1);
  vec(&RunState::SPar, NPAR + 1);
}

std::size_t Len(std::int64_t n) { return static_cast<std::size_t>(n < 0 ? 0 : n); }

}  // namespace

void AllocateRunArrays(RunState& s, int NDIM, int NPAR, int NMAX, int NBIF) {
  s.NDIM = NDIM;
  s.NPAR = NPAR;
  s.NMAX = NMAX;
  s.NBIF = NBIF;
  s.N1 = NDIM + 1;
  VisitRunArrays(
      NDIM, NPAR, NMAX, NBIF,
      [&](FpcVector RunState::*v, std::int64_t n) { (s.*v).Resize(Len(n)); },
      [&](FpcMatrix RunState::*m, std::int64_t rows, std::int64_t cols) {
        (s.*m).Resize(Len(rows), Len(cols), 0);
      });
  PrepareRunRows(s, std::min(NMAX, kPreparedIntervals));
}

void PrepareRunRows(RunState& s, int NDEL) {
  const int ndel = std::min(NDEL, s.NMAX);
  VisitRunArrays(
      s.NDIM, s.NPAR, ndel, s.NBIF, [](FpcVector RunState::*, std::int64_t) {},
      [&](FpcMatrix RunState::*m, std::int64_t rows, std::int64_t) { (s.*m).Prepare(Len(rows)); });
}

double RunArraysBytes(int NDIM, int NPAR, int NMAX, int NBIF) {
  // Each block carries two header words besides its elements; a matrix is a
  // block of row pointers and one block per row. Summed in double: the
  // figure only has to compare with the machine's memory.
  constexpr double kWord = 8;
  double bytes = 0;
  VisitRunArrays(
      NDIM, NPAR, NMAX, NBIF,
      [&](FpcVector RunState::*, std::int64_t n) { bytes += kWord * (double(Len(n)) + 2); },
      [&](FpcMatrix RunState::*, std::int64_t rows, std::int64_t cols) {
        bytes += kWord * (double(Len(rows)) + 2 + double(Len(rows)) * (double(Len(cols)) + 2));
      });
  return bytes;
}

void CheckRunArraysFitMemory(int NDIM, int NPAR, int NMAX, int NBIF) {
  const double need = RunArraysBytes(NDIM, NPAR, NMAX, NBIF);
  const double memory = static_cast<double>(PhysicalMemoryBytes());
  if (memory <= 0 || need <= memory / 4) return;
  constexpr double kMiB = 1024.0 * 1024.0;
  throw Error(msg::RunArraysTooLarge(NDIM, NPAR, NMAX, NBIF,
                                     static_cast<std::uint64_t>(need / kMiB + 0.5),
                                     static_cast<std::uint64_t>(memory / kMiB + 0.5)));
}

}  // namespace bl
