// The regular-stage kernel against GAUSS: stage by stage on working matrices
// with ties in the pivot search, and through whole passes, where an observed
// pass eliminates every stage with GAUSS. Both must give the same bits.
#include "core/regular_stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/gauss.h"
#include "core/newton_pass.h"
#include "model/model_library.h"
#include "state/run_state.h"
#include "state/run_views.h"
#include "support/test_support.h"

namespace bl {
namespace {

using test::RecordingHost;

// A node value (IIND, JIND) or QMOD (IIND = 0 here, mapped to NDEL+2).
struct Current {
  int IIND;
  int JIND;
};
constexpr Current kQmod{0, 0};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Entries of magnitude 1..4 with either sign, so that the pivot search meets
// ties (the last row of largest magnitude must win) at the first step and
// the sizes vary enough for the later ones.
struct SmallIntegers {
  std::uint32_t state = 12345;
  double Next() {
    state = state * 1103515245u + 12345u;
    const int v = static_cast<int>((state >> 16) % 8);
    return v < 4 ? 1.0 + v : -1.0 - (v - 4);
  }
};

TEST(RegularStage, EliminatesAsGaussDoesOnEveryUsedEntry) {
  struct Shape {
    int NDIM;
    bool extra_row;  // QMOD's column has joined the carried rows
    bool n5_fixed;   // node N5 holds the fixed value: NDIM-1 unknowns
    int NRHS;
  };
  const Shape shapes[] = {{1, false, false, 2}, {2, false, false, 2}, {2, true, false, 3},
                          {3, false, true, 3},  {4, true, true, 3},   {5, false, false, 2},
                          {8, true, false, 3},  {9, false, false, 2}, {9, true, true, 3}};
  const int k = 2;
  SmallIntegers entries;
  for (const Shape& sh : shapes) {
    for (const bool next_regular : {true, false}) {
      const int NDIM = sh.NDIM;
      const int N2 = 2 * NDIM;
      const int nN5 = sh.n5_fixed ? NDIM - 1 : NDIM;
      const int carried = sh.extra_row ? NDIM + 1 : NDIM;
      SCOPED_TRACE("NDIM " + std::to_string(NDIM) + " rows " + std::to_string(carried + NDIM) +
                   " nN5 " + std::to_string(nN5) + " next regular " + std::to_string(next_regular));
      RunState kernel, gauss;
      const SmallIntegers seed = entries;
      for (RunState* s : {&kernel, &gauss}) {
        SmallIntegers same = seed;
        AllocateRunArrays(*s, NDIM, 1, 6, 10);
        s->NDEL = 6;
        s->N5 = 7;
        s->NRHS = sh.NRHS;
        s->NROW = carried + NDIM;
        s->NCOL = N2 + nN5 + sh.NRHS;
        s->NELIM = NDIM;
        for (int r = 1; r <= s->NROW; ++r) {
          for (int c = 1; c <= s->NCOL; ++c) s->AW[r][c] = same.Next();
        }
        for (int i = 1; i <= NDIM; ++i) {
          QmodSideRow(*s, k)[i] = same.Next();
          CorrectionRow(*s, k)[i] = same.Next();
        }
        entries = same;
      }
      // The reference: interval k's rows completed as the kernel's contract
      // says, then GAUSS.
      const int cSide = N2 + nN5;
      for (int i = 1; i <= NDIM; ++i) {
        double* row = gauss.AW[carried + i];
        for (int c = 1; c <= nN5; ++c) row[N2 + c] = 0.0;
        row[cSide + 1] = QmodSideRow(gauss, k)[i];
        row[cSide + 2] = CorrectionRow(gauss, k)[i];
        if (sh.NRHS == 3) row[cSide + 3] = 0.0;
      }
      GAUSS(gauss);

      EXPECT_EQ(EliminateRegularStage(kernel, k, carried, nN5, next_regular), carried);
      for (int r = 1; r <= NDIM; ++r) {
        const double* pivot = gauss.AW[r];
        const double* blocks = kernel.BJ[k] + (r - 1) * N2;
        ASSERT_NE(pivot[r], 0.0);
        for (int c = r; c <= N2; ++c) EXPECT_TRUE(SameBits(blocks[c], pivot[c])) << r << "," << c;
        for (int c = 1; c <= nN5; ++c) {
          EXPECT_TRUE(SameBits(kernel.EF[k][(r - 1) * NDIM + c], pivot[N2 + c])) << r << "," << c;
        }
        EXPECT_TRUE(SameBits(QmodSideRow(kernel, k)[r], pivot[cSide + 1]));
        EXPECT_TRUE(SameBits(CorrectionRow(kernel, k)[r], pivot[cSide + 2]));
        EXPECT_TRUE(SameBits(TangentRow(kernel, k)[r], pivot[cSide + (sh.NRHS == 3 ? 3 : 1)]));
      }
      // The remaining rows: moved up into the same layout for a regular
      // stage k+1, left below the pivot rows otherwise.
      for (int r = 1; r <= carried; ++r) {
        const double* reduced = gauss.AW[NDIM + r];
        const double* row = kernel.AW[next_regular ? r : NDIM + r];
        for (int c = 1; c <= NDIM; ++c) {
          const int from = next_regular ? c : NDIM + c;
          EXPECT_TRUE(SameBits(row[from], reduced[NDIM + c])) << r << "," << c;
          if (next_regular) {
            EXPECT_EQ(row[NDIM + c], 0.0);
          }
        }
        for (int c = N2 + 1; c <= kernel.NCOL; ++c) {
          EXPECT_TRUE(SameBits(row[c], reduced[c])) << r << "," << c;
        }
      }
    }
  }
}

// The pass eliminates its regular stages with a kernel of its own, and every
// stage with GAUSS when a stage observer watches: both must give the same
// bits. A dense nonlinear model of any NDIM (C++ functions in place of a
// library) makes pivot exchanges happen.

extern "C" void DenseBond(std::int32_t NDIM, std::int32_t N2, std::int32_t N5, double** V,
                          double*** G) {
  double** g = *G;
  for (int i = 1; i <= NDIM; ++i) {
    for (int j = 1; j <= N2; ++j) g[i][j] = 0.1 * std::sin(1.3 * i + 0.7 * j);
    // The first half of the conditions at the left end, the rest at the right.
    if (2 * i <= NDIM + 1) {
      g[i][i] = g[i][i] + 1.0;
    } else {
      g[i][NDIM + i] = g[i][NDIM + i] + 1.0;
    }
    g[i][N2 + 1] = 0.05 * i;
    g[i][N2 + 2] = V[1][i] - 0.5 * V[N5][i];
  }
}

extern "C" void DenseJacob(std::int32_t NDIM, double DD, double QMOD, double* Q, double** O,
                           double** R, double*** U) {
  double* o = *O;
  double* r = *R;
  double** u = *U;
  for (int i = 1; i <= NDIM; ++i) {
    const int next = i % NDIM + 1;
    const double e = std::exp(0.1 * Q[i]);
    o[i] = (1 + 0.3 * i) * Q[next] + QMOD * e * (DD + 0.5);
    r[i] = e * (DD + 0.5);
    for (int j = 1; j <= NDIM; ++j) u[i][j] = 0.2 * std::cos(0.9 * i - 1.1 * j);
    u[i][next] = u[i][next] + (1 + 0.3 * i);
    u[i][i] = u[i][i] + 0.1 * QMOD * e * (DD + 0.5);
    u[i][NDIM + 1] = QMOD * e;
  }
}

TEST(RegularStage, PassesGiveTheObservedPassBitForBit) {
  ModelLibrary lib;
  lib.BOND = DenseBond;
  lib.JACOB = DenseJacob;
  RecordingHost host;
  const int NDEL = 7;
  for (int NDIM = 1; NDIM <= 9; ++NDIM) {
    // QMOD, then node values at the left end, next to it, inside, next to
    // the right end and at it.
    const Current currents[] = {kQmod, {1, 1}, {2, NDIM}, {4, (NDIM + 1) / 2}, {7, 1}, {8, NDIM}};
    for (const Current c : currents) {
      SCOPED_TRACE("NDIM " + std::to_string(NDIM) + " IIND " + std::to_string(c.IIND));
      RunState a, b;
      for (RunState* s : {&a, &b}) {
        AllocateRunArrays(*s, NDIM, 1, NDEL, 10);
        s->NDEL = NDEL;
        s->N5 = NDEL + 1;
        for (int i = 1; i <= s->N5; ++i) {
          s->D[i] = static_cast<double>(i - 1) / NDEL;
          for (int j = 1; j <= NDIM; ++j) s->V[i][j] = std::sin(0.8 * i + 1.9 * j);
        }
        s->QMOD = 0.7;
        s->IIND = c.IIND == 0 ? NDEL + 2 : c.IIND;
        s->JIND = c.JIND;
        s->KPASS = 2;
        // Both weights of the scheme, on alternate sizes.
        s->accuracy.exact_weights = NDIM % 2 == 0;
      }
      NewtonPass(a, lib, host);
      NewtonPass(
          b, lib, host, [](const RunState&, int, void*) {}, nullptr);
      EXPECT_TRUE(SameBits(a.QMOD, b.QMOD));
      EXPECT_TRUE(SameBits(a.INACC, b.INACC));
      EXPECT_TRUE(SameBits(QmodTangent(a), QmodTangent(b)));
      for (int i = 1; i <= a.N5; ++i) {
        for (int j = 1; j <= NDIM; ++j) {
          EXPECT_TRUE(SameBits(a.V[i][j], b.V[i][j])) << i << "," << j;
          EXPECT_TRUE(SameBits(CorrectionRow(a, i)[j], CorrectionRow(b, i)[j])) << i << "," << j;
          EXPECT_TRUE(SameBits(TangentRow(a, i)[j], TangentRow(b, i)[j])) << i << "," << j;
        }
      }
    }
  }
  EXPECT_TRUE(host.log.empty());
}

}  // namespace
}  // namespace bl
