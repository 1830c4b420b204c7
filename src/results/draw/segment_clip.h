// Clipping of one line segment to a rectangle in floating point, for
// segments that reach so far outside a picture that the painter's own
// clipping would lose pixels to integer overflow.
#pragma once

#include <QPointF>

namespace bl {

// Liang-Barsky clip of the segment a-b to [x0, x1] x [y0, y1].
// On true, a and b are the ends of the part inside, in the same direction,
// each computed as a + t * (b - a) (an end inside keeps t = 0 or 1, so it is
// its old value up to one rounding). On false nothing of the segment is
// inside and a and b are unchanged. A segment of zero length is inside when
// its point is.
bool ClipSegment(QPointF& a, QPointF& b, double x0, double y0, double x1, double y1);

}  // namespace bl
