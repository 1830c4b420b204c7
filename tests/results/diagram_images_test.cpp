#include "results/draw/diagram_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "results/axes_plot.h"
#include "results/diagram_reference.h"
#include "results/kept_branch.h"
#include "state/diagram_scales.h"
#include "state/run_state.h"

namespace bl {
namespace {

namespace col = diagram_colors;

bool Is(const QImage& img, int x, int y, const QColor& c) { return img.pixel(x, y) == c.rgb(); }

int CountColor(const QImage& img, const QColor& c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += Is(img, x, y, c);
  return n;
}

// Whether any pixel of column x in rows y0..y1 has the colour.
bool AnyInColumn(const QImage& img, int x, int y0, int y1, const QColor& c) {
  for (int y = y0; y <= y1; ++y)
    if (Is(img, x, y, c)) return true;
  return false;
}

void ExpectEmptyDiagram(const QImage& img) {
  ASSERT_EQ(img.width(), 423);
  ASSERT_EQ(img.height(), 461);
  EXPECT_EQ(img.format(), QImage::Format_RGB32);
  // Frame on the outermost pixels; inside it the background.
  for (auto [x, y] : {std::pair{0, 0},
                      {422, 0},
                      {0, 460},
                      {422, 460},
                      {100, 0},
                      {100, 460},
                      {0, 100},
                      {422, 100}})
    EXPECT_TRUE(Is(img, x, y, col::kFrame)) << x << "," << y;
  for (auto [x, y] : {std::pair{1, 1}, {421, 459}, {100, 100}, {300, 400}})
    EXPECT_TRUE(Is(img, x, y, col::kBackground)) << x << "," << y;
  // Dotted middle lines: grey and background alternate along row 230 and column 212.
  int grey = 0, back = 0;
  for (int x = 1; x <= 421; ++x) {
    grey += Is(img, x, 230, col::kMiddleLine);
    back += Is(img, x, 230, col::kBackground);
    if (x > 1) {
      EXPECT_NE(img.pixel(x, 230), img.pixel(x - 1, 230)) << x;
    }
  }
  EXPECT_EQ(grey + back, 421);
  EXPECT_GE(grey, 200);
  EXPECT_GE(back, 200);
  grey = back = 0;
  for (int y = 1; y <= 459; ++y) {
    grey += Is(img, 212, y, col::kMiddleLine);
    back += Is(img, 212, y, col::kBackground);
  }
  EXPECT_EQ(grey + back, 459);
  EXPECT_GE(grey, 220);
  EXPECT_GE(back, 220);
  EXPECT_TRUE(Is(img, 211, 100, col::kBackground));
  EXPECT_TRUE(Is(img, 213, 100, col::kBackground));
  EXPECT_TRUE(Is(img, 100, 229, col::kBackground));
  EXPECT_TRUE(Is(img, 100, 231, col::kBackground));
}

TEST(DiagramImagesTest, ClearPaintsFrameAndDottedMiddleLines) {
  DiagramImages d;
  EXPECT_EQ(d.component().size(), QSize(423, 461));
  EXPECT_EQ(CountColor(d.component(), col::kFrame), 0);  // blank before the first clear
  d.ClearComponent();
  {
    SCOPED_TRACE("component");
    ExpectEmptyDiagram(d.component());
  }
  EXPECT_EQ(CountColor(d.multiplicity(), col::kFrame), 0);  // cleared separately
  d.ClearMultiplicity();
  SCOPED_TRACE("multiplicity");
  ExpectEmptyDiagram(d.multiplicity());
}

// Graph values with every range [0, 1] and the scales computed from them.
RunState Graph(int ndim, int nmax, int nbif) {
  RunState s;
  AllocateRunArrays(s, ndim, 0, nmax, nbif);
  s.XMin = 0, s.XMax = 1, s.QMin = 0, s.QMax = 1, s.QSolv = 0.5;
  for (int k = 1; k <= 5; ++k) s.CurveMin[k] = 0, s.CurveMax[k] = 1;
  s.BFMin[1] = s.BFMin[2] = 0, s.BFMax[1] = s.BFMax[2] = 1;
  s.CurveComponent[1] = 1;
  return s;
}

TEST(DiagramImagesTest, MultiplicityGrowsByOneSegmentPerPoint) {
  RunState s = Graph(2, 4, 10);
  s.CurveComponent[1] = 1;
  s.NKC[2] = 0;
  ComputeDiagramScales(s);
  DiagramImages d;
  d.ClearMultiplicity();

  // First point: only the QSolv line, at x = N(0.5 * 423) = 212, over the full height.
  s.ISTEP = 0;
  s.BFX[1] = 0.25, s.BF1[1] = 0.5, s.BF2[1] = 0.25;
  d.ExtendMultiplicity(s);
  const QImage& img = d.multiplicity();
  for (int y : {0, 1, 100, 230, 459, 460}) EXPECT_TRUE(Is(img, 212, y, col::kQSolv)) << y;
  EXPECT_TRUE(Is(img, 209, 100, col::kBackground));
  EXPECT_TRUE(Is(img, 215, 100, col::kBackground));
  EXPECT_EQ(CountColor(img, col::kBF1), 0);

  // Second point: BF1 from (N(105.75), N(230.5)) = (106, 230) to (317, 230); NKC[2] = 0
  // draws no BF2.
  s.ISTEP = 1;
  s.BFX[2] = 0.75, s.BF1[2] = 0.5, s.BF2[2] = 0.25;
  d.ExtendMultiplicity(s);
  for (int x : {110, 150, 300}) EXPECT_TRUE(Is(img, x, 230, col::kBF1)) << x;
  EXPECT_FALSE(AnyInColumn(img, 90, 0, 460, col::kBF1));
  EXPECT_FALSE(AnyInColumn(img, 340, 0, 460, col::kBF1));
  EXPECT_EQ(CountColor(img, col::kBF2), 0);
  // The segment is drawn after the QSolv line, so it crosses over it.
  EXPECT_TRUE(Is(img, 212, 230, col::kBF1));

  // Third point with BF2 on: BF2 at row N(0.75 * 461) = 346; the BF1 path stays.
  s.NKC[2] = 1;
  ComputeDiagramScales(s);
  s.ISTEP = 2;
  s.BFX[3] = 1.0, s.BF1[3] = 1.0, s.BF2[3] = 0.25;
  d.ExtendMultiplicity(s);
  EXPECT_TRUE(Is(img, 150, 230, col::kBF1));
  EXPECT_TRUE(AnyInColumn(img, 370, 0, 229, col::kBF1));  // rising to row 0 at x = 423
  for (int x : {330, 360, 400}) EXPECT_TRUE(Is(img, x, 346, col::kBF2)) << x;
  EXPECT_FALSE(AnyInColumn(img, 150, 0, 460, col::kBF2));  // BF2 starts at this point
  // The QSolv line, drawn again, covers the earlier segment where they cross.
  EXPECT_TRUE(Is(img, 212, 230, col::kQSolv));
}

TEST(DiagramImagesTest, ComponentDiagramDrawsTheSwitchedOnCurves) {
  RunState s = Graph(2, 10, 4);
  s.NDEL = 4, s.N5 = 5;
  for (int i = 1; i <= 5; ++i) {
    s.D[i] = (i - 1) / 4.0;
    s.V[i][1] = 1;      // at its Max: row 0
    s.V[i][2] = 0.5;    // row N(230.5) = 230
    s.WD[i][1] = 0.25;  // row N(345.75) = 346
  }
  s.CurveComponent[2] = 2;
  s.CurveComponent[3] = 0;
  s.CurveComponent[4] = 1;
  s.CurveComponent[5] = 0;
  ComputeDiagramScales(s);
  DiagramImages d;
  d.DrawComponent(s);
  const QImage& img = d.component();
  for (int x : {5, 100, 300, 418}) {
    EXPECT_TRUE(Is(img, x, 0, col::kCurve[1])) << x;
    EXPECT_TRUE(Is(img, x, 230, col::kCurve[2])) << x;
    EXPECT_TRUE(Is(img, x, 346, col::kCurve[4])) << x;
  }
  EXPECT_EQ(CountColor(img, col::kCurve[3]), 0);
  EXPECT_EQ(CountColor(img, col::kCurve[5]), 0);
  EXPECT_TRUE(Is(img, 0, 460, col::kFrame));  // the empty diagram is painted first
  EXPECT_TRUE(Is(img, 212, 101, col::kBackground) || Is(img, 212, 101, col::kMiddleLine));

  // A redraw shows only the new profile: curve 1 falls from row 0 to row 461.
  for (int i = 1; i <= 5; ++i) s.V[i][1] = 1 - s.D[i];
  s.CurveComponent[2] = 0;
  d.DrawComponent(s);
  EXPECT_FALSE(Is(img, 300, 0, col::kCurve[1]));
  EXPECT_EQ(CountColor(img, col::kCurve[2]), 0);
  // The diagonal from (0, 0) to (423, 461) passes x = 200 near row 218.
  EXPECT_TRUE(AnyInColumn(img, 200, 216, 220, col::kCurve[1]));
  EXPECT_FALSE(AnyInColumn(img, 200, 0, 210, col::kCurve[1]));
}

TEST(DiagramImagesTest, PointsFarOutsideAreClippedAlongTheirLine) {
  RunState s = Graph(1, 4, 4);
  s.NDEL = 1, s.N5 = 2;
  // From (0, 230) towards a point about 4e11 pixels to the right, with slope -1/2.
  const double x2 = 1e9 * 423;
  s.D[1] = 0, s.D[2] = 1e9;
  s.V[1][1] = 0.5, s.V[2][1] = 1 + (0.5 * x2 - 230) / 461;
  ComputeDiagramScales(s);
  DiagramImages d;
  d.DrawComponent(s);
  const QImage& img = d.component();
  for (auto [x, y] : {std::pair{100, 180}, {300, 80}}) {
    EXPECT_TRUE(AnyInColumn(img, x, y - 2, y + 2, col::kCurve[1])) << x;
    EXPECT_FALSE(AnyInColumn(img, x, 0, y - 5, col::kCurve[1])) << x;
    EXPECT_FALSE(AnyInColumn(img, x, y + 5, 460, col::kCurve[1])) << x;
  }
  // Grid nodes outside [XMin, XMax] are drawn outside the picture.
  s.D[1] = 1.5, s.D[2] = 2, s.V[2][1] = 0.5;
  d.DrawComponent(s);
  EXPECT_EQ(CountColor(img, col::kCurve[1]), 0);
  EXPECT_TRUE(Is(img, 0, 200, col::kFrame));
}

// Random profiles drawn both ways: the stamped pictures must be the painter's
// pixel for pixel, whether the segments are short (many nodes per pixel),
// long, leave the picture a little, a lot, or lie flat.
struct ProfileCase {
  const char* name;
  int ndel;
  double step;       // largest change of a value from one node to the next
  double low, high;  // values are held inside [low, high]
  double xmin, xmax;
};

void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

class StampedProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(StampedProfiles, AreThePaintersPixels) {
  const ProfileCase& c = GetParam();
  RunState s = Graph(3, c.ndel, 4);
  s.NDEL = c.ndel, s.N5 = c.ndel + 1;
  s.XMin = c.xmin, s.XMax = c.xmax;
  s.CurveComponent[2] = 2, s.CurveComponent[3] = 3, s.CurveComponent[4] = 1;
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> change(-c.step, c.step);
  DiagramImages d;
  test::ReferenceImages ref;
  for (int round = 0; round < 20; ++round) {
    for (int k = 1; k <= 5; ++k) s.CurveMin[k] = 0.1 * round, s.CurveMax[k] = 1 + 0.05 * round;
    ComputeDiagramScales(s);
    for (int j = 1; j <= 3; ++j) {
      double v = 0.5;
      for (int i = 1; i <= s.N5; ++i) {
        s.D[i] = static_cast<double>(i - 1) / c.ndel;
        v = std::clamp(v + change(rng), c.low, c.high);
        s.V[i][j] = v;
        s.WD[i][j] = 1 - v;
      }
    }
    d.DrawComponent(s);
    ref.DrawComponent(s);
    ASSERT_EQ(test::DifferingPixels(d.component(), ref.component()), 0) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, StampedProfiles,
    ::testing::Values(ProfileCase{"ManyNodesPerPixel", 1000, 0.01, -0.2, 1.2, 0, 1},
                      ProfileCase{"FewLongSegments", 12, 0.6, -0.5, 1.5, 0, 1},
                      ProfileCase{"FarOutsideOnlyAtTimes", 40, 3, -3, 4, 0, 1},
                      ProfileCase{"Flat", 200, 0, 0.5, 0.5, 0, 1},
                      ProfileCase{"GridWiderThanTheRange", 300, 0.02, 0, 1, 0.3, 0.6},
                      ProfileCase{"SteepTeeth", 60, 1, 0, 1, 0, 1}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return info.param.name; });

TEST(DiagramImagesTest, StampedMultiplicityPathIsThePaintersPath) {
  RunState s = Graph(2, 4, 400);
  s.NKC[2] = 1;
  s.QSolv = 0.37;
  ComputeDiagramScales(s);
  DiagramImages d;
  test::ReferenceImages ref;
  d.ClearMultiplicity();
  ref.CopyFrom(d);
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> small(-0.02, 0.02), large(-0.8, 0.8);
  s.BFX[1] = 0.1, s.BF1[1] = 0.5, s.BF2[1] = 0.5;
  for (int i = 1; i < 400; ++i) {
    s.ISTEP = i;
    // Mostly short segments, every tenth one long, some leaving the picture.
    auto& dist = i % 10 == 0 ? large : small;
    s.BFX[i + 1] = s.BFX[i] + dist(rng);
    s.BF1[i + 1] = s.BF1[i] + dist(rng);
    s.BF2[i + 1] = i % 7 == 0 ? s.BF2[i] : s.BF2[i] + 3 * dist(rng);
    if (i % 13 == 0) s.BFX[i + 1] = s.BFX[i], s.BF1[i + 1] = s.BF1[i];  // a segment without length
    d.ExtendMultiplicity(s);
    ref.ExtendMultiplicity(s);
    ASSERT_EQ(test::DifferingPixels(d.multiplicity(), ref.multiplicity()), 0) << "point " << i;
  }
}

// Kept runs lie beneath the live picture: they show where it has the
// background colour, the live picture itself stays exactly as described,
// and without overlays the window shows that very picture.
TEST(DiagramImagesTest, OverlaysLieBeneathTheLivePicture) {
  RunState s = Graph(2, 4, 10);
  s.NKC[2] = 0;
  ComputeDiagramScales(s);
  DiagramImages live, d;
  EXPECT_EQ(&d.shown_multiplicity(), &d.multiplicity());
  // A kept run: a horizontal path at BF1 = 0.25 (row N(0.75 * 461) = 346)
  // from Q = 0 to 1, a switch point at Q = 0.75 on it.
  KeptBranch kept;
  kept.run = 2;
  kept.step = {0, 1};
  kept.x = {0, 1}, kept.bf1 = {0.25, 0.25}, kept.bf2 = {0, 0};
  kept.marks = {{"switch", 1, 0.75, 1}};
  // Without scales the overlay waits; the first point brings them.
  d.SetOverlays({kept});
  const QColor over = QColor::fromRgb(OverlayRgb(0));
  live.ClearMultiplicity();
  d.ClearMultiplicity();
  EXPECT_NE(&d.shown_multiplicity(), &d.multiplicity());
  EXPECT_EQ(CountColor(d.shown_multiplicity(), over), 0);
  // The live path crosses the kept one: from (0.25, 0) to (0.5, 1) and on.
  s.ISTEP = 0;
  s.BFX[1] = 0.25, s.BF1[1] = 0;
  for (DiagramImages* img : {&live, &d}) img->ExtendMultiplicity(s);
  s.ISTEP = 1;
  s.BFX[2] = 0.5, s.BF1[2] = 1;
  for (DiagramImages* img : {&live, &d}) img->ExtendMultiplicity(s);

  EXPECT_EQ(test::DifferingPixels(d.multiplicity(), live.multiplicity()), 0);
  const QImage& shown = d.shown_multiplicity();
  for (int x : {20, 100, 250, 400}) EXPECT_TRUE(Is(shown, x, 346, over)) << x;
  // Where the live picture has drawn, it stays on top: the live segment, the
  // QSolv line, the frame, the middle line's grey dots.
  const int cross = 106 + (346 - 461) * (106 - 0) / (0 - 461);  // the live segment at row 346
  EXPECT_TRUE(AnyInColumn(shown, cross, 344, 348, col::kBF1));
  EXPECT_TRUE(Is(shown, 212, 346, col::kQSolv));
  EXPECT_TRUE(Is(shown, 0, 346, col::kFrame));
  // Every pixel that differs from the live picture is the overlay's, over background.
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != live.multiplicity().pixel(x, y)) {
        ++differing;
        ASSERT_TRUE(Is(live.multiplicity(), x, y, col::kBackground)) << x << "," << y;
      }
  EXPECT_GT(differing, 2 * 400);
  // The switch point's ring at (N(0.75 * 423), 346) = (317, 346): its edge
  // above and below the path, its inside in the background colour.
  EXPECT_TRUE(AnyInColumn(shown, 317, 341, 344, over));
  EXPECT_TRUE(AnyInColumn(shown, 317, 348, 351, over));
  EXPECT_TRUE(AnyInColumn(shown, 317, 345, 347, col::kBackground));

  // Clear keeps the overlays under the empty picture; none shows the live one alone.
  d.ClearMultiplicity();
  EXPECT_TRUE(Is(d.shown_multiplicity(), 100, 346, over));
  d.SetOverlays({});
  EXPECT_EQ(&d.shown_multiplicity(), &d.multiplicity());
}

// Point by point the shown picture is the live one over the overlays, also
// where a segment leaves the picture or the QSolv line is drawn again.
TEST(DiagramImagesTest, OverlaysFollowEveryPointOfARun) {
  RunState s = Graph(2, 4, 200);
  s.NKC[2] = 1;
  s.QSolv = 0.37;
  ComputeDiagramScales(s);
  KeptBranch kept;
  kept.run = 1;
  for (int k = 0; k <= 40; ++k) {
    kept.step.push_back(k);
    kept.x.push_back(k / 40.0);
    kept.bf1.push_back(0.5 + 0.4 * std::sin(k / 6.0));
    kept.bf2.push_back(0.5 - 0.4 * std::sin(k / 6.0));
  }
  DiagramImages d, under;
  d.SetOverlays({kept}, &s);
  under.SetOverlays({kept}, &s);
  d.ClearMultiplicity();
  under.ClearMultiplicity();
  const QImage& layer = under.shown_multiplicity();  // the overlays under an empty picture
  const QRgb back = col::kBackground.rgb();
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> step(-0.05, 0.05), jump(-1.5, 1.5);
  s.BFX[1] = 0.1, s.BF1[1] = 0.5, s.BF2[1] = 0.5;
  for (int i = 1; i < 200; ++i) {
    s.ISTEP = i;
    auto& dist = i % 17 == 0 ? jump : step;  // now and then far outside
    s.BFX[i + 1] = s.BFX[i] + dist(rng);
    s.BF1[i + 1] = s.BF1[i] + dist(rng);
    s.BF2[i + 1] = s.BF2[i] + dist(rng);
    d.ExtendMultiplicity(s);
    const QImage& live = d.multiplicity();
    const QImage& shown = d.shown_multiplicity();
    int wrong = 0;
    for (int y = 0; y < live.height(); ++y)
      for (int x = 0; x < live.width(); ++x) {
        const QRgb want = live.pixel(x, y) == back ? layer.pixel(x, y) : live.pixel(x, y);
        wrong += shown.pixel(x, y) != want;
      }
    ASSERT_EQ(wrong, 0) << "point " << i;
  }
}

}  // namespace
}  // namespace bl
