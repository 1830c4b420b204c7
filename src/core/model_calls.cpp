#include "core/model_calls.h"

#include "common/fp_check.h"
#include "core/model_checks.h"
#include "core/numerical_derivatives.h"
#include "state/run_views.h"

namespace bl {

// Every group of model calls is checked: a flag raised by the model itself,
// or by the kernel work since the last check, ends the run with that error's
// own text before an infinity or NaN is passed on. The right-hand sides are
// checked after the call only: they are called twice per interval, and the
// elimination between two calls never writes the point they are given.
void EvaluateRhs(RunState& s, const ModelLibrary& lib, Host& host) {
  if (s.JAC == 0) {
    auto call = [&] {
      lib.JACOB(s.NDIM, s.DD, s.QMOD, RhsPoint(s), s.O.ref(), s.R.ref(), s.U.ref());
    };
    call();
    CheckModelFpFlags(s, "JACOB", ModelPlace::kAtDD, call);
  } else {
    JACOBN(s, lib, host);
  }
}

void EvaluateRhsInGroup(RunState& s, const ModelLibrary& lib, Host& host) {
  if (s.JAC == 0) {
    lib.JACOB(s.NDIM, s.DD, s.QMOD, RhsPoint(s), s.O.ref(), s.R.ref(), s.U.ref());
  } else {
    JACOBN(s, lib, host);
  }
}

void EvaluateBoundary(RunState& s, const ModelLibrary& lib, Host& host) {
  CheckFpFlags();
  if (s.BON == 0) {
    lib.BOND(s.NDIM, 2 * s.NDIM, s.N5, s.V.data(), s.G.ref());
    CheckModelFpFlags(s, "BOND");
  } else {
    BONDN(s, lib, host);
  }
}

}  // namespace bl
