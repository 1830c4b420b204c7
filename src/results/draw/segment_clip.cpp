/*
 * Narrows the parameter range [t0, t1] of the segment against each rectangle edge in turn, then
 * moves both ends from the original start.
 */
#include "results/draw/segment_clip.h"

namespace bl {

bool ClipSegment(QPointF& a, QPointF& b, double x0, double y0, double x1, double y1) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - x0, x1 - a.x(), a.y() - y0, y1 - a.y()};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to this edge is either wholly outside it (q < 0) or unconstrained by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    // Example: a = (-10, 0), b = (10, 0), x in [0, 5]: the left edge gives t0 = 0.5 and the right
    // edge t1 = 0.75, so the ends become (0, 0) and (5, 0).
    if (p[i] < 0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  // a is copied because it is overwritten before b is computed from it.
  const QPointF start = a;
  a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
  b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
  return true;
}

}  // namespace bl
