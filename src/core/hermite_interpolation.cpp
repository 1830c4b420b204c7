/*
 * Writes the branch and QMOD at fraction TINT of the last step, and their slopes per unit of the
 * current parameter, into the previous-point rows, QMODPP and DQPP, reading only the last accepted
 * point, the new point and the final pass's tangent.
 */
#include "core/hermite_interpolation.h"

#include "state/run_views.h"

namespace bl {

void InterpolateOnStep(RunState& s) {
  const double t = s.TINT;
  const double ds = s.DS;
  const int N5 = s.N5;
  // Value weights: start value, end value, slopes.
  const double a = (2 * t + 1) * ((1 - t) * (1 - t));
  const double b = (3 - 2 * t) * (t * t);
  // With the end slope being -r1, the two slope weights t(1-t)^2 and -t^2(1-t) combine into c
  // times a blend of m0 and r1, scaled by Delta; at t = 0.5, a = b = 0.5 and c = Delta/4.
  const double c = ds * t * (1 - t);
  // Slope weights: start slope, end entry of the tangent block.
  const double p = (1 - t) * (1 - 3 * t);
  const double q = t * (2 - 3 * t);
  // These are the t-derivatives of the weights; only the value term is divided by Delta in the
  // loop. At t = 0.5: p = -0.25, q = 0.25, w = 1.5.
  const double w = 6 * t * (1 - t);

  for (int i = 1; i <= N5; ++i) {
    const double* y0 = LastPointRow(s, i);
    const double* m0 = LastTangentRow(s, i);
    const double* y1 = s.V[i];
    const double* r1 = TangentRow(s, i);
    double* y = PreviousPointRow(s, i);
    double* dy = PreviousTangentRow(s, i);
    for (int j = 1; j <= s.NDIM; ++j) {
      y[j] = a * y0[j] + b * y1[j] + c * ((1 - t) * m0[j] + t * r1[j]);
      dy[j] = p * m0[j] + w * (y1[j] - y0[j]) / ds + q * r1[j];
    }
  }
  const double r1Q = QmodTangent(s);
  s.QMODPP = a * s.QMODP + b * s.QMOD + c * ((1 - t) * s.DQP + t * r1Q);
  s.DQPP = w * (s.QMOD - s.QMODP) / ds + p * s.DQP + q * r1Q;
}

}  // namespace bl
