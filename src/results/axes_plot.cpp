#include "results/axes_plot.h"

#include <algorithm>
#include <cmath>

#include "results/kept_branch.h"
#include "state/run_state.h"

namespace bl {

namespace {

// Colours of the window's pictures, so that a saved picture reads like the screen.
constexpr unsigned kCurveRgb[6] = {0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF};
constexpr unsigned kBF1Rgb = 0xD31353;
constexpr unsigned kBF2Rgb = 0x9313D3;
constexpr unsigned kQSolvRgb = 0xCCCC44;
// Hues told apart also by colour-blind readers (blue, bluish green, orange,
// sky blue, reddish purple, vermilion, yellow-brown), mixed with white so
// that every overlaid run is lighter than the live one.
constexpr unsigned kOverlayHues[] = {0x0072B2, 0x009E73, 0xE69F00, 0x56B4E9,
                                     0xCC79A7, 0xD55E00, 0x997700};
constexpr double kOverlayWhite = 0.35;  // the share of white in an overlay's colour

// The range of every series' y (and x when asked), widened by 5 % on each
// side; an empty or single-valued range becomes one unit wide.
void FitRange(const std::vector<double>& v, double* lo, double* hi) {
  double a = HUGE_VAL, b = -HUGE_VAL;
  for (double x : v) {
    if (!std::isfinite(x)) continue;
    a = std::min(a, x);
    b = std::max(b, x);
  }
  if (!(a <= b)) a = 0, b = 1;
  if (a == b) a -= 0.5, b += 0.5;
  const double pad = 0.05 * (b - a);
  *lo = a - pad;
  *hi = b + pad;
}

void SetTicks(AxesPlot& p) {
  p.x_ticks = RoundTicks(p.x_min, p.x_max, 6);
  p.y_ticks = RoundTicks(p.y_min, p.y_max, 6);
}

std::vector<double> AllY(const AxesPlot& p) {
  std::vector<double> all;
  for (const PlotSeries& s : p.series) all.insert(all.end(), s.y.begin(), s.y.end());
  for (const PlotMark& m : p.marks) all.push_back(m.y);
  return all;
}

// y of the BF1 path at the mark: linear in BFX between the recorded points
// on either side of it (BIFC keeps the point of step s at index s + 1).
double MarkY(const RunState& s, const SpecialMark& m) {
  const int a = m.step_after, b = m.step_after + 1;
  const int last = static_cast<int>(s.BF1.size()) - 1;
  if (a < 1 || b > last) return a >= 1 && a <= last ? s.BF1[a] : 0;
  const double dx = s.BFX[b] - s.BFX[a];
  double t = dx != 0 ? (m.q - s.BFX[a]) / dx : 0.5;
  if (m.fraction >= 0) t = m.fraction;
  t = std::clamp(t, 0.0, 1.0);
  return s.BF1[a] + t * (s.BF1[b] - s.BF1[a]);
}

std::string MarkName(const SpecialMark& m) {
  const std::string kind = m.kind == "switch" ? "switch" : m.kind == "given" ? "QSolv" : m.kind;
  return kind + " " + std::to_string(m.number);
}

// The kept runs' paths before the live run's (so that the live run is drawn
// over them) and their marks before the live marks, labelled with the run
// (switch points; given-value solutions unlabelled).
void AddOverlays(AxesPlot& p, bool bf2, const std::vector<KeptBranch>& overlays) {
  std::vector<PlotSeries> series;
  std::vector<PlotMark> marks;
  for (std::size_t k = 0; k < overlays.size(); ++k) {
    const KeptBranch& b = overlays[k];
    const unsigned rgb = OverlayRgb(static_cast<int>(k));
    const std::string run = "run " + std::to_string(b.run);
    series.push_back({run + " BF1", rgb, b.x, b.bf1, false, true});
    if (bf2) series.push_back({run + " BF2", rgb, b.x, b.bf2, true, true});
    // Given-value solutions all lie on the QSolv line: their rings say it,
    // and labels there would cover each other.
    for (const SpecialMark& m : b.marks)
      marks.push_back(
          {m.kind == "given" ? "" : run + ": " + MarkName(m), m.q, KeptMarkY(b, m), rgb});
  }
  p.series.insert(p.series.begin(), series.begin(), series.end());
  p.marks.insert(p.marks.begin(), marks.begin(), marks.end());
}

}  // namespace

unsigned OverlayRgb(int k) {
  const unsigned hue = kOverlayHues[k % (sizeof kOverlayHues / sizeof kOverlayHues[0])];
  unsigned rgb = 0;
  for (int shift : {16, 8, 0}) {
    const double c = (hue >> shift) & 0xFF;
    const unsigned mixed = static_cast<unsigned>(std::lround(c + kOverlayWhite * (255 - c)));
    rgb |= mixed << shift;
  }
  return rgb;
}

std::vector<double> RoundTicks(double lo, double hi, int target) {
  // The step among 1, 2, 5 and 10 times the power of ten below the raw step
  // whose number of intervals comes nearest the target.
  const double raw = (hi - lo) / std::max(target, 1);
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag, best = HUGE_VAL;
  for (double f : {1.0, 2.0, 5.0, 10.0}) {
    const double miss = std::abs((hi - lo) / (f * mag) - target);
    if (miss < best) best = miss, step = f * mag;
  }
  std::vector<double> ticks;
  for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + 1e-9 * step; k += 1) {
    const double t = k * step;
    ticks.push_back(std::abs(t) < 1e-9 * step ? 0.0 : t);
  }
  return ticks;
}

AxesPlot ComponentAxesPlot(const RunState& s) {
  AxesPlot p;
  p.title = "Components at the last point";
  p.x_title = "x";
  p.y_title = "components";
  p.x_min = s.N5 >= 1 ? s.D[1] : 0;
  p.x_max = s.N5 >= 2 ? s.D[s.N5] : 1;
  if (!(p.x_min < p.x_max)) FitRange({p.x_min, p.x_max}, &p.x_min, &p.x_max);
  for (int k = 1; k <= 5; ++k) {
    const int c = s.CurveComponent[k];
    if (k > 1 && c == 0) continue;
    if (c < 0 || c > s.NDIM) continue;
    PlotSeries line;
    line.label = (k <= 3 ? "y" : "WD") + std::to_string(c);
    line.rgb = kCurveRgb[k];
    const FpcMatrix& m = k <= 3 ? s.V : s.WD;
    for (int i = 1; i <= s.N5; ++i) {
      line.x.push_back(s.D[i]);
      line.y.push_back(m[i][c]);
    }
    AxesPlot panel;
    panel.y_title = line.label;
    panel.x_min = p.x_min;
    panel.x_max = p.x_max;
    if (s.CurveMin[k] < s.CurveMax[k]) {
      panel.y_min = s.CurveMin[k];
      panel.y_max = s.CurveMax[k];
    } else {
      FitRange(line.y, &panel.y_min, &panel.y_max);
    }
    panel.x_ticks = RoundTicks(panel.x_min, panel.x_max, 6);
    panel.y_ticks = RoundTicks(panel.y_min, panel.y_max, 4);
    panel.series.push_back(line);
    p.series.push_back(std::move(line));
    p.panels.push_back(std::move(panel));
  }
  FitRange(AllY(p), &p.y_min, &p.y_max);
  SetTicks(p);
  return p;
}

AxesPlot MultiplicityAxesPlot(const RunState& s, const std::vector<SpecialMark>& marks,
                              const std::string& q_name) {
  return MultiplicityAxesPlot(s, marks, q_name, {});
}

AxesPlot MultiplicityAxesPlot(const RunState& s, const std::vector<SpecialMark>& marks,
                              const std::string& q_name, const std::vector<KeptBranch>& overlays) {
  AxesPlot p;
  p.title = "Multiplicity of the solutions";
  p.x_title = q_name.empty() ? "Q" : q_name;
  p.y_title = "BF1 (NKC " + std::to_string(s.NKC[1]) + ")";
  if (s.NKC[2] != 0) p.y_title += ", BF2 (NKC " + std::to_string(s.NKC[2]) + ")";
  const int last = std::min<int>(s.ISTEP, static_cast<int>(s.BF1.size()) - 1);
  for (int m = 1; m <= 2; ++m) {
    if (m == 2 && s.NKC[2] == 0) continue;
    PlotSeries line;
    line.label = m == 1 ? "BF1" : "BF2";
    line.rgb = m == 1 ? kBF1Rgb : kBF2Rgb;
    const FpcVector& bf = m == 1 ? s.BF1 : s.BF2;
    for (int i = 1; i <= last; ++i) {
      line.x.push_back(s.BFX[i]);
      line.y.push_back(bf[i]);
    }
    p.series.push_back(std::move(line));
  }
  for (const SpecialMark& m : marks) {
    const std::string name = m.kind == "switch"   ? "switch "
                             : m.kind == "branch" ? "branch "
                                                  : "QSolv ";
    p.marks.push_back({name + std::to_string(m.number), m.q, MarkY(s, m)});
  }
  if (!overlays.empty()) AddOverlays(p, s.NKC[2] != 0, overlays);
  std::vector<double> xs = {s.QSolv};
  for (const PlotSeries& line : p.series) xs.insert(xs.end(), line.x.begin(), line.x.end());
  FitRange(xs, &p.x_min, &p.x_max);
  FitRange(AllY(p), &p.y_min, &p.y_max);
  p.has_vertical_line = true;
  p.vertical_x = s.QSolv;
  p.vertical_label = "QSolv";
  p.vertical_rgb = kQSolvRgb;
  SetTicks(p);
  return p;
}

}  // namespace bl
