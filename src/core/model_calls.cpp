#include "core/model_calls.h"

#include "core/numerical_derivatives.h"
#include "state/run_views.h"

namespace bl {

void EvaluateRhs(RunState& s, const ModelLibrary& lib, Host& host) {
  if (s.JAC == 0) {
    lib.JACOB(s.NDIM, s.DD, s.QMOD, RhsPoint(s), s.O.ref(), s.R.ref(), s.U.ref());
  } else {
    JACOBN(s, lib, host);
  }
}

void EvaluateBoundary(RunState& s, const ModelLibrary& lib, Host& host) {
  if (s.BON == 0) {
    lib.BOND(s.NDIM, 2 * s.NDIM, s.N5, s.V.data(), s.G.ref());
  } else {
    BONDN(s, lib, host);
  }
}

}  // namespace bl
