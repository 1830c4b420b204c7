// The floating-point error policy: flags raised in a group of operations
// become the standard messages; underflow and inexact results are silent.
#include "common/fp_check.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "common/error.h"
#include "common/messages.h"

namespace bl {
namespace {

volatile double zero = 0.0, one = 1.0, big = DBL_MAX, tiny = DBL_MIN;

std::string Outcome(double (*op)()) {
  ClearFpFlags();
  volatile double r = op();
  (void)r;
  try {
    CheckFpFlags();
    return "";
  } catch (const Error& e) {
    return e.what();
  }
}

TEST(FpCheck, RaisedFlagsBecomeErrors) {
  EXPECT_EQ(Outcome([] { return one / zero; }), msg::kFpDivByZero);
  EXPECT_EQ(Outcome([] { return zero / zero; }), msg::kFpInvalid);
  EXPECT_EQ(Outcome([] { return big * 2.0; }), msg::kFpOverflow);
  EXPECT_EQ(Outcome([] { return tiny / 1e10; }), "");  // underflow is silent
  EXPECT_EQ(Outcome([] { return one / 3.0; }), "");    // inexact is silent
}

}  // namespace
}  // namespace bl
