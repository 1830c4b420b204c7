/*
 * Records which pixels the width-2, round-capped, non-antialiased pen sets for a segment from (0,
 * 0) to (dx, dy), so the same pixels can be stamped later at any whole-pixel start without the
 * painter. Short offsets, up to kNear in each direction, live in a dense table filled on first
 * use. Longer ones go in a map that is emptied when it reaches kFarKept entries. StampFootprint
 * writes the offsets from the start point and drops pixels outside the image.
 */
#include "results/draw/segment_footprints.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <cstdlib>

namespace bl {

namespace {

// Room around the scratch segment: the pen reaches one pixel beyond it.
constexpr int kScratchMargin = 4;

// Lets the painter draw the segment from (0, 0) to (dx, dy) on a scratch
// picture and collects the pixels it covered.
std::vector<PixelOffset> PaintFootprint(int dx, int dy) {
  // The start is shifted so a negative dx or dy still fits, e.g. dx = -5 gives ox = 9 and an end
  // at x = 4, the margin.
  const int ox = kScratchMargin + (dx < 0 ? -dx : 0);
  const int oy = kScratchMargin + (dy < 0 ? -dy : 0);
  QImage scratch(std::abs(dx) + 2 * kScratchMargin + 1, std::abs(dy) + 2 * kScratchMargin + 1,
                 QImage::Format_RGB32);
  const QRgb blank = qRgb(0, 0, 0);
  scratch.fill(blank);
  {
    QPainter p(&scratch);
    // White on black: any pixel that is no longer black was covered.
    PrepareWidePen(p, qRgb(255, 255, 255));
    p.drawPolyline(QPolygonF({QPointF(ox, oy), QPointF(ox + dx, oy + dy)}));
  }
  std::vector<PixelOffset> covered;
  for (int y = 0; y < scratch.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    for (int x = 0; x < scratch.width(); ++x) {
      if (row[x] != blank)
        covered.push_back({static_cast<std::int16_t>(x - ox), static_cast<std::int16_t>(y - oy)});
    }
  }
  return covered;
}

}  // namespace

bool SegmentFootprints::Keeps(int dx, int dy) {
  // Computed in long, e.g. dx = 100, dy = 0 gives 109 x 9 = 981 pixels.
  const long w = std::labs(dx) + 2 * kScratchMargin + 1, h = std::labs(dy) + 2 * kScratchMargin + 1;
  return w * h <= kMaxScratch;
}

SegmentFootprints::SegmentFootprints()
    : near_((2 * kNear + 1) * (2 * kNear + 1)), near_known_(near_.size(), false) {}

const std::vector<PixelOffset>& SegmentFootprints::Of(int dx, int dy) {
  if (std::abs(dx) <= kNear && std::abs(dy) <= kNear) {
    // Row-major by dy; the centre entry (0, 0) is marked known but stays empty.
    const std::size_t k = static_cast<std::size_t>((dy + kNear) * (2 * kNear + 1) + dx + kNear);
    if (!near_known_[k]) {
      if (dx != 0 || dy != 0) near_[k] = PaintFootprint(dx, dy);
      near_known_[k] = true;
    }
    return near_[k];
  }
  // dy is cast to unsigned so its sign bits do not spill into dx's high half.
  const std::int64_t key = (static_cast<std::int64_t>(dx) << 32) ^ static_cast<std::uint32_t>(dy);
  auto it = far_.find(key);
  if (it == far_.end()) {
    // The whole map is dropped at once.
    if (far_.size() >= kFarKept) far_.clear();  // a long run of ever new long segments
    it = far_.emplace(key, PaintFootprint(dx, dy)).first;
  }
  return it->second;
}

void PrepareWidePen(QPainter& p, QRgb color) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(color), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void StampFootprint(QRgb* pixels, int stride, int width, int height, int x, int y,
                    const std::vector<PixelOffset>& fp, QRgb color) {
  for (const PixelOffset& o : fp) {
    const int px = x + o.dx, py = y + o.dy;
    // The unsigned cast turns negatives into huge values, so one test rejects both sides.
    if (static_cast<unsigned>(px) < static_cast<unsigned>(width) &&
        static_cast<unsigned>(py) < static_cast<unsigned>(height))
      pixels[static_cast<std::ptrdiff_t>(py) * stride + px] = color;
  }
}

}  // namespace bl
