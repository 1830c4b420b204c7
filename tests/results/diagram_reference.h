// The diagrams as the painter draws them, stroking every polyline with the
// width-2 round pen: the drawing before segment footprints, kept as the
// reference the pictures are compared with pixel for pixel.
#pragma once

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <cmath>

#include "results/draw/diagram_images.h"
#include "results/draw/segment_clip.h"
#include "state/diagram_scales.h"
#include "state/run_state.h"

namespace bl::test {

class ReferenceImages {
 public:
  ReferenceImages()
      : component_(kPlotWidth, kPlotHeight, QImage::Format_RGB32),
        multiplicity_(kPlotWidth, kPlotHeight, QImage::Format_RGB32) {
    component_.fill(Qt::white);
    multiplicity_.fill(Qt::white);
  }

  // The same starting picture as images' (e.g. after a few points).
  void CopyFrom(const DiagramImages& images) {
    component_ = images.component().copy();
    multiplicity_ = images.multiplicity().copy();
  }

  void DrawComponent(const RunState& s) {
    DiagramImages empty;
    empty.ClearComponent();
    component_ = empty.component().copy();
    QPainter p(&component_);
    Prepare(p);
    for (int k = 1; k <= 5; ++k) {
      const int c = s.CurveComponent[k];
      if (k > 1 && c == 0) continue;
      const FpcMatrix& values = k <= 3 ? s.V : s.WD;
      if (c < 0 || static_cast<std::size_t>(c) >= values.cols()) continue;
      QPolygonF pts;
      for (int i = 1; i <= s.N5; ++i) {
        pts.append(QPointF(PixelRoundWide((s.D[i] - s.XMin) * s.XScale),
                           PixelRoundWide((values[i][c] - s.CurveMax[k]) * s.CurveScale[k])));
      }
      p.setPen(Pen(diagram_colors::kCurve[k]));
      Polyline(p, pts);
    }
  }

  void ExtendMultiplicity(const RunState& s) {
    QPainter p(&multiplicity_);
    Prepare(p);
    auto qx = [&](double q) { return PixelRoundWide((q - s.QMin) * s.QScale); };
    auto by = [&](double b, int m) { return PixelRoundWide((b - s.BFMax[m]) * s.BFScale[m]); };
    const double xs = qx(s.QSolv);
    p.setPen(Pen(diagram_colors::kQSolv));
    Polyline(p, QPolygonF({QPointF(xs, 0), QPointF(xs, kPlotHeight)}));
    const int i = s.ISTEP;
    if (i < 1 || static_cast<std::size_t>(i) + 1 >= s.BFX.size()) return;
    const double x0 = qx(s.BFX[i]), x1 = qx(s.BFX[i + 1]);
    p.setPen(Pen(diagram_colors::kBF1));
    Polyline(p, QPolygonF({QPointF(x0, by(s.BF1[i], 1)), QPointF(x1, by(s.BF1[i + 1], 1))}));
    if (s.NKC[2] != 0) {
      p.setPen(Pen(diagram_colors::kBF2));
      Polyline(p, QPolygonF({QPointF(x0, by(s.BF2[i], 2)), QPointF(x1, by(s.BF2[i + 1], 2))}));
    }
  }

  const QImage& component() const { return component_; }
  const QImage& multiplicity() const { return multiplicity_; }

 private:
  static QPen Pen(const QColor& c) {
    return QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  }
  static void Prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
  }
  static bool Direct(const QPointF& p) {
    return std::fabs(p.x()) <= 1e5 && std::fabs(p.y()) <= 1e5;
  }

  // The picture widened by 16 pixels, clipped by the clip that has its own
  // table test (segment_clip_test).
  static bool Clip(QPointF& a, QPointF& b) {
    return ClipSegment(a, b, -16, -16, kPlotWidth + 16, kPlotHeight + 16);
  }

  static void Polyline(QPainter& p, const QPolygonF& pts) {
    bool direct = true;
    for (const QPointF& q : pts) direct = direct && Direct(q);
    if (direct) {
      p.drawPolyline(pts);
      return;
    }
    for (qsizetype i = 0; i + 1 < pts.size(); ++i) {
      QPointF a = pts[i], b = pts[i + 1];
      if (Clip(a, b)) p.drawLine(QLineF(a, b));
    }
  }

  QImage component_;
  QImage multiplicity_;
};

// The number of pixels in which two pictures of the same size differ.
inline int DifferingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

}  // namespace bl::test
