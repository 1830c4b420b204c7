/*
 * Tests ClipSegment, which clips the segment from a to b to an axis-aligned rectangle in place and
 * returns whether any part of it lies inside. Each case in kCases gives both ends before the call
 * and the ends expected after it. When the call returns false the ends must come back unchanged. A
 * segment that only touches the boundary counts as inside and shrinks to the single touching
 * point.
 */
#include "results/draw/segment_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bl {
namespace {

struct ClipCase {
  const char* what;
  QPointF a, b;
  bool inside;
  QPointF a_out, b_out;  // expected ends when inside, else a and b unchanged
};

// The rectangle [0, 10] x [0, 20].
const ClipCase kCases[] = {
    {"wholly inside", {1.25, 2.5}, {9.75, 19.5}, true, {1.25, 2.5}, {9.75, 19.5}},
    {"horizontal through both sides", {-5, 4}, {15, 4}, true, {0, 4}, {10, 4}},
    {"vertical through top and bottom, downwards", {3, 30}, {3, -10}, true, {3, 20}, {3, 0}},
    {"diagonal entering at a corner", {-10, -20}, {5, 10}, true, {0, 0}, {5, 10}},
    {"far outside end keeps the line's slope", {5, 10}, {1e12, 10 + 2e12}, true, {5, 10}, {10, 20}},
    {"parallel outside the left side", {-1, 0}, {-1, 20}, false, {-1, 0}, {-1, 20}},
    {"passing beside a corner", {8, 25}, {12, 18}, false, {8, 25}, {12, 18}},
    {"wholly beyond the right side", {11, 1}, {30, 19}, false, {11, 1}, {30, 19}},
    {"a point inside", {4, 4}, {4, 4}, true, {4, 4}, {4, 4}},
    {"a point outside", {4, 21}, {4, 21}, false, {4, 21}, {4, 21}},
    {"touching the edge from outside", {10, 5}, {14, 5}, true, {10, 5}, {10, 5}},
};

TEST(SegmentClipTest, ClipsEachCaseToTheRectangle) {
  for (const ClipCase& c : kCases) {
    SCOPED_TRACE(c.what);
    QPointF a = c.a, b = c.b;
    // The rectangle goes in as 0, 0, 10, 20, matching the [0, 10] x [0, 20] of the cases; a and b
    // are copies, so the case's own ends stay available for the tolerance.
    EXPECT_EQ(ClipSegment(a, b, 0, 0, 10, 20), c.inside);
    // An end is a + t*(b - a): exact up to a few roundings of the segment's length.
    const double tol = 8 * std::numeric_limits<double>::epsilon() *
                       std::max({1.0, std::fabs(c.b.x() - c.a.x()), std::fabs(c.b.y() - c.a.y())});
    // For the far-outside case the largest extent is 2e12, so tol is about 3.6e-3; for the small
    // cases it stays at 8 epsilon, about 1.8e-15.
    EXPECT_NEAR(a.x(), c.a_out.x(), tol);
    EXPECT_NEAR(a.y(), c.a_out.y(), tol);
    EXPECT_NEAR(b.x(), c.b_out.x(), tol);
    EXPECT_NEAR(b.y(), c.b_out.y(), tol);
  }
}

}  // namespace
}  // namespace bl
