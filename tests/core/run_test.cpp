// Whole runs of compiled models through RunCommand: the branch through a
// turning point, every planned end with its report and the tables it leaves,
// the step limit, restarts, the initial approximations, errors, and the Bratu
// problem's fold and two solutions against the analytic answer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/run_fixture.h"

namespace bl::test {
namespace {

TEST(FoldRun, FollowsTheBranchThroughTheTurnAndRecordsInOrder) {
  ModelRun r("drv_fold", 1, 1, 20, 100);
  SetUpFold(r);
  // The tables and the run state at every diagram call.
  int extends = 0, readouts = 0;
  r.host.observer = [&](const std::string& event, const RunState& s) {
    const int sol = r.Records("fTABL_Sol.rsl", "  ISTEP = ");
    const int mul = r.MulRows();
    if (event == "draw") {
      EXPECT_EQ(sol, readouts) << "the solution record follows the drawing";
      EXPECT_EQ(s.WD[1][1], s.QMOD) << "ADFUN runs before the drawing";
      EXPECT_NE(s.BFX[s.ISTEP + 1], s.QMOD) << "BIFC runs after the drawing";
    } else if (event == "extend") {
      EXPECT_EQ(s.ISTEP, extends++);
      EXPECT_EQ(sol, s.ISTEP + 1);
      EXPECT_EQ(s.BFX[s.ISTEP + 1], s.QMOD);
      EXPECT_EQ(mul, s.ISTEP > 0 ? s.ISTEP - 1 : 0) << "the row follows the diagram";
    } else if (event == "readouts") {
      EXPECT_EQ(s.ISTEP, ++readouts);
      EXPECT_EQ(mul, s.ISTEP - 1);
    }
  };
  ASSERT_EQ(r.Run(), RunEnd::kPlanned);
  const RunState& s = r.state();

  const std::vector<std::string> notices = r.host.Entries("notice: ");
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0], "notice:  Solution # 1");
  EXPECT_EQ(notices[1], "notice:  Solution # 2");
  EXPECT_EQ(notices[2], "notice: Qmod < Qmin or Qmod > Qmax");
  EXPECT_EQ(r.host.rec.notice_placed, (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(r.host.Entries("message: ").empty());

  // Recorded points: one solution record each, one multiplicity row fewer.
  EXPECT_EQ(readouts, s.ISTEP);
  EXPECT_EQ(r.Records("fTABL_Sol.rsl", "  ISTEP = "), s.ISTEP);
  EXPECT_EQ(r.MulRows(), s.ISTEP - 1);
  EXPECT_GT(s.ISTEP, 10);
  for (double q : r.Values("fTABL_Sol.rsl", "  QMOD  = ")) {
    EXPECT_GE(q, -2);
    EXPECT_LE(q, 0);
  }

  // The two solutions at QSolv lie on both sides of the turn: y = +-sqrt(0.5).
  EXPECT_EQ(r.Values("fTABL_Qsl.rsl", "  ISOLV = "), (std::vector<double>{1, 2}));
  EXPECT_EQ(r.Values("fTABL_Qsl.rsl", "  QMOD  = "), (std::vector<double>{-0.5, -0.5}));
  const auto records = NodeRows(r.Table("fTABL_Qsl.rsl"));
  ASSERT_EQ(records.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(records[k].size(), 5u);  // every node
    for (const std::string& row : records[k]) {
      EXPECT_NEAR(Columns(row)[1], (k == 0 ? 1 : -1) * std::sqrt(0.5), 1e-4) << row;
    }
  }

  // One switch point, at the turn Q = 0.
  const std::vector<double> turn = r.Values("fTABL_Bif.rsl", "  QMOD  = ");
  ASSERT_EQ(turn.size(), 1u);
  EXPECT_NEAR(turn[0], 0.0, 1e-4);
  EXPECT_EQ(r.Values("fTABL_Bif.rsl", "  NDEL  = "), (std::vector<double>{4}));
}

struct EndCase {
  const char* name;
  std::vector<std::pair<int, std::string>> method;   // rows of the method grid
  std::vector<std::pair<int, std::string>> problem;  // (column, row of component 1)
  std::vector<std::pair<int, std::string>> graph;    // lines of the graph fields
  std::vector<std::string> reports;                  // messages and notices, in order
  bool placed;                                       // the last notice at the run position
  bool headers_only;  // ends after the tables were opened, before a record
  int nbif = 100;
};

// The ends that the setup reports: the run computed nothing and left the
// tables of an earlier run as they were (here: none).
bool RefusedBeforeComputing(const EndCase& c) {
  const std::string name = c.name;
  return name == "NEND above NBIF" || name == "start values outside their restriction" ||
         name == "start QMOD outside [QMin, QMax]";
}

TEST(PlannedEnds, EachEndReportsAndLeavesItsTables) {
  const std::vector<EndCase> cases = {
      {"NEND above NBIF",
       {{kRowNEND, "101"}},
       {},
       {},
       {"message: NEND > NBIF,   Exit"},
       false,
       true},
      {"start values outside their restriction",
       {},
       {{kColHR, "0.5"}},
       {},
       {"message: 0_IREG = 1", "message: 0_IREG = 1", "message: 0_IREG = 1", "message: 0_IREG = 1",
        "message: 0_IREG = 1", "notice: i1=0, ireg=1, end"},
       true,
       true},
      {"start QMOD outside [QMin, QMax]",
       {{kRowQMOD, "-3"}},
       {},
       {},
       {"notice: i1=0, ireg=1, end"},
       true,
       true},
      {"Newton fails at the start point",
       {{kRowQMOD, "0.5"}},
       {},
       {},
       {"notice: iter, abs(H7)<EMIN*H5, end"},
       false,
       true},
      {"Newton fails after the halvings",
       {{kRowIPAR, "2"}},
       {},
       {},
       {"notice: iter, abs(H7)<EMIN*H5, end"},
       false,
       false},
      {"QMOD leaves [QMin, QMax]",
       {},
       {},
       {{kLineQMax, "-0.5"}},
       {"notice: Qmod < Qmin or Qmod > Qmax"},
       false,
       false},
      {"restriction at the first point",
       {{kRowQMOD, "-0.16"}},
       {{kColHL, "0.5"}},
       {},
       {"notice: i1=0, ireg=1, end"},
       false,
       true},
      {"restriction and a step too small",
       {},
       {{kColHL, "0.6"}},
       {},
       {"notice: ireg, abs(H7)<EMIN*H5, end"},
       false,
       false},
      // NBIF = NEND = 5: the sixth accepted point ends before its BIFC call.
      {"BIFC would write past NBIF",
       {{kRowNEND, "5"}},
       {},
       {},
       {"message: NEND > NBIF"},
       false,
       false,
       5},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool small_nbif = c.nbif == 5;
    ModelRun r("drv_fold", 1, 1, 20, c.nbif);
    SetUpFold(r);
    for (const auto& [row, text] : c.method) r.Method(row, text);
    for (const auto& [col, text] : c.problem) r.Problem(col, 1, text);
    for (const auto& [line, text] : c.graph) r.Graph(line, text);
    // The refusal at the start computes nothing: it is not a planned end.
    const bool refused = c.reports.front() == "message: NEND > NBIF,   Exit";
    ASSERT_EQ(r.Run(), refused ? RunEnd::kRefused : RunEnd::kPlanned);
    std::vector<std::string> reports;
    for (const std::string& e : r.host.rec.log) {
      if (e.rfind("message: ", 0) == 0 || e.rfind("notice: ", 0) == 0) reports.push_back(e);
    }
    // Solutions found on the way are not ends.
    std::erase_if(reports, [](const std::string& e) { return e.find("Solution #") != e.npos; });
    EXPECT_EQ(reports, c.reports);
    if (c.reports.back().rfind("notice: ", 0) == 0) {
      EXPECT_EQ(r.host.rec.notice_placed.back(), c.placed);
    }
    EXPECT_EQ(r.host.rec.log.front(), "clear");
    if (RefusedBeforeComputing(c)) {
      EXPECT_FALSE(fs::exists(r.dir() / "fTABL_Sol.rsl"));
      EXPECT_TRUE(r.host.Entries("draw ").empty());
      continue;
    }
    EXPECT_EQ(r.HeadersOnly(), c.headers_only);
    // Every solution record comes with its drawing.
    EXPECT_EQ(static_cast<int>(r.host.Entries("draw ").size()),
              r.Records("fTABL_Sol.rsl", "  ISTEP = "));
    if (!c.headers_only) {
      EXPECT_EQ(r.MulRows(), std::max(r.state().ISTEP - 1, 0));
    }
    if (small_nbif) {
      EXPECT_EQ(r.state().ISTEP, 5);
      EXPECT_EQ(r.Records("fTABL_Sol.rsl", "  ISTEP = "), 6);
      EXPECT_EQ(r.MulRows(), 4);
    }
    const std::string name = c.name;
    if (name == "restriction and a step too small") {
      // The closing record: the present IBIF, no NDEL line.
      EXPECT_EQ(r.Values("fTABL_Bif.rsl", "  IBIF  = "), (std::vector<double>{0}));
      EXPECT_TRUE(r.Values("fTABL_Bif.rsl", "  NDEL  = ").empty());
      for (double q : r.Values("fTABL_Sol.rsl", "  QMOD  = ")) EXPECT_LE(q, -0.36);
    }
    if (name == "Newton fails after the halvings" || name == "QMOD leaves [QMin, QMax]") {
      const double top = name == "QMOD leaves [QMin, QMax]" ? -0.5 : 0.0;
      for (double q : r.Values("fTABL_Sol.rsl", "  QMOD  = ")) EXPECT_LE(q, top);
    }
  }
}

TEST(StepLimit, PromptsAfterNendAndAddsTheAnswer) {
  ModelRun r("drv_fold", 1, 1, 20, 100);
  SetUpFold(r);
  r.Method(kRowNEND, "3");
  r.host.rec.input_answers = {std::string("2"), std::nullopt};  // then cancel
  ASSERT_EQ(r.Run(), RunEnd::kPlanned);
  EXPECT_EQ(r.host.Entries("input: "),
            (std::vector<std::string>{"input:    NBIF = 100,   NEND = 3|   Input dNEND: |0",
                                      "input:    NBIF = 100,   NEND = 5|   Input dNEND: |0"}));
  // The first prompt comes after the fourth recorded point, the second after the sixth.
  const std::vector<std::string>& log = r.host.rec.log;
  const auto first = std::find(log.begin(), log.end(), r.host.Entries("input: ")[0]);
  EXPECT_EQ(*(first - 1), "readouts 4");
  EXPECT_EQ(r.state().ISTEP, 6);
  EXPECT_EQ(r.state().NEND, 5);
  EXPECT_EQ(r.Records("fTABL_Sol.rsl", "  ISTEP = "), 6);
  EXPECT_EQ(r.MulRows(), 5);
  EXPECT_TRUE(r.host.Entries("notice: ").empty());
  EXPECT_TRUE(r.host.Entries("message: ").empty());
}

TEST(StepLimit, AnswersNendCannotTakeAreRefusedAndAskedAgain) {
  ModelRun r("drv_fold", 1, 1, 20, 100);
  SetUpFold(r);
  r.Method(kRowNEND, "3");
  // One past the largest int NEND can reach is refused and asked again; -1
  // is added like any other answer, so the prompt comes again after the next
  // point (ISTEP = 5 > NEND = 2), where 0 ends the run.
  const long long most = std::numeric_limits<int>::max() - 3LL;
  const long long least = std::numeric_limits<int>::min() - 3LL;
  r.host.rec.input_answers = {std::to_string(most + 1), std::string("-1"), std::string("0")};
  ASSERT_EQ(r.Run(), RunEnd::kPlanned);
  const std::string prompt = "input:    NBIF = 100,   NEND = 3|   Input dNEND: |0";
  EXPECT_EQ(r.host.Entries("input: "),
            (std::vector<std::string>{prompt, prompt,
                                      "input:    NBIF = 100,   NEND = 2|   Input dNEND: |0"}));
  EXPECT_EQ(r.host.Entries("message: "),
            (std::vector<std::string>{"message: dNEND = " + std::to_string(most + 1) +
                                      " is outside its allowed range " + std::to_string(least) +
                                      ".." + std::to_string(most)}));
  EXPECT_EQ(r.state().NEND, 2);
  EXPECT_EQ(r.Records("fTABL_Sol.rsl", "  ISTEP = "), 5);
}

TEST(StepLimit, AnAnswerThatIsNotAnIntegerEndsTheRunWithAnError) {
  ModelRun r("drv_fold", 1, 1, 20, 100);
  SetUpFold(r);
  r.Method(kRowNEND, "1");
  r.host.rec.input_answers = {std::string("two")};
  EXPECT_EQ(r.Run(), RunEnd::kError);
  EXPECT_EQ(r.host.Entries("error: "),
            (std::vector<std::string>{"error: 'two' is not a valid integer value"}));
  // Everything recorded before is on disk, the tables are closed.
  EXPECT_EQ(r.Records("fTABL_Sol.rsl", "  ISTEP = "), 2);
  EXPECT_EQ(r.MulRows(), 1);
}

TEST(Restart, RecordsTheRestartPointTwiceAndExtendsTheDiagramOnce) {
  ModelRun r("drv_fold", 1, 1, 20, 100);
  SetUpFold(r);
  r.Method(kRowNSTEP, "1");  // a restart test at every later point
  r.Method(kRowNEND, "4");
  ASSERT_EQ(r.Run(), RunEnd::kPlanned);
  // Points: 0, then each later point restarts and is recorded again.
  EXPECT_EQ(r.Values("fTABL_Sol.rsl", "  ISTEP = "),
            (std::vector<double>{0, 1, 1, 2, 2, 3, 3, 4, 4}));
  EXPECT_EQ(r.host.Entries("extend "),
            (std::vector<std::string>{"extend 0", "extend 1", "extend 2", "extend 3", "extend 4"}));
  EXPECT_EQ(r.host.Entries("message: "),
            (std::vector<std::string>{"message: L101_ISTEP = 1", "message: L101_ISTEP = 2"}));
  EXPECT_EQ(r.MulRows(), 4);
  // BIFC's second call overwrote the restart point's entry with the same value.
  const std::vector<double> qmod = r.Values("fTABL_Sol.rsl", "  QMOD  = ");
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(FormatE(r.state().BFX[k + 1], 6), FormatE(qmod[2 * k], 6));
}

TEST(Restart, ReferenceAtTheRightEndFollowsTheEndWhenTheMeshGrows) {
  // Bratu on 4 intervals: every restart adapts the mesh, which subdivides the
  // long intervals, and the largest end entry of the tangent is u'(1).
  ModelRun r("bratu", 2, 1, 60, 100);
  r.Method(kRowNDEL, "4");
  r.Method(kRowQSTEP, "0.1");
  r.Method(kRowIIND, "6");
  r.Method(kRowIPAR, "4");  // node values only
  r.Method(kRowNSTEP, "2");
  r.Method(kRowDMAX, "0.1");
  r.Method(kRowNEND, "40");
  r.sets.model.Cell(1, 1) = "0";
  r.Problem(kColHV, 3, "0.1");
  r.Graph(kLineQMax, "4");
  r.Graph(kCurveLine[3], "0");
  int grown_with_right_reference = 0;
  int last_n5 = 5;
  r.host.observer = [&](const std::string& event, const RunState& s) {
    if (event != "draw") return;
    if (s.JIND0 != 0) {
      EXPECT_TRUE(s.IIND0 == 1 || s.IIND0 == s.N5) << s.IIND0 << " of " << s.N5;
      if (s.N5 != last_n5 && s.IIND0 == s.N5) ++grown_with_right_reference;
    }
    last_n5 = s.N5;
  };
  ASSERT_EQ(r.Run(), RunEnd::kPlanned);
  EXPECT_GT(grown_with_right_reference, 0);
}

TEST(SolutionAtQSolv, NoneWhenTheLastPointWasAtQSolv) {
  struct Case {
    const char* qsolv;
    int solutions;
  };
  for (const Case& c : {Case{"-1", 0}, Case{"-0.97", 1}, Case{"-0.95", 1}}) {
    SCOPED_TRACE(c.qsolv);
    ModelRun r("drv_fold", 1, 1, 20, 100);
    SetUpFold(r);
    r.Method(kRowIPAR, "2");  // QMOD current: -1, -0.95, -0.89, ...
    r.Method(kRowNEND, "3");
    r.Graph(kLineQSolv, c.qsolv);
    ASSERT_EQ(r.Run(), RunEnd::kPlanned);
    EXPECT_EQ(r.Records("fTABL_Qsl.rsl", "  ISOLV = "), c.solutions);
    EXPECT_EQ(r.Records("fTABL_Bif.rsl", "  IBIF  = "), 0);  // QMOD current: no turn
  }
}

TEST(InitialApproximation, GridAndValuesByInap) {
  struct Case {
    const char* inap;
    std::vector<double> grid;  // the first record's D column
  };
  const std::vector<Case> cases = {
      {"0", {0, 0.25, 0.5, 0.75, 1}},
      {"1", {0, 0.1, 0.5, 0.9, 1}},
      {"2", {0, 0.25, 0.5, 0.75, 1}},
      {"3", {0, 0.0625, 0.25, 0.5625, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inap);
    ModelRun r("drv_fold", 1, 1, 20, 100);
    SetUpFold(r);
    r.Method(kRowINAP, c.inap);
    r.Method(kRowNEND, "1");
    r.Problem(kColHY, 1, "5");  // only INAP = 0 starts from it
    // A text first line, one node's values spread over two lines.
    WriteFile(r.dir() / "start.rsl", " D  Y\n0 1.2\n0.1\n1.1 0.5 0.9\n 0.9 0.95\n1 1\n");
    r.initial_table_path = (r.dir() / "start.rsl").string();
    ASSERT_EQ(r.Run(), RunEnd::kPlanned);
    const std::vector<std::string> rows = NodeRows(r.Table("fTABL_Sol.rsl")).at(0);
    ASSERT_EQ(rows.size(), 6u);  // ITABL = 1 repeats the last node
    for (int k = 0; k < 5; ++k) EXPECT_EQ(rows[k].substr(0, 10), "  " + FormatE(c.grid[k], 3));
    // Every start converges to y = 1 at Q = -1 (INAP = 0 from y = 5).
    for (const std::string& row : rows) EXPECT_EQ(Columns(row)[1], 1.0) << row;
  }
}

TEST(RunErrors, FloatingPointErrorClosesTheTablesWithTheRecordsSoFar) {
  ModelRun r("drv_fold", 1, 1, 20, 100);
  SetUpFold(r);
  r.Problem(kColHV, 1, "0");  // HV[1] = 0: the step control divides by it once y is current
  EXPECT_EQ(r.Run(), RunEnd::kError);
  EXPECT_EQ(
      r.host.Entries("error: "),
      (std::vector<std::string>{
          "error: Invalid floating point operation (HV[1] = 0.00000E+00 in Prob_Param.ish)"}));
  EXPECT_GT(r.Records("fTABL_Sol.rsl", "  ISTEP = "), 1);
  EXPECT_EQ(r.Records("fTABL_Sol.rsl", "  ISTEP = "), r.MulRows() + 1);
}

// The model overflows once QMOD passes -0.8: with its own derivatives and
// with numerical ones the run ends at the first overflow with its own text,
// shown once, and no "jacobn, h<hmin, end" box before it.
TEST(RunErrors, AnOverflowInTheModelIsReportedAsItselfOnce) {
  for (const char* jac : {"0", "1"}) {
    SCOPED_TRACE(std::string("JAC = ") + jac);
    ModelRun r("fp_overflow", 1, 1, 20, 100);
    SetUpFold(r);
    r.Method(kRowJAC, jac);
    EXPECT_EQ(r.Run(), RunEnd::kError);
    // The model's fault names the procedure, where it was called and the point.
    const std::string proc = jac == std::string("0") ? "JACOB" : "LISTJ";
    ASSERT_EQ(r.host.Entries("error: ").size(), 1u);
    const std::string error = r.host.Entries("error: ")[0];
    EXPECT_EQ(error.rfind("error: Floating point overflow (in " + proc + " at x = ", 0), 0u)
        << error;
    EXPECT_NE(error.find(", ISTEP = " + std::to_string(r.state().ISTEP) + ")"), std::string::npos)
        << error;
    EXPECT_TRUE(r.host.Entries("message: ").empty());
    EXPECT_TRUE(r.host.Entries("notice: ").empty());
    // The points before the overflow are recorded, none after it.
    const std::vector<double> q = r.Values("fTABL_Sol.rsl", "  QMOD  = ");
    ASSERT_FALSE(q.empty());
    for (double v : q) EXPECT_LE(v, -0.8);
  }
}

TEST(RunErrors, RefusedParameterAndMissingLibrary) {
  {
    ModelRun r("drv_fold", 1, 1, 20, 100);
    SetUpFold(r);
    r.Method(kRowNDEL, "21");  // above NMAX
    EXPECT_EQ(r.Run(), RunEnd::kError);
    ASSERT_EQ(r.host.Entries("error: ").size(), 1u);
    EXPECT_NE(r.host.Entries("error: ")[0].find("NDEL"), std::string::npos);
    // Refused before it computed: no table was touched.
    EXPECT_FALSE(fs::exists(r.dir() / "fTABL_Sol.rsl"));
  }
  {
    ModelRun r("drv_fold", 1, 1, 20, 100);
    fs::remove(r.dir() / "Special.dll");
    EXPECT_EQ(r.Run(), RunEnd::kNotStarted);
    ASSERT_EQ(r.host.rec.log.size(), 2u);
    EXPECT_EQ(r.host.rec.log[1].rfind(
                  "message: Не загружается DLL: " + (r.dir() / "Special.dll").string() + " (", 0),
              0u)
        << r.host.rec.log[1];
    EXPECT_FALSE(fs::exists(r.dir() / "fTABL_Sol.rsl"));
  }
}

// Bratu: u'' + lambda*exp(u) = 0, u(0) = u(1) = 0. With theta = sqrt(2*lambda) *
// cosh(theta/4), u(0.5) = 2*ln(cosh(theta/4)); below the fold there are two roots.
std::vector<double> BratuMidValues(double lambda) {
  auto f = [&](double th) { return th - std::sqrt(2 * lambda) * std::cosh(th / 4); };
  const double top = 4 * std::asinh(4 / std::sqrt(2 * lambda));  // f is largest there
  auto root = [&](double lo, double hi) {
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      ((f(mid) > 0) == (f(hi) > 0) ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
  };
  double big = top;
  while (f(big) > 0) big *= 2;
  std::vector<double> out;
  for (double th : {root(0, top), root(top, big)}) out.push_back(2 * std::log(std::cosh(th / 4)));
  return out;
}

// u(0.5) from a given-value record's nodes: cubic Hermite in x between the
// nodes around 0.5 with the printed values u = Y(I,1) and slopes u' = Y(I,2).
std::vector<double> MidValuesFromQsl(const std::vector<std::string>& lines) {
  std::vector<double> out;
  for (const std::vector<std::string>& rows : NodeRows(lines)) {
    for (std::size_t k = 1; k < rows.size(); ++k) {
      const std::vector<double> a = Columns(rows[k - 1]), b = Columns(rows[k]);
      if (!(a[0] <= 0.5 && b[0] >= 0.5)) continue;
      const double h = b[0] - a[0], t = (0.5 - a[0]) / h, du = b[1] - a[1];
      out.push_back((1 - t) * a[1] + t * b[1] +
                    t * (1 - t) * ((1 - t) * (h * a[2] - du) + t * (du - h * b[2])));
      break;
    }
  }
  return out;
}

TEST(BratuRun, FoldAndTwoSolutionsMatchTheAnalyticBranches) {
  constexpr double kFold = 3.513830719;
  constexpr double kLambda = 2.0;
  const std::vector<double> analytic = BratuMidValues(kLambda);
  for (const char* numerical : {"0", "1"}) {
    SCOPED_TRACE(std::string("BON = JAC = ") + numerical);
    ModelRun r("bratu", 2, 1, 200, 1000);
    r.Method(kRowNDEL, "100");
    r.Method(kRowQSTEP, "0.1");
    r.Method(kRowIIND, "102");
    r.Method(kRowEXACT, "1e-7");
    r.Method(kRowNEND, "300");
    r.Method(kRowITABL, "10");
    r.Method(kRowBON, numerical);
    r.Method(kRowJAC, numerical);
    r.sets.model.Cell(1, 1) = "0";
    r.Problem(kColHV, 1, "0.1");
    r.Problem(kColHV, 2, "0.1");
    r.Problem(kColHV, 3, "0.1");  // HMOD
    r.Problem(kColHR, 1, "10");   // the upper branch ends at u = 10
    r.Graph(kLineQMax, "4");
    r.Graph(kLineQSolv, "2");
    r.Graph(kCurveLine[3], "0");
    r.Graph(kBFLine[1] + 1, "-10");
    r.Graph(kBFLine[1] + 2, "10");
    r.Graph(kBFLine[2] + 2, "10");
    ASSERT_EQ(r.Run(), RunEnd::kPlanned);
    EXPECT_EQ(r.host.Entries("notice: ").back(), "notice: ireg, abs(H7)<EMIN*H5, end");

    // The fold: the switch-point record; the discrete fold lies about 4e-7
    // below the exact one, the record prints 6 digits.
    std::vector<double> folds = r.Values("fTABL_Bif.rsl", "  QMOD  = ");
    ASSERT_GE(folds.size(), 1u);
    EXPECT_NEAR(folds[0], kFold, 1e-5 * kFold);
    // No recorded point lies beyond it.
    for (double q : r.Values("fTABL_Sol.rsl", "  QMOD  = ")) EXPECT_LE(q, folds[0] + 5e-6);

    // Two solutions at lambda = 2, one on each branch.
    const std::vector<double> mid = MidValuesFromQsl(r.Table("fTABL_Qsl.rsl"));
    ASSERT_EQ(mid.size(), 2u);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(mid[k], analytic[k], 1e-4 * analytic[k]) << k;
  }
}

}  // namespace
}  // namespace bl::test
