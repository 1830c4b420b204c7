// Pictures with real axes: round tick values, the curves and marks taken
// from the run state, and the saved SVG and PNG files read back.
#include "results/axes_plot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "results/draw/axes_drawing.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace bl {
namespace {

TEST(RoundTicks, AreOneTwoOrFiveTimesAPowerOfTenApartAndCoverTheRange) {
  struct Case {
    double lo, hi;
    std::vector<double> ticks;
  };
  const Case cases[] = {
      {0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {-0.175, 3.69, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}},
      {3.4, 3.6, {3.4, 3.45, 3.5, 3.55, 3.6}},
      {-120, 40, {-120, -100, -80, -60, -40, -20, 0, 20, 40}},
  };
  for (const Case& c : cases) {
    const std::vector<double> t = RoundTicks(c.lo, c.hi, 6);
    ASSERT_EQ(t.size(), c.ticks.size()) << c.lo << " " << c.hi;
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.ticks[i], 1e-12) << i;
  }
}

class AxesPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRunArrays(s, 2, 1, 10, 20);
    s.NDEL = 4, s.N5 = 5;
    for (int i = 1; i <= 5; ++i) {
      s.D[i] = 0.25 * (i - 1);
      s.V[i][1] = std::sin(3 * s.D[i]);
      s.V[i][2] = -2 * s.D[i];
    }
    s.CurveComponent[1] = 1, s.CurveComponent[2] = 2, s.CurveComponent[3] = 0;
    // A branch through a fold at Q = 3 (recorded points at indices 1..5).
    const double q[6] = {0, 1, 2, 3, 2.5, 1.5};
    for (int i = 1; i <= 5; ++i) s.BFX[i] = q[i], s.BF1[i] = i, s.BF2[i] = -i;
    s.ISTEP = 5;
    s.NKC[1] = 1, s.NKC[2] = 0;
    s.QSolv = 2;
  }
  RunState s;
};

TEST_F(AxesPlotTest, TakeTheCurvesAndMarksFromTheRun) {
  const AxesPlot comp = ComponentAxesPlot(s);
  ASSERT_EQ(comp.series.size(), 2u);
  EXPECT_EQ(comp.series[0].label, "y1");
  EXPECT_EQ(comp.series[1].y.back(), -2);
  EXPECT_EQ(comp.x_min, 0);
  EXPECT_EQ(comp.x_max, 1);
  EXPECT_LT(comp.y_min, -2);
  // One panel per curve: its y range from the curve's Min and Max as the
  // window scales it, or from its data when Max is not above Min.
  s.CurveMin[1] = -1, s.CurveMax[1] = 1.5, s.CurveMin[2] = s.CurveMax[2] = 0;
  const AxesPlot panels = ComponentAxesPlot(s);
  ASSERT_EQ(panels.panels.size(), 2u);
  EXPECT_EQ(panels.panels[0].y_title, "y1");
  EXPECT_EQ(panels.panels[0].y_min, -1);
  EXPECT_EQ(panels.panels[0].y_max, 1.5);
  EXPECT_EQ(panels.panels[1].series.at(0).label, "y2");
  EXPECT_LT(panels.panels[1].y_min, -2);
  EXPECT_GT(panels.panels[1].y_max, 0);
  for (const AxesPlot& p : panels.panels) {
    EXPECT_EQ(p.x_min, 0);
    EXPECT_EQ(p.x_max, 1);
    EXPECT_FALSE(p.y_ticks.empty());
  }

  // A switch point found while step 3 was recorded lies between indices 3 and 4.
  const AxesPlot mul = MultiplicityAxesPlot(s, {{"switch", 1, 2.9, 3}, {"given", 1, 2, 1}});
  ASSERT_EQ(mul.series.size(), 1u);  // BF2 off: NKC[2] = 0
  EXPECT_EQ(mul.series[0].x.size(), 5u);
  ASSERT_EQ(mul.marks.size(), 2u);
  EXPECT_EQ(mul.marks[0].label, "switch 1");
  EXPECT_DOUBLE_EQ(mul.marks[0].y, 3.2);  // BFX[3] = 3, BFX[4] = 2.5: a fifth of the way
  EXPECT_EQ(mul.marks[1].label, "QSolv 1");
  EXPECT_DOUBLE_EQ(mul.marks[1].y, 2);  // on the segment from Q = 1 to Q = 2 at its end
  EXPECT_TRUE(mul.has_vertical_line);
  EXPECT_EQ(mul.vertical_x, 2);
  EXPECT_EQ(mul.x_title, "Q");
  EXPECT_EQ(MultiplicityAxesPlot(s, {}, "LAMBDA").x_title, "LAMBDA");
}

TEST_F(AxesPlotTest, SavedPicturesReadBack) {
  test::TempDir dir;
  const std::string base = (dir.path() / "mul").string();
  SaveAxesPlot(MultiplicityAxesPlot(s, {{"switch", 1, 2.9, 3}}), base);
  QImage png;
  ASSERT_TRUE(png.load(QString::fromStdString(base + "@2x.png")));
  EXPECT_EQ(png.size(), QSize(kAxesWidth, kAxesHeight));
  QSvgRenderer svg(QString::fromStdString(base + ".svg"));
  ASSERT_TRUE(svg.isValid());
  QImage rendered(kAxesWidth, kAxesHeight, QImage::Format_RGB32);
  rendered.fill(Qt::white);
  QPainter g(&rendered);
  svg.render(&g);
  g.end();
  // The BF1 colour appears in both renderings.
  auto has_bf1 = [](const QImage& im) {
    for (int y = 0; y < im.height(); ++y)
      for (int x = 0; x < im.width(); ++x)
        if (im.pixelColor(x, y) == QColor(211, 19, 83)) return true;
    return false;
  };
  EXPECT_TRUE(has_bf1(png));
  EXPECT_TRUE(has_bf1(rendered));
}

}  // namespace
}  // namespace bl
