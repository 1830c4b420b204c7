// The run state's arrays: their sizes from the dimensions, and the named
// views of the stacked arrays laid out inside them.
#include "state/run_state.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "state/run_views.h"

namespace bl {
namespace {

TEST(RunArrays, HaveTheirSizes) {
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

// On the largest grid (N5 = NMAX + 1) the rows of every view lie in its
// array, and no two views of one array share a row.
TEST(RunViews, BlocksAreDisjointRowsOfTheirArrays) {
  RunState s;
  const int NDIM = 2, NMAX = 5;
  AllocateRunArrays(s, NDIM, 1, NMAX, 3);
  s.NDEL = NMAX;
  s.N5 = NMAX + 1;
  using Row = std::function<double*(RunState&, int)>;
  struct Views {
    const char* array;
    const FpcMatrix& m;
    std::vector<std::pair<const char*, Row>> views;
  } arrays[] = {
      {"RS",
       s.RS,
       {{"QmodSideRow", [](RunState& r, int i) { return QmodSideRow(r, i); }},
        {"CorrectionRow", [](RunState& r, int i) { return CorrectionRow(r, i); }},
        {"TangentRow", [](RunState& r, int i) { return TangentRow(r, i); }}}},
      {"VP",
       s.VP,
       {{"PreviousPointRow", [](RunState& r, int i) { return PreviousPointRow(r, i); }},
        {"LastPointRow", [](RunState& r, int i) { return LastPointRow(r, i); }}}},
      {"TP",
       s.TP,
       {{"PreviousTangentRow", [](RunState& r, int i) { return PreviousTangentRow(r, i); }},
        {"LastTangentRow", [](RunState& r, int i) { return LastTangentRow(r, i); }}}},
  };
  for (const Views& a : arrays) {
    std::set<const double*> rows, used;
    for (std::size_t r = 0; r < a.m.rows(); ++r) rows.insert(a.m[r]);
    for (const auto& [name, row] : a.views) {
      for (int i = 1; i <= s.N5; ++i) {
        const double* p = row(s, i);
        EXPECT_TRUE(rows.contains(p)) << a.array << " " << name << "(" << i << ")";
        EXPECT_TRUE(used.insert(p).second) << a.array << " " << name << "(" << i << ") shared";
      }
    }
  }
  // QMOD's tangent entry lies above everything the next pass writes into Q
  // before its elimination (the base point of BONDN, Q[1..2*NDIM+1]).
  EXPECT_GT(&QmodTangent(s), DifferenceBase(s) + 2 * NDIM + 1);
  EXPECT_LT(&QmodTangent(s), s.Q.data() + s.Q.size());
}

}  // namespace
}  // namespace bl
