// Diagram geometry shared by both diagrams: the size of the pictures, the
// rounding of plot coordinates to pixels and the scale factors computed into
// the run state at run start. No drawing here (that needs QtGui, see
// results/draw/diagram_images.h).
#pragma once

namespace bl {

struct RunState;

// Size of both diagram pictures and their middle lines (half of each size,
// rounded with ties to even).
inline constexpr int kPlotWidth = 423;
inline constexpr int kPlotHeight = 461;
inline constexpr int kPlotMidX = 212;
inline constexpr int kPlotMidY = 230;

// Pixel coordinates beyond this magnitude are held at it; they lie far outside
// the picture either way.
inline constexpr int kPixelLimit = 1 << 30;

// N(v): the integer nearest to v, ties to the even neighbour, independent of
// the floating-point rounding mode. No clipping to the picture; values beyond
// +-kPixelLimit (and NaN) give +-kPixelLimit so the result always fits an int.
int PixelRound(double v);
// The same rounding without the limit, as a double (for drawing, where a line
// to a point far outside is clipped before it is rasterised).
double PixelRoundWide(double v);

// Computes, in this order, XScale, CurveScale[1], CurveScale[k] for k = 2..5
// whose CurveComponent[k] != 0, QScale, BFScale[1], and BFScale[2] when
// NKC[2] != 0, from PlotWidth/PlotHeight and the graph ranges in s:
//   XScale = PlotWidth / (XMax - XMin),  CurveScale[k] = -PlotHeight / (CurveMax[k] - CurveMin[k]),
//   QScale = PlotWidth / (QMax - QMin),  BFScale[m] = -PlotHeight / (BFMax[m] - BFMin[m]).
// An empty range divides by zero and leaves the division-by-zero flag raised;
// the caller tests the floating-point flags afterwards. Scales of switched-off
// curves keep their previous values.
void ComputeDiagramScales(RunState& s);

}  // namespace bl
