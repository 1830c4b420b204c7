// Cubic Hermite interpolation of the branch between the last accepted point
// (t = 0) and the new point (t = 1), in the current parameter s of the step.
#pragma once

#include "state/run_state.h"

namespace bl {

// InterpolateOnStep: with t = TINT and the step Delta = DS (nonzero) of the
// current parameter, evaluates for every node i = 1..N5 and component
// j = 1..NDIM the cubic with end values y0 = LastPointRow(i)[j], y1 = V[i][j]
// and end slopes m0 = LastTangentRow(i)[j], -TangentRow(i)[j] (the tangent
// block of the final Newton pass holds the negative slope), and likewise QMOD
// between QMODP (slope DQP) and QMOD (slope -QmodTangent).
//
// Writes the values into PreviousPointRow(i) and QMODPP, their derivatives
// with respect to s into PreviousTangentRow(i) and DQPP; reads nothing it
// writes.
// Delta = 0 divides by zero (the caller checks the floating-point flags).
void InterpolateOnStep(RunState& s);

}  // namespace bl
