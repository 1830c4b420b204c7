// The history of runs as the runner keeps it, and starts from kept points:
// the Bratu branch taken up again from a point past the fold and from its
// switch point, the history's bounds, refused runs and --list-runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "params/text_file.h"
#include "results/json_text.h"
#include "results/kept_runs.h"
#include "results/run_start.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

Result RunRunner(const std::string& args, const fs::path& cwd) {
  TempDir io;
  const std::string cmd = "cd '" + cwd.string() + "' && '" BL_RUNNER "' " + args + " >'" +
                          (io.path() / "out").string() + "' 2>'" + (io.path() / "err").string() +
                          "'";
  const int rc = std::system(cmd.c_str());
  Result r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = ReadFile(io.path() / "out");
  r.err = ReadFile(io.path() / "err");
  return r;
}

// The solution records of fTABL_Sol.rsl, each from its "  QMOD  = " line to
// its "  NDEL  = " line (the lines that do not depend on the current
// parameter), in the order written.
std::vector<std::vector<std::string>> SolutionRecords(const fs::path& table) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string>* open = nullptr;
  for (const std::string& line : SplitLines(ReadFile(table))) {
    if (line.rfind("  QMOD  = ", 0) == 0) open = &records.emplace_back();
    if (open) open->push_back(line);
    if (line.rfind("  NDEL  = ", 0) == 0) open = nullptr;
  }
  return records;
}

JsonValue RunRecord(const fs::path& model, int run) {
  return ParseJson(ReadFile(KeptRunFile(model, run, kRunRecordFile)), "run.json");
}

class RunHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = PrepareExampleModel("Bratu", project_.path());
    ASSERT_FALSE(HasFailure());
  }
  Result Run(const std::string& args) { return RunRunner(args + " Bratu", project_.path()); }

  TempDir project_;
  fs::path model_;
};

TEST_F(RunHistory, StartPastTheFoldFollowsTheUpperBranchBackAndDownTheLowerOne) {
  ASSERT_EQ(Run("").status, 0);
  ASSERT_EQ(KeptRuns(model_), std::vector<int>{1});
  const fs::path run1 = RunDir(model_, 1);
  for (const char* name : {"fTABL_Sol.rsl", "fTABL_Qsl.rsl", "fTABL_Bif.rsl", "fTABL_Mul.rsl"})
    EXPECT_EQ(ReadFile(run1 / name), ReadFile(model_ / name)) << name;
  for (const char* name : {"Meth_Param.ish", "Modl_Param.ish", "Prob_Param.ish", "Grap_Param.ish",
                           "Dimens.ish", "branch.csv", "solutions.csv", "special_points.csv"})
    EXPECT_TRUE(fs::exists(run1 / name)) << name;
  EXPECT_FALSE(fs::exists(model_ / "branch.csv"));  // CSV into the model directory only on request

  // A point on the upper branch: recorded after the switch point, with QMOD
  // well below the fold.
  const std::vector<KeptSpecialPoint> special = ReadKeptSpecialPoints(run1);
  const auto fold = std::find_if(special.begin(), special.end(),
                                 [](const KeptSpecialPoint& p) { return p.kind == "switch"; });
  ASSERT_NE(fold, special.end());
  const std::vector<KeptStep> steps = ReadKeptSteps(run1);
  const auto upper = std::find_if(steps.begin(), steps.end(), [&](const KeptStep& s) {
    return s.step > fold->step_after && s.QMOD < 0.85 * fold->QMOD;
  });
  ASSERT_NE(upper, steps.end());
  const int step = upper->step;

  const Result r = Run("--start-from 1:" + std::to_string(step) + " --current Q --direction 1");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(KeptRuns(model_), (std::vector<int>{1, 2}));
  // The first record is the chosen point, to every printed digit.
  const auto before = SolutionRecords(run1 / "fTABL_Sol.rsl");
  const auto after = SolutionRecords(model_ / "fTABL_Sol.rsl");
  ASSERT_FALSE(after.empty());
  std::vector<std::string> chosen;
  for (std::size_t k = 0; k < steps.size(); ++k)
    if (steps[k].step == step) chosen = before[k];
  EXPECT_EQ(after[0], chosen);

  // QMOD rises to the fold, then falls on the lower branch, whose profile at
  // the start's QMOD lies below the upper one.
  // Each step's final record (a restart records its step again).
  std::vector<KeptStep> next = ReadKeptSteps(RunDir(model_, 2));
  std::erase_if(next, [](const KeptStep& s) { return s.restart; });
  std::size_t top = 0;
  for (std::size_t k = 1; k < next.size(); ++k)
    if (next[k].QMOD > next[top].QMOD) top = k;
  for (std::size_t k = 1; k <= top; ++k) EXPECT_GE(next[k].QMOD, next[k - 1].QMOD) << k;
  for (std::size_t k = top + 1; k < next.size(); ++k)
    EXPECT_LE(next[k].QMOD, next[k - 1].QMOD) << k;
  EXPECT_NEAR(next[top].QMOD, fold->QMOD, 0.02);
  EXPECT_LT(next.back().QMOD, 0.5 * upper->QMOD);
  const StartPoint start = ReadStartPoint(model_, 2, {"step", 0});
  double lower_peak = 0;
  for (std::size_t k = top; k < next.size(); ++k) {
    if (next[k].QMOD > upper->QMOD) continue;
    const StartPoint p = ReadStartPoint(model_, 2, {"step", next[k].step});
    for (int i = 1; i <= p.N5; ++i) lower_peak = std::max(lower_peak, p.y[i][1]);
    break;
  }
  double upper_peak = 0;
  for (int i = 1; i <= start.N5; ++i) upper_peak = std::max(upper_peak, start.y[i][1]);
  EXPECT_GT(lower_peak, 0);
  EXPECT_LT(lower_peak, 0.5 * upper_peak);

  // Entry 2 names its start; the start table it read is kept with it.
  const JsonValue rec = RunRecord(model_, 2);
  EXPECT_EQ(rec["start"]["INAP"].Int(), 1);
  EXPECT_EQ(rec["start"]["kept_as"].String(), "fTABL.rsl");
  EXPECT_EQ(rec["start"]["from"]["run"].Int(), 1);
  EXPECT_EQ(rec["start"]["from"]["point"].String(), "step");
  EXPECT_EQ(rec["start"]["from"]["number"].Int(), step);
  EXPECT_EQ(rec["start"]["JIND"].Int(), 0);
  EXPECT_EQ(rec["start"]["DIREC"].Number(), 1);
  EXPECT_EQ(SplitLines(ReadFile(RunDir(model_, 2) / "fTABL.rsl"))[0],
            "Start from run 1, step " + std::to_string(step));
  EXPECT_EQ(RunRecord(model_, 1)["start"]["from"].kind(), JsonValue::Kind::kNull);
  // The temporary start table is gone; the model's own files are untouched.
  for (const auto& e : fs::directory_iterator(RunsDir(model_)))
    EXPECT_EQ(e.path().filename().string().rfind("start-", 0), std::string::npos);

  const Result list = RunRunner("--list-runs Bratu", project_.path());
  ASSERT_EQ(list.status, 0) << list.err;
  const std::vector<std::string> lines = SplitLines(list.out);
  ASSERT_EQ(lines.size(), 3u) << list.out;
  EXPECT_NE(lines[1].find("switch 1: Q = 3.5138"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("from run 1 step " + std::to_string(step)), std::string::npos)
      << lines[2];
  const Result json = RunRunner("--list-runs --json Bratu", project_.path());
  const JsonValue all = ParseJson(json.out, "--list-runs --json");
  ASSERT_EQ(all.Items().size(), 2u);
  EXPECT_EQ(all.Items()[1]["run"].Int(), 2);
  EXPECT_EQ(all.Items()[1]["end"]["exit_status"].Int(), 0);
  EXPECT_EQ(all.Items()[1]["points"].Int(), static_cast<int>(next.back().step) + 1);
}

// The history writes its CSV files beside the run (on a thread of its own)
// when the run writes none into the model directory; with --csv it keeps
// the run's own. Both are the same bytes.
TEST_F(RunHistory, KeptCsvFilesAreTheRunsOwn) {
  ASSERT_EQ(Run("").status, 0);
  ASSERT_EQ(Run("--csv --no-branch-points").status, 0);
  // Each run records the settings it ran with.
  EXPECT_TRUE(RunRecord(model_, 1)["accuracy"]["branch_points"].Bool());
  EXPECT_FALSE(RunRecord(model_, 2)["accuracy"]["branch_points"].Bool());
  for (const char* name : {"branch.csv", "solutions.csv", "special_points.csv"}) {
    const std::string own = ReadFile(model_ / name);
    EXPECT_GT(own.size(), 100u) << name;
    EXPECT_EQ(ReadFile(RunDir(model_, 1) / name), own) << name;
    EXPECT_EQ(ReadFile(RunDir(model_, 2) / name), own) << name;
  }
  EXPECT_TRUE(RunRecord(model_, 2)["write_csv"].Bool());
  // A later run writes new files under the model directory's names: the
  // kept ones stay as they were.
  const std::string kept = ReadFile(RunDir(model_, 2) / "fTABL_Sol.rsl");
  ASSERT_EQ(Run("--set NEND=1").status, 0);
  EXPECT_NE(ReadFile(model_ / "fTABL_Sol.rsl"), kept);
  EXPECT_EQ(ReadFile(RunDir(model_, 2) / "fTABL_Sol.rsl"), kept);
  EXPECT_EQ(ReadFile(RunDir(model_, 2) / "branch.csv"), ReadFile(RunDir(model_, 1) / "branch.csv"));
}

TEST_F(RunHistory, StartAtTheSwitchPointWithANodeValueCurrentStaysOnTheBranch) {
  ASSERT_EQ(Run("").status, 0);
  const std::vector<KeptStep> steps = ReadKeptSteps(RunDir(model_, 1));
  double q_min = steps[0].QMOD, q_max = steps[0].QMOD;
  for (const KeptStep& s : steps) q_min = std::min(q_min, s.QMOD), q_max = std::max(q_max, s.QMOD);
  for (const KeptSpecialPoint& p : ReadKeptSpecialPoints(RunDir(model_, 1)))
    if (p.kind == "switch") q_max = std::max(q_max, p.QMOD);

  const Result r = Run("--start-from 1:switch:1 --current 1,2");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<KeptStep> next = ReadKeptSteps(RunDir(model_, 2));
  ASSERT_GT(next.size(), 5u);
  EXPECT_EQ(next[0].IIND, 1);
  EXPECT_EQ(next[0].JIND, 2);
  for (const KeptStep& s : next) {
    EXPECT_GE(s.QMOD, q_min - 1e-9) << s.step;
    EXPECT_LE(s.QMOD, q_max + 1e-6 * q_max) << s.step;
  }
  EXPECT_EQ(RunRecord(model_, 2)["start"]["from"]["point"].String(), "switch");
}

TEST_F(RunHistory, KeepsTheLastTwentyAndNothingOfARefusedRun) {
  for (int k = 0; k < 25; ++k) ASSERT_EQ(Run("--set NEND=1").status, 0) << k;
  std::vector<int> last20;
  for (int n = 6; n <= 25; ++n) last20.push_back(n);
  EXPECT_EQ(KeptRuns(model_), last20);
  EXPECT_EQ(Run("--set NEND=2000").status, 1);  // "NEND > NBIF,   Exit": no point computed
  EXPECT_EQ(Run("--no-history --set NEND=1").status, 0);
  EXPECT_EQ(KeptRuns(model_), last20);
  // The bounds are the model's settings; the numbers go on growing.
  WriteFile(model_ / "Branchline.ini", "[General]\r\nWriteCSV=0\r\nHistoryRuns=3\r\n");
  ASSERT_EQ(Run("--set NEND=1").status, 0);
  EXPECT_EQ(KeptRuns(model_), (std::vector<int>{24, 25, 26}));
  WriteFile(model_ / "Branchline.ini", "[General]\r\nHistoryRuns=0\r\n");
  ASSERT_EQ(Run("--set NEND=1").status, 0);
  EXPECT_EQ(KeptRuns(model_), (std::vector<int>{24, 25, 26}));
}

TEST_F(RunHistory, StartFromErrors) {
  ASSERT_EQ(Run("--set NEND=1").status, 0);
  const struct {
    std::string args;
    int status;
    std::string text;
  } cases[] = {
      {"--start-from 2:0", 1, "Run 2 is not kept in "},
      {"--start-from 1:7", 1, "Run 1 has no step 7"},
      {"--start-from 1:switch:1", 1, "Run 1 has no switch 1"},
      {"--start-from 1:0 --current 99,1", 1, "lies outside the point's grid"},
      {"--start-from x", 2, "--start-from needs RUN:STEP"},
      {"--current Q", 2, "--current and --direction go with --start-from"},
      {"--start-from 1:0 --direction 2", 2, "--direction needs 1 or -1"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << c.args << "\n" << r.err;
  }
  EXPECT_EQ(KeptRuns(model_), std::vector<int>{1});
}

}  // namespace
}  // namespace bl::test
