#include "core/numerical_derivatives.h"

#include <cmath>

#include "common/fp_check.h"
#include "common/messages.h"
#include "core/model_checks.h"
#include "state/run_views.h"

namespace bl {

namespace {

// Derivative of F(Z) with respect to Z[k] at the base point DifferenceBase[1..n].
// Z[1..n] is reset to the base point first; Z[k] keeps its last perturbed
// value afterwards. Returns false, leaving *out alone, when h falls to HMIN
// before two estimates agree.
template <typename Eval>
bool EstimateDerivative(RunState& s, int n, int k, Eval F, double* out) {
  const double* b = DifferenceBase(s);
  FpcVector& Z = s.Z;
  for (int j = 1; j <= n; ++j) Z[j] = b[j];
  double h = s.HDIF;
  Z[k] = b[k] - h;
  double Fm = F();
  Z[k] = b[k] + h;
  double Fp = F();
  double A = (Fp - Fm) * 0.5 / h;
  for (;;) {
    Z[k] = b[k] - 0.5 * h;
    Fm = F();
    Z[k] = b[k] + 0.5 * h;
    Fp = F();
    const double B = (Fp - Fm) / h;
    if (std::fabs(B - A) < s.EXD) {
      *out = B + (B - A) / 3;
      return true;
    }
    A = B;
    h = 0.5 * h;
    if (!(h > s.HMIN)) return false;
  }
}

}  // namespace

void BONDN(RunState& s, const ModelLibrary& lib, Host& host) {
  const int NDIM = s.NDIM;
  const int n = 2 * NDIM + 1;
  for (int i = 1; i <= NDIM; ++i) {
    double* base = DifferenceBase(s);
    for (int k = 1; k <= NDIM; ++k) {
      base[k] = s.V[1][k];
      base[NDIM + k] = s.V[s.N5][k];
    }
    base[n] = s.QMOD;
    for (int k = 1; k <= n; ++k) s.Z[k] = base[k];
    double GG = 0;
    auto first = [&] { lib.LISTB(i, s.Z.data(), &GG); };
    first();
    CheckModelFpFlags(s, "LISTB", ModelPlace::kNone, first);
    s.G[i][n + 1] = GG;
    // A flag the model raises ends the run with its error at once, instead of
    // an infinity or NaN halving h down to HMIN.
    auto F = [&]() {
      double value = 0;
      auto call = [&] { lib.LISTB(i, s.Z.data(), &value); };
      call();
      CheckModelFpFlags(s, "LISTB", ModelPlace::kNone, call);
      return value;
    };
    for (int k = 1; k <= n; ++k) {
      if (!EstimateDerivative(s, n, k, F, &s.G[i][k])) {
        host.ShowMessage(msg::kBondnHmin);
        return;
      }
    }
  }
}

void JACOBN(RunState& s, const ModelLibrary& lib, Host& host) {
  const int NDIM = s.NDIM;
  const int N1 = NDIM + 1;
  for (int i = 1; i <= NDIM; ++i) {
    double* base = DifferenceBase(s);
    for (int k = 1; k <= NDIM; ++k) s.Z[k] = base[k];
    base[N1] = s.QMOD;
    s.Z[N1] = s.QMOD;
    double FF = 0;
    auto first = [&] { lib.LISTJ(i, s.DD, s.QMOD, s.Z.data(), &FF); };
    first();
    CheckModelFpFlags(s, "LISTJ", ModelPlace::kAtDD, first);
    s.O[i] = FF;
    auto F = [&]() {
      double value = 0;
      auto call = [&] { lib.LISTJ(i, s.DD, s.QMOD, s.Z.data(), &value); };
      call();
      CheckModelFpFlags(s, "LISTJ", ModelPlace::kAtDD, call);
      return value;
    };
    for (int k = 1; k <= N1; ++k) {
      if (!EstimateDerivative(s, N1, k, F, &s.U[i][k])) {
        host.ShowMessage(msg::kJacobnHmin);
        return;
      }
    }
    s.R[i] = s.U[i][N1];
    s.U[i][N1] = 0;
  }
}

}  // namespace bl
