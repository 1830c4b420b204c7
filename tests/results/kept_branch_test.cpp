// A kept run read as the multiplicity diagram overlays it: its path from
// branch.csv (one point per step, the abscissa BFX), its special points from
// special_points.csv, the errors that name what is missing, and the overlay
// series of the axes plot.
#include "results/kept_branch.h"

#include <gtest/gtest.h>

#include "results/kept_runs.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

class KeptBranchTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(RunDir(model_.path(), 3)); }
  void Write(const char* name, const std::string& text) {
    WriteFile(RunDir(model_.path(), 3) / name, text);
  }
  // Two nodes per special point; the closing profile is no mark.
  void WriteSpecialPoints() {
    Write("special_points.csv",
          "kind,number,QMOD,step_before,step_after,node,x,y1\r\n"
          "switch,1,2.5,1,2,1,0,7\r\nswitch,1,2.5,1,2,2,1,7\r\n"
          "given,1,3,2,3,1,0,8\r\ngiven,1,3,2,3,2,1,8\r\n"
          "closing,1,3.5,3,4,1,0,9\r\n");
  }
  TempDir model_;
};

TEST_F(KeptBranchTest, ThePathHasOnePointPerStepAndTheMarksTheirPlaceOnIt) {
  // Step 1 was converged again after a restart: its later record counts.
  Write("branch.csv",
        "step,QMOD,IIND,JIND,current,INACC,N5,restart,BF1,BF2,BFX\r\n"
        "0,1,3,0,1,0,3,0,10,-1,1.5\r\n"
        "1,2,3,0,2,0,3,1,99,99,99\r\n"
        "1,2,3,0,2,0,5,0,20,-2,2.5\r\n"
        "2,3,3,0,3,0,5,0,40,-4,3.5\r\n"
        "3,4,3,0,4,0,5,0,8");  // a row still being written: left out
  WriteSpecialPoints();
  const KeptBranch b = ReadKeptBranch(model_.path(), 3);
  EXPECT_EQ(b.run, 3);
  EXPECT_EQ(b.step, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(b.x, (std::vector<double>{1.5, 2.5, 3.5}));  // BFX, not QMOD
  EXPECT_EQ(b.bf1, (std::vector<double>{10, 20, 40}));
  EXPECT_EQ(b.bf2, (std::vector<double>{-1, -2, -4}));
  ASSERT_EQ(b.marks.size(), 2u);
  EXPECT_EQ(b.marks[0].kind, "switch");
  EXPECT_EQ(b.marks[0].number, 1);
  EXPECT_EQ(b.marks[0].q, 2.5);
  EXPECT_EQ(b.marks[0].step_after, 2);
  EXPECT_EQ(b.marks[1].kind, "given");
  // On the BF1 path between the points of the steps it lies between: at
  // x = 2.5 the point of step 1 itself; x = 3 is half way to step 2's.
  EXPECT_EQ(KeptMarkY(b, b.marks[0]), 20);
  EXPECT_EQ(KeptMarkY(b, b.marks[1]), 40);  // lies after the last point: held at it
  SpecialMark between{"switch", 2, 3.0, 2};
  EXPECT_EQ(KeptMarkY(b, between), 30);
}

TEST_F(KeptBranchTest, WithoutTheAbscissaColumnQmodIsTheAbscissa) {
  Write("branch.csv",
        "step,QMOD,IIND,JIND,current,INACC,N5,restart,BF1,BF2\r\n"
        "0,1,3,0,1,0,3,0,10,0\r\n1,2,3,0,2,0,3,0,20,0\r\n");
  WriteSpecialPoints();
  EXPECT_EQ(ReadKeptBranch(model_.path(), 3).x, (std::vector<double>{1, 2}));
}

TEST_F(KeptBranchTest, WhatIsMissingIsNamed) {
  const std::string branch = (RunDir(model_.path(), 3) / "branch.csv").string();
  const struct {
    const char* kind;
    std::string branch_csv;  // empty: no file
    bool special_points;
    std::string error;
  } cases[] = {
      {"a run that is not kept", "", false, ""},
      {"no branch.csv", "", true, "Run 3 has no branch.csv"},
      {"no special_points.csv", "step,QMOD,BF1,BF2\r\n", false, "Run 3 has no special_points.csv"},
      {"a column missing", "step,QMOD,BF1\r\n0,1,2\r\n", true, branch + " has no column BF2"},
      {"a field that is no number", "step,QMOD,BF1,BF2\r\n0,1,2,3\r\n1,x,2,3\r\n", true,
       "Invalid numeric input: " + branch + " (line 3, QMOD: 'x')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    fs::remove_all(RunsDir(model_.path()));
    if (c.error.empty()) {
      EXPECT_EQ(ErrorText([&] { ReadKeptBranch(model_.path(), 3); }),
                "Run 3 is not kept in " + RunsDir(model_.path()).string());
      continue;
    }
    SetUp();
    if (!c.branch_csv.empty()) Write("branch.csv", c.branch_csv);
    if (c.special_points) WriteSpecialPoints();
    EXPECT_EQ(ErrorText([&] { ReadKeptBranch(model_.path(), 3); }), c.error);
  }
}

TEST(RunList, PositiveNumbersSeparatedByCommas) {
  const struct {
    const char* text;
    std::optional<std::vector<int>> runs;
  } cases[] = {{"1", std::vector<int>{1}},
               {"3,1,12", std::vector<int>{3, 1, 12}},
               {"2,2,5", std::vector<int>{2, 5}},
               {"", std::nullopt},
               {"1,", std::nullopt},
               {"0", std::nullopt},
               {"-1", std::nullopt},
               {"1;2", std::nullopt},
               {"one", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseRunList(c.text), c.runs) << c.text;
  EXPECT_EQ(RunListText({3, 1, 12}), "3,1,12");
}

// Relative luminance of a 0xRRGGBB colour, as a reader's eye weighs it.
double Luminance(unsigned rgb) {
  return 0.2126 * ((rgb >> 16) & 0xFF) + 0.7152 * ((rgb >> 8) & 0xFF) + 0.0722 * (rgb & 0xFF);
}

TEST(OverlayPlot, KeptRunsComeFirstInTheirOwnLighterColoursAndWidenTheRanges) {
  RunState s;
  AllocateRunArrays(s, 1, 0, 4, 10);
  s.NKC[1] = 1, s.NKC[2] = 1;
  s.QSolv = 1.5;
  s.ISTEP = 2;
  for (int i = 1; i <= 3; ++i) s.BFX[i] = i, s.BF1[i] = i, s.BF2[i] = -i;
  const AxesPlot live = MultiplicityAxesPlot(s, {{"switch", 1, 1.5, 1}});

  KeptBranch a;
  a.run = 4;
  a.step = {0, 1};
  a.x = {0, 10}, a.bf1 = {0, 50}, a.bf2 = {0, 5};
  a.marks = {{"switch", 2, 5, 1}, {"given", 1, 1.5, 1}};
  KeptBranch b = a;
  b.run = 1;
  const AxesPlot p = MultiplicityAxesPlot(s, {{"switch", 1, 1.5, 1}}, "", {a, b});

  ASSERT_EQ(p.series.size(), 6u);
  EXPECT_EQ(p.series[0].label, "run 4 BF1");
  EXPECT_EQ(p.series[1].label, "run 4 BF2");
  EXPECT_EQ(p.series[2].label, "run 1 BF1");
  EXPECT_EQ(p.series[4].label, "BF1");  // the live run last: drawn over the kept ones
  EXPECT_TRUE(p.series[1].dashed && p.series[1].overlay && !p.series[0].dashed);
  EXPECT_FALSE(p.series[4].overlay);
  EXPECT_EQ(p.series[0].rgb, OverlayRgb(0));
  EXPECT_EQ(p.series[2].rgb, OverlayRgb(1));
  ASSERT_EQ(p.marks.size(), 5u);
  EXPECT_EQ(p.marks[0].label, "run 4: switch 2");
  EXPECT_EQ(p.marks[0].y, 25);  // half way along the kept BF1 segment
  EXPECT_EQ(p.marks[0].rgb, OverlayRgb(0));
  EXPECT_EQ(p.marks[1].label, "");  // on the QSolv line: a ring without a label
  EXPECT_EQ(p.marks[2].label, "run 1: switch 2");
  EXPECT_EQ(p.marks[4].label, "switch 1");
  EXPECT_EQ(p.marks[4].rgb, 0u);
  // Every overlay colour is its own and lighter than both live colours.
  for (int k = 0; k < 7; ++k) {
    EXPECT_GT(Luminance(OverlayRgb(k)), Luminance(live.series[0].rgb) + 50) << k;
    EXPECT_GT(Luminance(OverlayRgb(k)), Luminance(live.series[1].rgb) + 50) << k;
    for (int j = 0; j < k; ++j) EXPECT_NE(OverlayRgb(k), OverlayRgb(j));
  }
  // The ranges take in the kept points; without overlays they are the live run's.
  EXPECT_GT(p.x_max, 10);
  EXPECT_GT(p.y_max, 50);
  EXPECT_LT(live.x_max, 4);
  EXPECT_LT(live.y_max, 4);
}

}  // namespace
}  // namespace bl::test
