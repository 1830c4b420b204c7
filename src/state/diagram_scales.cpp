/*
 * Rounds plot coordinates to pixels with ties to even, and fills the run state's diagram scale
 * factors from the picture size and the graph ranges.
 */
#include "state/diagram_scales.h"

#include <cmath>

#include "state/run_state.h"

namespace bl {

double PixelRoundWide(double v) {
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0.
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

int PixelRound(double v) {
  const double r = PixelRoundWide(v);
  if (r > kPixelLimit) return kPixelLimit;
  if (!(r >= -kPixelLimit)) return -kPixelLimit;  // also NaN
  return static_cast<int>(r);
}

void ComputeDiagramScales(RunState& s) {
  // An empty range divides by zero here and raises the flag the caller checks.
  const double width = s.PlotWidth;
  const double height = s.PlotHeight;
  s.XScale = width / (s.XMax - s.XMin);
  s.CurveScale[1] = -height / (s.CurveMax[1] - s.CurveMin[1]);
  // Only curves that are switched on get a scale; with CurveMin 0 and CurveMax 2, the scale is
  // -461/2 = -230.5.
  for (int k = 2; k <= 5; ++k)
    if (s.CurveComponent[k] != 0) s.CurveScale[k] = -height / (s.CurveMax[k] - s.CurveMin[k]);
  s.QScale = width / (s.QMax - s.QMin);
  s.BFScale[1] = -height / (s.BFMax[1] - s.BFMin[1]);
  if (s.NKC[2] != 0) s.BFScale[2] = -height / (s.BFMax[2] - s.BFMin[2]);
}

}  // namespace bl
