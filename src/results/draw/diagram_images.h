// The two diagram pictures of the working window, painted without
// antialiasing on 423 x 461 QImages (Format_RGB32):
//   component picture     the profiles of up to five curves over the grid at
//                         the latest accepted point, redrawn completely;
//   multiplicity picture  the QSolv line and the BF1 (and BF2) path, one
//                         segment per completed point, never erased in a run.
// Plot coordinates map to pixels with PixelRound and the scales of the run
// state (ComputeDiagramScales); the picture's edges clip the drawing, and a
// point far outside is clipped in floating point before it is drawn.
// The lines are stamped from the painter's own pixels for each segment's
// extent (results/draw/segment_footprints.h), which costs a fraction of
// stroking every polyline again at every point.
#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <memory>
#include <vector>

#include "results/kept_branch.h"

namespace bl {

struct RunState;
class SegmentFootprints;

// Colours of the diagrams.
namespace diagram_colors {
inline const QColor kBackground(255, 255, 240);
inline const QColor kFrame(0, 0, 0);
inline const QColor kMiddleLine(170, 170, 170);
inline const QColor kCurve[6] = {QColor(),          QColor(0, 0, 255),
                                 QColor(0, 255, 0), QColor(0, 255, 255),
                                 QColor(255, 0, 0), QColor(255, 0, 255)};
inline const QColor kBF1(211, 19, 83);
inline const QColor kBF2(147, 19, 211);
inline const QColor kQSolv(204, 204, 68);
}  // namespace diagram_colors

class DiagramImages {
 public:
  // Both pictures at 423 x 461, blank (white).
  DiagramImages();

  // The empty diagram: background, a one-pixel black frame on the outermost
  // pixels, and the dotted grey middle lines (alternate grey and background
  // pixels, starting grey) along row kPlotMidY and column kPlotMidX.
  void ClearComponent();
  void ClearMultiplicity();

  // Repaints the empty diagram, then draws curve 1 and every curve k = 2..5
  // whose CurveComponent[k] != 0 as one polyline through nodes 1..N5 (x from
  // D, y from V for curves 1..3 and WD for curves 4..5), pen width 2, in the
  // order 1..5, each in its colour. A curve whose component is not a column
  // of its array is left out.
  void DrawComponent(const RunState& s);

  // Adds the QSolv line (full height, width 2) and, when ISTEP >= 1, the BF1
  // segment from index ISTEP to ISTEP+1 and, when NKC[2] != 0, the BF2
  // segment. Nothing is erased.
  void ExtendMultiplicity(const RunState& s);
  // After ExtendMultiplicity: a ring (radius 4, the path's colour) on the
  // segment just drawn, at `fraction` of its way from index ISTEP to
  // ISTEP+1, on BF1 and, when NKC[2] != 0, on BF2: where a branch point lies.
  void MarkBranchPoint(const RunState& s, double fraction);

  const QImage& component() const { return component_; }
  // The live run's multiplicity picture, exactly as described, with or
  // without overlays.
  const QImage& multiplicity() const { return multiplicity_; }

  // Kept runs drawn beside the live one in the multiplicity picture, in the
  // live run's scales (those of s; without s, or while s has none, the
  // overlays wait for the next ExtendMultiplicity): each
  // run's BF1 path (and BF2, dashed, when the live run draws BF2) in its
  // OverlayRgb, pen width 2, its special points as small rings. They lie
  // beneath the live picture: they show only where it has the background
  // colour (the live path, the QSolv line, the frame and the middle lines'
  // dots stay on top). Empty: none. The overlays follow the scales of every
  // later ExtendMultiplicity.
  void SetOverlays(std::vector<KeptBranch> runs, const RunState* s = nullptr);
  const std::vector<KeptBranch>& overlays() const { return overlays_; }
  // What the working window shows: multiplicity() without overlays (the very
  // same image), else the live picture over the overlays.
  const QImage& shown_multiplicity() const { return overlays_.empty() ? multiplicity_ : shown_; }

 private:
  // The multiplicity scales the overlay layer was drawn in.
  struct OverlayScales {
    double QMin = 0, QScale = 0, BFMax[3] = {}, BFScale[3] = {};
    bool bf2 = false;
    bool operator==(const OverlayScales&) const = default;
  };
  static OverlayScales ScalesOf(const RunState& s);
  void DrawOverlayLayer(const OverlayScales& sc);
  // shown_ = multiplicity_ over layer_ inside r (the whole picture by default).
  void Compose(const QRect& r);
  void Compose() { Compose(multiplicity_.rect()); }

  // A width-2 polyline through pixel points: stamped from segment footprints
  // when it stays near the picture, otherwise drawn by the painter.
  void DrawPolyline(QImage& img, QRgb color, const QPolygonF& pts);

  QImage component_;
  QImage multiplicity_;
  std::vector<KeptBranch> overlays_;
  OverlayScales layer_scales_;
  QImage layer_;                                   // the overlays on the background colour
  QImage shown_;                                   // multiplicity_ over layer_
  std::shared_ptr<SegmentFootprints> footprints_;  // shared by copies: facts, not state
};

}  // namespace bl
