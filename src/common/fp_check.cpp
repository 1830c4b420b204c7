/*
 * Wraps the floating-point environment's sticky flags for division by zero, invalid operation and
 * overflow, so they can be cleared, tested, or taken as an error text. TakeFpError reports one
 * raised flag, checking division, then invalid, then overflow, and clears all three.
 */
#include "common/fp_check.h"

#include <cfenv>

#include "common/error.h"
#include "common/messages.h"

namespace bl {

namespace {
constexpr int kWatched = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
}

void ClearFpFlags() { std::feclearexcept(kWatched); }

bool FpFlagsRaised() { return std::fetestexcept(kWatched) != 0; }

const char* TakeFpError() {
  const int raised = std::fetestexcept(kWatched);
  if (raised == 0) return nullptr;
  std::feclearexcept(kWatched);
  if (raised & FE_DIVBYZERO) return msg::kFpDivByZero;
  if (raised & FE_INVALID) return msg::kFpInvalid;
  return msg::kFpOverflow;
}

void CheckFpFlags() {
  if (const char* text = TakeFpError()) throw Error(text);
}

}  // namespace bl
