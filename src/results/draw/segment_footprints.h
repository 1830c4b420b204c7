// The pixels the diagrams' wide pen covers for one straight segment.
//
// Both diagrams draw with a solid width-2 pen with round caps and joins,
// without antialiasing, between points on whole pixel coordinates. Such a
// stroke covers the pixels whose centres lie within one pixel of the segment:
// the pixels around each end point are covered by both neighbouring segments,
// so a polyline covers exactly the union of its segments' pixels, and moving
// a segment by whole pixels moves its pixels with it. A footprint is therefore
// a property of the segment's extent (dx, dy) alone. It is found once by
// letting the painter draw that segment on a scratch picture, so the pictures
// stamped from footprints are the painter's pixel for pixel, and kept for the
// next segment of the same extent.
#pragma once

#include <QRgb>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;

namespace bl {

// A pixel relative to a segment's start point.
struct PixelOffset {
  std::int16_t dx, dy;
};

class SegmentFootprints {
 public:
  // Extents up to kNear in both directions are held in a table, larger ones
  // in a map of at most kFarKept entries (emptied when full).
  static constexpr int kNear = 15;
  static constexpr std::size_t kFarKept = 4096;

  // Whether a segment of this extent is small enough to be kept: its scratch
  // picture has at most kMaxScratch pixels (a QSolv line fits; a diagonal
  // across the whole picture is left to the painter).
  static bool Keeps(int dx, int dy);
  static constexpr int kMaxScratch = 1 << 16;

  SegmentFootprints();

  // The pixels covered by a line from (0, 0) to (dx, dy) drawn by
  // PrepareWidePen's painter; (dx, dy) = (0, 0) covers nothing. |dx| and
  // Keeps(dx, dy) must hold.
  const std::vector<PixelOffset>& Of(int dx, int dy);

 private:
  std::vector<std::vector<PixelOffset>> near_;  // (2 kNear + 1)^2 extents
  std::vector<bool> near_known_;
  std::unordered_map<std::int64_t, std::vector<PixelOffset>> far_;
};

// Sets the painter up as the diagrams draw: no antialiasing, no brush, a solid
// width-2 pen with round caps and joins in the colour.
void PrepareWidePen(QPainter& p, QRgb color);

// Writes color into the pixels of fp moved to (x, y) that lie inside a
// width x height picture whose rows start at stride-pixel distances from
// pixels.
void StampFootprint(QRgb* pixels, int stride, int width, int height, int x, int y,
                    const std::vector<PixelOffset>& fp, QRgb color);

}  // namespace bl
