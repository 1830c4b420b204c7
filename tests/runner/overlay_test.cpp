// Kept runs drawn beside a run by branchline-run --overlay: the exothermic
// example's S-shaped branch for three values of EPS, the first two runs kept
// in the model's history and overlaid on the third.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <map>

#include "params/text_file.h"
#include "results/axes_plot.h"
#include "results/draw/diagram_images.h"
#include "results/kept_runs.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

struct Result {
  int status = -1;
  std::string err;
};

Result RunRunner(const std::string& args, const fs::path& cwd) {
  TempDir io;
  const std::string err = (io.path() / "err").string();
  const std::string cmd =
      "cd '" + cwd.string() + "' && '" BL_RUNNER "' " + args + " >/dev/null 2>'" + err + "'";
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(err)};
}

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

class Overlay : public ::testing::Test {
 protected:
  // The model and runs 1 and 2, kept by the runs themselves, made once for
  // the tests here; a failure on the way fails every test (in
  // SetUpTestSuite it would only skip them).
  void SetUp() override {
    if (!prepared_) {
      prepared_ = true;
      Prepare();
    }
    ASSERT_TRUE(ready_) << "the model or its kept runs could not be made";
  }
  static void Prepare() {
    project_ = new TempDir;
    dir_ = PrepareExampleModel("Exothermic", project_->path());
    for (const char* eps : {"0.2", "0.1"}) {  // P2 is EPS
      const Result r = RunRunner("--set P2=" + std::string(eps) + " Exothermic", project_->path());
      ASSERT_EQ(r.status, 0) << r.err;
    }
    ASSERT_EQ(KeptRuns(dir_), (std::vector<int>{1, 2}));
    ready_ = true;
  }
  static void TearDownTestSuite() { delete project_; }
  static fs::path Out(const std::string& name) { return project_->path() / name; }

  static TempDir* project_;
  static fs::path dir_;
  static bool prepared_, ready_;
};
TempDir* Overlay::project_ = nullptr;
fs::path Overlay::dir_;
bool Overlay::prepared_ = false, Overlay::ready_ = false;

TEST_F(Overlay, KeptRunsLieBeneathTheRunInTheirOwnColours) {
  const Result alone = RunRunner("--set P2=0.15 --png alone Exothermic", project_->path());
  ASSERT_EQ(alone.status, 0) << alone.err;
  const Result with =
      RunRunner("--set P2=0.15 --png with --svg axes --overlay 2,1 Exothermic", project_->path());
  ASSERT_EQ(with.status, 0) << with.err;

  // The window's picture: the live run's pixels as without overlays; every
  // other pixel the background or one of the two kept runs' colours.
  const QImage a(Q(Out("alone-multiplicity.png"))), b(Q(Out("with-multiplicity.png")));
  ASSERT_EQ(a.size(), b.size());
  const QRgb back = diagram_colors::kBackground.rgb();
  const QRgb run2 = QColor::fromRgb(OverlayRgb(0)).rgb(),
             run1 = QColor::fromRgb(OverlayRgb(1)).rgb();
  std::map<QRgb, int> added;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      ASSERT_EQ(a.pixel(x, y), back) << x << "," << y;
      ++added[b.pixel(x, y)];
    }
  EXPECT_GT(added[run2], 300);
  EXPECT_GT(added[run1], 300);
  for (const auto& [rgb, n] : added)
    EXPECT_TRUE(rgb == run1 || rgb == run2 || rgb == back) << std::hex << rgb << ": " << n;
  // The components picture knows nothing of overlays.
  EXPECT_EQ(QImage(Q(Out("alone-components.png"))), QImage(Q(Out("with-components.png"))));

  // The picture with axes: both kept branches with their special points, in
  // the legend after the live run's.
  const std::string svg = ReadFile(Out("axes-multiplicity.svg"));
  auto hex = [](unsigned rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", rgb);
    return std::string(buf);
  };
  for (const std::string& text :
       {std::string(">run 2 BF1<"), std::string(">run 1 BF2<"), std::string(">run 1: switch 2<"),
        std::string(">run 2: switch 1<"), std::string(">BF1<"), "stroke=\"" + hex(OverlayRgb(0)),
        "stroke=\"" + hex(OverlayRgb(1)), std::string("stroke-dasharray")})
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  EXPECT_LT(svg.find(">BF1<"), svg.find(">run 2 BF1<"));
  const QImage axes(Q(Out("axes-multiplicity@2x.png")));
  int run1_pixels = 0, run2_pixels = 0;
  for (int y = 0; y < axes.height(); ++y)
    for (int x = 0; x < axes.width(); ++x) {
      run1_pixels += axes.pixel(x, y) == run1;
      run2_pixels += axes.pixel(x, y) == run2;
    }
  EXPECT_GT(run1_pixels, 500);
  EXPECT_GT(run2_pixels, 500);
}

TEST_F(Overlay, RunsThatCannotBeOverlaidAreRefusedBeforeTheRun) {
  const struct {
    const char* kind;
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"a run not kept", "--svg p --overlay 1,9", 1,
       "error: Run 9 is not kept in " + RunsDir(dir_).string()},
      {"not a list of runs", "--svg p --overlay 1,x", 2,
       "branchline-run: --overlay needs run numbers separated by commas, e.g. 1,3"},
      {"no pictures", "--overlay 1", 2, "branchline-run: --overlay needs --svg or --png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    fs::remove(dir_ / "fTABL_Sol.rsl");
    const Result r = RunRunner(c.args + " Exothermic", project_->path());
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(SplitLines(r.err).at(0), c.says) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "fTABL_Sol.rsl"));  // nothing computed
  }
}

}  // namespace
}  // namespace bl::test
