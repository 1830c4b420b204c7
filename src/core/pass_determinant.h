// The determinant of the matrix J_k that a final Newton pass factors,
// gathered stage by stage as the block elimination goes.
#pragma once

#include <cmath>

namespace bl {

// The determinant of J_k as the stages factor it: each stage's pivots
// multiplied (negated at every row exchange) into one product, which joins
// the running mantissa and exponent with one frexp per stage. The block
// elimination takes the unknowns in their order (node by node, QMOD last)
// and the rows as they come (boundary conditions, then interval by
// interval), so the product of all the pivots with these signs is det J_k.
struct DeterminantSteps {
  bool on = false;
  double mantissa = 1.0;
  long exponent = 0;
  double stage = 1.0;  // the present stage's product

  double* StageProduct() {
    stage = 1.0;
    return on ? &stage : nullptr;
  }
  void EndStage() {
    if (!on) return;
    int e = 0;
    mantissa = std::frexp(mantissa * stage, &e);
    exponent += e;
  }
};

}  // namespace bl
