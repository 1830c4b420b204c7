/*
 * Tests the pixel arithmetic behind the diagrams. PixelRound rounds to the nearest pixel, with
 * ties going to the even neighbour, and clamps at ±kPixelLimit. ComputeDiagramScales turns each
 * switched-on range into a pixels-per-unit scale. An empty range shows up only as a raised
 * divide-by-zero flag, which CheckFpFlags, called after ClearFpFlags, turns into an Error.
 */
#include "state/diagram_scales.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error.h"
#include "common/fp_check.h"
#include "state/run_state.h"

namespace bl {
namespace {

// Ties go to the even neighbour (0.5→0, 2.5→2, -2.5→-2), while 2.5001 gives 3; ±1e20 clamps to
// ±kPixelLimit instead of overflowing int.
TEST(PixelRoundTest, NearestWithTiesToEven) {
  struct Case {
    double v;
    int n;
  };
  const Case cases[] = {{0.5, 0},
                        {1.5, 2},
                        {2.5, 2},
                        {-0.5, 0},
                        {-1.5, -2},
                        {-2.5, -2},
                        {2.4999, 2},
                        {2.5001, 3},
                        {-2.5001, -3},
                        {423 / 2.0, 212},
                        {461 / 2.0, 230},
                        {0.5 * 423, 212},
                        {1e20, kPixelLimit},
                        {-1e20, -kPixelLimit}};
  for (const Case& c : cases) EXPECT_EQ(PixelRound(c.v), c.n) << c.v;
  EXPECT_EQ(PixelRound(kPlotWidth / 2.0), kPlotMidX);
  EXPECT_EQ(PixelRound(kPlotHeight / 2.0), kPlotMidY);
  // PixelRoundWide returns a double, so 1e12 + 0.5, beyond int range, still rounds to the even
  // 1e12.
  EXPECT_EQ(PixelRoundWide(1e12 + 0.5), 1e12);
}

// Every range is 0..1, so no scale divides by zero until a case empties one.
RunState DefaultGraph() {
  RunState s;
  s.XMin = 0, s.XMax = 1, s.QMin = 0, s.QMax = 1;
  for (int k = 1; k <= 5; ++k) s.CurveMin[k] = 0, s.CurveMax[k] = 1;
  s.BFMin[1] = s.BFMin[2] = 0, s.BFMax[1] = s.BFMax[2] = 1;
  s.CurveComponent[1] = 1;
  return s;
}

TEST(ComputeDiagramScalesTest, ScalesOfTheSwitchedOnQuantities) {
  RunState s = DefaultGraph();
  s.XMin = 1, s.XMax = 3;
  s.QMin = 2, s.QMax = -2;  // a reversed range is valid: mirrored
  s.CurveMin[1] = -1, s.CurveMax[1] = 1;
  s.CurveComponent[3] = 2, s.CurveMin[3] = 0, s.CurveMax[3] = 0.5;
  s.CurveScale[2] = 99;  // switched off: left alone
  s.NKC[2] = 1, s.BFMin[2] = 4, s.BFMax[2] = 5;
  ClearFpFlags();
  ComputeDiagramScales(s);
  EXPECT_NO_THROW(CheckFpFlags());
  // XScale = 423/(3-1) = 211.5; CurveScale[1] = -461/(1-(-1)) = -230.5, negative so larger values
  // land on smaller rows.
  EXPECT_EQ(s.XScale, 211.5);
  EXPECT_EQ(s.CurveScale[1], -230.5);
  EXPECT_EQ(s.CurveScale[2], 99);
  EXPECT_EQ(s.CurveScale[3], -922);
  // QScale = 423/(QMax-QMin) = 423/(-2-2) = -105.75, so a reversed Q range mirrors the axis
  // instead of failing.
  EXPECT_EQ(s.QScale, -105.75);
  EXPECT_EQ(s.BFScale[1], -461);
  EXPECT_EQ(s.BFScale[2], -461);
  // Max maps to row 0, Min to row PlotHeight; XMin to column 0, XMax to PlotWidth.
  EXPECT_EQ(PixelRound((1 - s.CurveMax[1]) * s.CurveScale[1]), 0);
  EXPECT_EQ(PixelRound((-1 - s.CurveMax[1]) * s.CurveScale[1]), 461);
  EXPECT_EQ(PixelRound((3 - s.XMin) * s.XScale), 423);
}

TEST(ComputeDiagramScalesTest, EmptyRangesDivideByZeroOnlyWhenSwitchedOn) {
  struct Case {
    const char* name;
    void (*make_empty)(RunState&);
    bool error;
  };
  // Curve 1 divides even with component 0, while curve 4 and BF2 are skipped when their component
  // or NKC is 0, so their empty ranges raise no flag.
  const Case cases[] = {
      {"X", [](RunState& s) { s.XMax = s.XMin; }, true},
      {"Q", [](RunState& s) { s.QMax = s.QMin = 3; }, true},
      {"curve 1", [](RunState& s) { s.CurveMax[1] = s.CurveMin[1]; }, true},
      {"curve 1 with component 0",
       [](RunState& s) { s.CurveComponent[1] = 0, s.CurveMax[1] = s.CurveMin[1]; }, true},
      {"BF1", [](RunState& s) { s.BFMax[1] = s.BFMin[1]; }, true},
      {"curve 4 on", [](RunState& s) { s.CurveComponent[4] = 1, s.CurveMax[4] = 0; }, true},
      {"curve 4 off", [](RunState& s) { s.CurveComponent[4] = 0, s.CurveMax[4] = 0; }, false},
      {"BF2 on", [](RunState& s) { s.NKC[2] = 2, s.BFMax[2] = 0; }, true},
      {"BF2 off", [](RunState& s) { s.NKC[2] = 0, s.BFMax[2] = 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState s = DefaultGraph();
    c.make_empty(s);
    // Clearing first keeps a flag from an earlier case out of this case's check.
    ClearFpFlags();
    ComputeDiagramScales(s);
    if (c.error) {
      try {
        CheckFpFlags();
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
      }
    } else {
      EXPECT_NO_THROW(CheckFpFlags());
    }
  }
}

}  // namespace
}  // namespace bl
