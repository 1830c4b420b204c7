// The diagrams of a run with real axes, for papers and notebooks: what to
// draw (curves in plot coordinates, ranges, round tick values, titles,
// legend, the QSolv line and labelled marks), without any drawing. The
// working window's own pictures (results/draw/diagram_images.h) stay as they
// are; these are additional pictures saved on request.
#pragma once

#include <string>
#include <vector>

namespace bl {

struct RunState;

// A given-value solution, a switch point or a branch point found during a run.
struct SpecialMark {
  std::string kind;    // "given", "switch" or "branch"
  int number = 0;      // ISOLV, IBIF or IBPT
  double q = 0;        // its QMOD: QSolv or the interpolated QMODPP
  int step_after = 0;  // it lies between the recorded points step_after - 1 and step_after
  // A switch point located again on the halved grid (error-estimate setting).
  bool estimated = false;
  double extrapolated = 0;    // QMOD extrapolated from both grids
  double error_estimate = 0;  // estimated error of q on the run's grid
  // A branch point: where it lies on the step's segment, 0 at the point
  // step_after - 1, 1 at step_after (negative: placed by q).
  double fraction = -1;
};

struct PlotSeries {
  std::string label;         // legend text
  unsigned rgb = 0;          // colour 0xRRGGBB, as in the window's pictures
  std::vector<double> x, y;  // one polyline
  bool dashed = false;       // a kept run's BF2
  bool overlay = false;      // a kept run's: listed after the live run's in the legend
};

struct PlotMark {
  std::string label;
  double x = 0, y = 0;
  unsigned rgb = 0;  // outline and label colour (a kept run's marks are in its colour)
};

struct AxesPlot {
  std::string title;
  std::string x_title, y_title;
  double x_min = 0, x_max = 1, y_min = 0, y_max = 1;  // the plotted ranges
  std::vector<double> x_ticks, y_ticks;               // round values inside the ranges
  std::vector<PlotSeries> series;
  bool has_vertical_line = false;  // the QSolv line
  double vertical_x = 0;
  std::string vertical_label;
  unsigned vertical_rgb = 0;
  std::vector<PlotMark> marks;
  // Plots stacked in a column over this plot's x-axis, each with its own y
  // range, ticks and title (the component diagram: one per curve). When
  // there are panels, they are what is drawn; the series above are theirs
  // together.
  std::vector<AxesPlot> panels;
};

// Round tick values (1, 2 or 5 times a power of ten apart) covering
// [lo, hi] with about `target` intervals; lo < hi.
std::vector<double> RoundTicks(double lo, double hi, int target);

// The component diagram at the latest point: the profiles of curve 1 and of
// every curve k = 2..5 whose component is set (V for curves 1..3, WD for 4..5)
// over the grid D[1..N5], each in a panel of its own with the y range of its
// Min and Max fields, as the window scales it (from the data when Max is not
// above Min); all panels share the x-axis.
AxesPlot ComponentAxesPlot(const RunState& s);

struct KeptBranch;

// The multiplicity diagram of the run: BF1 (and BF2 when NKC[2] != 0)
// against BFX for the recorded points, the QSolv line, and a mark at every
// special point, placed on the BF1 path between its neighbouring points.
// q_name titles the x-axis: the model's name of its first parameter, the
// continuation parameter, when the names table gives one. Kept runs
// overlaid come first, beneath the live run, each in its OverlayRgb (BF2
// dashed), with their marks in that colour; the ranges then take in their
// points too. Without overlays the plot is the live run's alone.
AxesPlot MultiplicityAxesPlot(const RunState& s, const std::vector<SpecialMark>& marks,
                              const std::string& q_name = "");
AxesPlot MultiplicityAxesPlot(const RunState& s, const std::vector<SpecialMark>& marks,
                              const std::string& q_name, const std::vector<KeptBranch>& overlays);

// The colour of the k-th overlaid run (0-based), 0xRRGGBB: a hue of its own,
// lighter than the live run's BF1 and BF2.
unsigned OverlayRgb(int k);

}  // namespace bl
