/*
 * Holds the working window's two diagram images and draws into them without antialiasing. Every
 * polyline goes through DrawPolyline. It stamps cached per-segment footprints when all points are
 * near the picture; otherwise it falls back to QPainter, clipping far segments in floating point.
 * The multiplicity picture only gains lines during a run. When kept runs are set as overlays, a
 * separate layer holds them in the live run's scales. shown_ is then rebuilt from multiplicity_
 * over that layer, only inside the rectangles each call changed. A change of scales redraws the
 * layer and rebuilds the whole composite.
 */
#include "results/draw/diagram_images.h"

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "results/axes_plot.h"
#include "results/draw/segment_clip.h"
#include "results/draw/segment_footprints.h"
#include "state/diagram_scales.h"
#include "state/run_state.h"

namespace bl {

namespace {

// Points farther out than this are clipped before they reach the painter.
constexpr double kDirectLimit = 1e5;
// Clipping rectangle around the picture: wide enough that a width-2 pen's
// edge pixels are the same as for the unclipped line.
constexpr double kClipMargin = 16;
// Polylines whose points all lie within this distance of the picture are
// stamped from segment footprints; others go through the painter.
constexpr double kStampReach = 1024;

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
  // The dotted lines run from edge to edge, so they replace the frame pixels where they cross it.
  for (int x = 0; x < w; ++x) img.setPixel(x, kPlotMidY, x % 2 == 0 ? grey : back);
  for (int y = 0; y < h; ++y) img.setPixel(kPlotMidX, y, y % 2 == 0 ? grey : back);
}

bool Direct(const QPointF& p) {
  return std::fabs(p.x()) <= kDirectLimit && std::fabs(p.y()) <= kDirectLimit;
}

// Whether the point lies close enough to the picture for its segments to be
// stamped from footprints (NaN does not).
bool Near(const QPointF& p) {
  // Comparisons with NaN are false, so a NaN point is not near and its polyline goes to the
  // painter.
  return p.x() >= -kStampReach && p.x() <= kPlotWidth + kStampReach && p.y() >= -kStampReach &&
         p.y() <= kPlotHeight + kStampReach;
}

// The painter's polyline through pixel points; segments reaching far outside
// the picture are clipped first and drawn one by one.
void PaintPolyline(QImage& img, QRgb color, const QPolygonF& pts) {
  QPainter p(&img);
  PrepareWidePen(p, color);
  bool direct = true;
  // A single drawPolyline is used only when every point is within the limit, so joins stay round;
  // otherwise each segment is clipped to the picture plus kClipMargin and drawn alone, or dropped
  // when wholly outside.
  for (const QPointF& q : pts) direct = direct && Direct(q);
  if (direct) {
    p.drawPolyline(pts);
    return;
  }
  for (qsizetype i = 0; i + 1 < pts.size(); ++i) {
    QPointF a = pts[i], b = pts[i + 1];
    if (ClipSegment(a, b, -kClipMargin, -kClipMargin, img.width() + kClipMargin,
                    img.height() + kClipMargin))
      p.drawLine(QLineF(a, b));
  }
}

// Whether every point is near the picture and not all points coincide (a
// polyline without length is left to the painter).
bool Stampable(const QPolygonF& pts) {
  // An empty or single-point list, or one whose points all coincide, returns false without
  // stamping.
  bool moves = false;
  for (const QPointF& q : pts) {
    if (!Near(q)) return false;
    moves = moves || q != pts[0];
  }
  return moves;
}

}  // namespace

DiagramImages::DiagramImages()
    : component_(kPlotWidth, kPlotHeight, QImage::Format_RGB32),
      multiplicity_(kPlotWidth, kPlotHeight, QImage::Format_RGB32),
      footprints_(std::make_shared<SegmentFootprints>()) {
  // White only until the first PaintEmpty gives the pictures their background colour.
  component_.fill(Qt::white);
  multiplicity_.fill(Qt::white);
}

void DiagramImages::ClearComponent() { PaintEmpty(component_); }

void DiagramImages::ClearMultiplicity() {
  PaintEmpty(multiplicity_);
  // The composite is rebuilt because the live picture under it was wiped.
  if (!overlays_.empty()) Compose();
}

void DiagramImages::DrawPolyline(QImage& img, QRgb color, const QPolygonF& pts) {
  if (!Stampable(pts)) {
    PaintPolyline(img, color, pts);
    return;
  }
  // Stamping writes straight into the pixel buffer; the stride is the row length in pixels, not
  // bytes.
  QRgb* pixels = reinterpret_cast<QRgb*>(img.bits());
  const int stride = static_cast<int>(img.bytesPerLine() / sizeof(QRgb));
  for (qsizetype i = 0; i + 1 < pts.size(); ++i) {
    // Coordinates are truncated to whole pixels; segments whose ends fall in the same pixel are
    // skipped.
    const int x0 = static_cast<int>(pts[i].x()), y0 = static_cast<int>(pts[i].y());
    const int dx = static_cast<int>(pts[i + 1].x()) - x0;
    const int dy = static_cast<int>(pts[i + 1].y()) - y0;
    if (dx == 0 && dy == 0) continue;
    // Footprints too large for the scratch limit are drawn by the painter instead.
    if (SegmentFootprints::Keeps(dx, dy)) {
      StampFootprint(pixels, stride, img.width(), img.height(), x0, y0, footprints_->Of(dx, dy),
                     color);
    } else {
      PaintPolyline(img, color, QPolygonF({pts[i], pts[i + 1]}));
      // The pointer is fetched again after the painter has worked on the image, so stamping
      // continues on its current buffer.
      pixels = reinterpret_cast<QRgb*>(img.bits());
    }
  }
}

void DiagramImages::DrawComponent(const RunState& s) {
  PaintEmpty(component_);
  // Curve 1 is always drawn, even with component 0; curves 2..5 only with a nonzero component.
  for (int k = 1; k <= 5; ++k) {
    const int c = s.CurveComponent[k];
    if (k > 1 && c == 0) continue;
    const FpcMatrix& values = k <= 3 ? s.V : s.WD;
    // A negative or too-large column index skips the curve rather than reading outside the matrix.
    if (c < 0 || static_cast<std::size_t>(c) >= values.cols()) continue;
    QPolygonF pts;
    pts.reserve(s.N5);
    // Nodes are 1-based, 1..N5.
    for (int i = 1; i <= s.N5; ++i) {
      // x is the offset from XMin times XScale, e.g. D = 0.5, XMin = 0 and XScale = 400 give 200
      // before PixelRoundWide; y is the offset from CurveMax[k] times CurveScale[k].
      const double x = PixelRoundWide((s.D[i] - s.XMin) * s.XScale);
      const double y = PixelRoundWide((values[i][c] - s.CurveMax[k]) * s.CurveScale[k]);
      pts.append(QPointF(x, y));
    }
    DrawPolyline(component_, diagram_colors::kCurve[k].rgb(), pts);
  }
}

void DiagramImages::ExtendMultiplicity(const RunState& s) {
  const int h = multiplicity_.height();
  auto qx = [&](double q) { return PixelRoundWide((q - s.QMin) * s.QScale); };
  auto by = [&](double b, int m) { return PixelRoundWide((b - s.BFMax[m]) * s.BFScale[m]); };

  // What this call may change, for the overlays' composition: each line's
  // extent and a margin for the pen.
  std::vector<QRectF> changed;
  // Changed rectangles are collected only when overlays exist, since otherwise there is no
  // composite to update.
  auto draw = [&](QRgb color, const QPolygonF& line) {
    DrawPolyline(multiplicity_, color, line);
    if (!overlays_.empty()) changed.push_back(line.boundingRect().adjusted(-4, -4, 4, 4));
  };
  const double xs = qx(s.QSolv);
  // The QSolv line is drawn on every call, across the full height.
  draw(diagram_colors::kQSolv.rgb(), {QPointF(xs, 0), QPointF(xs, h)});

  const int i = s.ISTEP;
  // A segment needs both indices i and i + 1 in BFX, with i counted from 1.
  if (i >= 1 && static_cast<std::size_t>(i) + 1 < s.BFX.size()) {
    const double x0 = qx(s.BFX[i]), x1 = qx(s.BFX[i + 1]);
    draw(diagram_colors::kBF1.rgb(),
         {QPointF(x0, by(s.BF1[i], 1)), QPointF(x1, by(s.BF1[i + 1], 1))});
    if (s.NKC[2] != 0) {
      draw(diagram_colors::kBF2.rgb(),
           {QPointF(x0, by(s.BF2[i], 2)), QPointF(x1, by(s.BF2[i + 1], 2))});
    }
  }
  if (overlays_.empty()) return;
  // New scales make the stored layer stale: it is redrawn and the whole composite rebuilt, so the
  // per-line rectangles are not needed.
  if (const OverlayScales sc = ScalesOf(s); !(sc == layer_scales_)) {
    DrawOverlayLayer(sc);
    Compose();
    return;
  }
  const QRectF whole(multiplicity_.rect());
  for (const QRectF& r : changed) {
    // A NaN end takes the whole picture.
    const bool finite = std::isfinite(r.left()) && std::isfinite(r.right()) &&
                        std::isfinite(r.top()) && std::isfinite(r.bottom());
    // Each rectangle is cut to the picture and widened to whole pixels.
    Compose(finite ? r.intersected(whole).toAlignedRect() : multiplicity_.rect());
  }
}

void DiagramImages::MarkBranchPoint(const RunState& s, double fraction) {
  const int i = s.ISTEP;
  // !(fraction >= 0) rejects both negative fractions and NaN.
  if (i < 1 || static_cast<std::size_t>(i) + 1 >= s.BFX.size() || !(fraction >= 0)) return;
  auto qx = [&](double q) { return PixelRoundWide((q - s.QMin) * s.QScale); };
  auto by = [&](double b, int m) { return PixelRoundWide((b - s.BFMax[m]) * s.BFScale[m]); };
  auto on = [&](const FpcVector& bf, int m) {
    const double x0 = qx(s.BFX[i]), y0 = by(bf[i], m);
    // Linear interpolation along the segment just drawn, e.g. fraction 0.25 between x 100 and 140
    // gives 110.
    return QPointF(x0 + fraction * (qx(s.BFX[i + 1]) - x0),
                   y0 + fraction * (by(bf[i + 1], m) - y0));
  };
  constexpr double kRing = 4;
  QPainter p(&multiplicity_);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  std::vector<QPointF> centres;
  p.setPen(QPen(diagram_colors::kBF1, 1));
  centres.push_back(on(s.BF1, 1));
  p.drawEllipse(centres.back(), kRing, kRing);
  if (s.NKC[2] != 0) {
    p.setPen(QPen(diagram_colors::kBF2, 1));
    centres.push_back(on(s.BF2, 2));
    p.drawEllipse(centres.back(), kRing, kRing);
  }
  p.end();
  if (overlays_.empty()) return;
  for (const QPointF& c : centres) {
    // The box is the ring plus 2 px on each side; rings with a non-finite centre are not composed.
    const QRectF ring(c.x() - kRing - 2, c.y() - kRing - 2, 2 * kRing + 4, 2 * kRing + 4);
    if (std::isfinite(c.x()) && std::isfinite(c.y()))
      Compose(ring.intersected(QRectF(multiplicity_.rect())).toAlignedRect());
  }
}

DiagramImages::OverlayScales DiagramImages::ScalesOf(const RunState& s) {
  OverlayScales sc;
  sc.QMin = s.QMin;
  sc.QScale = s.QScale;
  for (int m = 1; m <= 2; ++m) {
    sc.BFMax[m] = s.BFMax[m];
    sc.BFScale[m] = s.BFScale[m];
  }
  // Whether BF2 is drawn is part of the scales, so switching it redraws the layer with or without
  // the dashed paths.
  sc.bf2 = s.NKC[2] != 0;
  return sc;
}

void DiagramImages::SetOverlays(std::vector<KeptBranch> runs, const RunState* s) {
  overlays_ = std::move(runs);
  if (overlays_.empty()) {
    // Without overlays both extra images are released, and shown_multiplicity returns
    // multiplicity_ itself.
    layer_ = shown_ = QImage();
    return;
  }
  // Without s the scales are all zero, so the layer stays plain background until an
  // ExtendMultiplicity brings different scales.
  DrawOverlayLayer(s ? ScalesOf(*s) : OverlayScales());
  Compose();
}

void DiagramImages::DrawOverlayLayer(const OverlayScales& sc) {
  layer_scales_ = sc;
  layer_ = QImage(multiplicity_.size(), QImage::Format_RGB32);
  layer_.fill(diagram_colors::kBackground);
  // A zero or non-finite scale leaves the layer as background only.
  const bool scaled = sc.QScale != 0 && std::isfinite(sc.QScale) && sc.BFScale[1] != 0 &&
                      std::isfinite(sc.BFScale[1]) && (!sc.bf2 || std::isfinite(sc.BFScale[2]));
  if (!scaled) return;  // no run has set the scales yet
  auto at = [&](double q, double b, int m) {
    return QPointF(PixelRoundWide((q - sc.QMin) * sc.QScale),
                   PixelRoundWide((b - sc.BFMax[m]) * sc.BFScale[m]));
  };
  QPainter p(&layer_);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRectF clip(-kClipMargin, -kClipMargin, layer_.width() + 2 * kClipMargin,
                    layer_.height() + 2 * kClipMargin);
  auto path = [&](const std::vector<double>& x, const std::vector<double>& y, int m) {
    // x and y are read by the same index, so y needs at least x's length.
    for (std::size_t k = 0; k + 1 < x.size(); ++k) {
      QPointF a = at(x[k], y[k], m), b = at(x[k + 1], y[k + 1], m);
      if (ClipSegment(a, b, clip.left(), clip.top(), clip.right(), clip.bottom()))
        p.drawLine(QLineF(a, b));
    }
  };
  for (std::size_t k = 0; k < overlays_.size(); ++k) {
    const KeptBranch& run = overlays_[k];
    // The colour follows the run's position in the list, so reordering the runs recolours them.
    const QColor color = QColor::fromRgb(OverlayRgb(static_cast<int>(k)));
    // The dashed BF2 path goes first and BF1 on top, with flat caps so the dashes stay separate.
    if (sc.bf2) {
      p.setPen(QPen(color, 2, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin));
      path(run.x, run.bf2, 2);
    }
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    path(run.x, run.bf1, 1);
    p.setPen(QPen(color, 1));
    // Marks are filled with the background colour; each is drawn only when its centre lies inside
    // the clip rectangle.
    p.setBrush(diagram_colors::kBackground);
    for (const SpecialMark& m : run.marks) {
      const QPointF c = at(m.q, KeptMarkY(run, m), 1);
      if (clip.contains(c)) p.drawEllipse(c, 3, 3);
    }
    p.setBrush(Qt::NoBrush);
  }
}

void DiagramImages::Compose(const QRect& area) {
  if (shown_.size() != multiplicity_.size()) {
    shown_ = QImage(multiplicity_.size(), QImage::Format_RGB32);
    // A freshly made shown_ holds no pixels yet, so a partial request is turned into a full one.
    if (area != multiplicity_.rect()) {
      Compose(multiplicity_.rect());
      return;
    }
  }
  const QRect r = area.intersected(multiplicity_.rect());
  const QRgb back = diagram_colors::kBackground.rgb();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const QRgb* live = reinterpret_cast<const QRgb*>(multiplicity_.constScanLine(y));
    const QRgb* under = reinterpret_cast<const QRgb*>(layer_.constScanLine(y));
    QRgb* out = reinterpret_cast<QRgb*>(shown_.scanLine(y));
    // A live pixel wins unless it is exactly the background colour; so the overlays show through
    // the background and the gaps between the middle-line dots.
    for (int x = r.left(); x <= r.right(); ++x) out[x] = live[x] == back ? under[x] : live[x];
  }
}

}  // namespace bl
