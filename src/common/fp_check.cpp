#include "common/fp_check.h"

#include <cfenv>

#include "common/error.h"
#include "common/messages.h"

namespace bl {

namespace {
constexpr int kWatched = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
}

void ClearFpFlags() { std::feclearexcept(kWatched); }

void CheckFpFlags() {
  const int raised = std::fetestexcept(kWatched);
  if (raised == 0) return;
  std::feclearexcept(kWatched);
  if (raised & FE_DIVBYZERO) throw Error(msg::kFpDivByZero);
  if (raised & FE_INVALID) throw Error(msg::kFpInvalid);
  throw Error(msg::kFpOverflow);
}

}  // namespace bl
