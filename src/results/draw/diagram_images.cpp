#include "results/draw/diagram_images.h"

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <cmath>
#include <utility>
#include <vector>

#include "state/diagram_scales.h"
#include "state/run_state.h"

namespace bl {

namespace {

// Points farther out than this are clipped before they reach the painter.
constexpr double kDirectLimit = 1e5;
// Clipping rectangle around the picture: wide enough that a width-2 pen's
// edge pixels are the same as for the unclipped line.
constexpr double kClipMargin = 16;

void PaintEmpty(QImage& img) {
  const int w = img.width(), h = img.height();
  img.fill(diagram_colors::kBackground);
  const QRgb frame = diagram_colors::kFrame.rgb();
  for (int x = 0; x < w; ++x) {
    img.setPixel(x, 0, frame);
    img.setPixel(x, h - 1, frame);
  }
  for (int y = 0; y < h; ++y) {
    img.setPixel(0, y, frame);
    img.setPixel(w - 1, y, frame);
  }
  // Dotted lines: every other pixel grey, the gaps in the background colour.
  const QRgb grey = diagram_colors::kMiddleLine.rgb();
  const QRgb back = diagram_colors::kBackground.rgb();
  for (int x = 0; x < w; ++x) img.setPixel(x, kPlotMidY, x % 2 == 0 ? grey : back);
  for (int y = 0; y < h; ++y) img.setPixel(kPlotMidX, y, y % 2 == 0 ? grey : back);
}

QPen WidePen(const QColor& color) {
  return QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

bool Direct(const QPointF& p) {
  return std::fabs(p.x()) <= kDirectLimit && std::fabs(p.y()) <= kDirectLimit;
}

// Liang-Barsky: clips a to b to the rectangle; false when nothing is left.
bool ClipSegment(QPointF& a, QPointF& b, double x0, double y0, double x1, double y1) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - x0, x1 - a.x(), a.y() - y0, y1 - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  const QPointF start = a;
  a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
  b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
  return true;
}

// Draws a polyline through pixel points; segments reaching far outside the
// picture are clipped first and drawn one by one.
void DrawPolyline(QPainter& p, const QPolygonF& pts, int w, int h) {
  bool direct = true;
  for (const QPointF& q : pts) direct = direct && Direct(q);
  if (direct) {
    p.drawPolyline(pts);
    return;
  }
  for (qsizetype i = 0; i + 1 < pts.size(); ++i) {
    QPointF a = pts[i], b = pts[i + 1];
    if (ClipSegment(a, b, -kClipMargin, -kClipMargin, w + kClipMargin, h + kClipMargin))
      p.drawLine(QLineF(a, b));
  }
}

void DrawSegment(QPainter& p, QPointF a, QPointF b, int w, int h) {
  DrawPolyline(p, QPolygonF({a, b}), w, h);
}

void PreparePainter(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
}

}  // namespace

DiagramImages::DiagramImages()
    : component_(kPlotWidth, kPlotHeight, QImage::Format_RGB32),
      multiplicity_(kPlotWidth, kPlotHeight, QImage::Format_RGB32) {
  component_.fill(Qt::white);
  multiplicity_.fill(Qt::white);
}

void DiagramImages::ClearComponent() { PaintEmpty(component_); }

void DiagramImages::ClearMultiplicity() { PaintEmpty(multiplicity_); }

void DiagramImages::DrawComponent(const RunState& s) {
  PaintEmpty(component_);
  QPainter p(&component_);
  PreparePainter(p);
  for (int k = 1; k <= 5; ++k) {
    const int c = s.CurveComponent[k];
    if (k > 1 && c == 0) continue;
    const FpcMatrix& values = k <= 3 ? s.V : s.WD;
    if (c < 0 || static_cast<std::size_t>(c) >= values.cols()) continue;
    QPolygonF pts;
    pts.reserve(s.N5);
    for (int i = 1; i <= s.N5; ++i) {
      const double x = PixelRoundWide((s.D[i] - s.XMin) * s.XScale);
      const double y = PixelRoundWide((values[i][c] - s.CurveMax[k]) * s.CurveScale[k]);
      pts.append(QPointF(x, y));
    }
    p.setPen(WidePen(diagram_colors::kCurve[k]));
    DrawPolyline(p, pts, component_.width(), component_.height());
  }
}

void DiagramImages::ExtendMultiplicity(const RunState& s) {
  QPainter p(&multiplicity_);
  PreparePainter(p);
  const int w = multiplicity_.width(), h = multiplicity_.height();
  auto qx = [&](double q) { return PixelRoundWide((q - s.QMin) * s.QScale); };
  auto by = [&](double b, int m) { return PixelRoundWide((b - s.BFMax[m]) * s.BFScale[m]); };

  const double xs = qx(s.QSolv);
  p.setPen(WidePen(diagram_colors::kQSolv));
  DrawSegment(p, QPointF(xs, 0), QPointF(xs, h), w, h);

  const int i = s.ISTEP;
  if (i < 1 || static_cast<std::size_t>(i) + 1 >= s.BFX.size()) return;
  const double x0 = qx(s.BFX[i]), x1 = qx(s.BFX[i + 1]);
  p.setPen(WidePen(diagram_colors::kBF1));
  DrawSegment(p, QPointF(x0, by(s.BF1[i], 1)), QPointF(x1, by(s.BF1[i + 1], 1)), w, h);
  if (s.NKC[2] != 0) {
    p.setPen(WidePen(diagram_colors::kBF2));
    DrawSegment(p, QPointF(x0, by(s.BF2[i], 2)), QPointF(x1, by(s.BF2[i + 1], 2)), w, h);
  }
}

}  // namespace bl
