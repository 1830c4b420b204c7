#include "results/axes_plot.h"

#include <algorithm>
#include <cmath>

#include "state/run_state.h"

namespace bl {

namespace {

// Colours of the window's pictures, so that a saved picture reads like the screen.
constexpr unsigned kCurveRgb[6] = {0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF};
constexpr unsigned kBF1Rgb = 0xD31353;
constexpr unsigned kBF2Rgb = 0x9313D3;
constexpr unsigned kQSolvRgb = 0xCCCC44;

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

}  // namespace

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
