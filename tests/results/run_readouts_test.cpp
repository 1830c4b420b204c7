// The working window's read-outs of a run state: their texts.
#include "results/run_readouts.h"

#include <gtest/gtest.h>

#include "state/run_state.h"

namespace bl {
namespace {

TEST(RunReadoutsTest, Texts) {
  RunState s;
  s.QMOD = 1.0 / 40, s.ISTEP = 1, s.IIND = 12, s.JIND = 0, s.INACC = 1.2345e-7;
  RunReadouts r = MakeRunReadouts(s);
  EXPECT_EQ(r.qmod, "2.50E-02");
  EXPECT_EQ(r.step, "1");
  EXPECT_EQ(r.index, "12, 0");
  EXPECT_EQ(r.inacc, "1.23E-07");
  s.QMOD = -3.14159, s.ISTEP = 250, s.IIND = 3, s.JIND = 2, s.INACC = 0;
  r = MakeRunReadouts(s);
  EXPECT_EQ(r.qmod, "-3.14E+00");
  EXPECT_EQ(r.step, "250");
  EXPECT_EQ(r.index, "3, 2");
  EXPECT_EQ(r.inacc, "0.00E+00");
}

}  // namespace
}  // namespace bl
