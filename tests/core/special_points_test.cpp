// The bisection on the step's Hermite interpolant and the search for the
// solution at QSolv and the switch point on a hand-made step.
#include "core/special_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/error.h"
#include "core/driver_test_host.h"
#include "core/run_fixture.h"
#include "results/result_tables.h"
#include "state/run_views.h"

namespace bl::test {
namespace {

TEST(BisectOnStep, SeventeenHalvingsAndTheLastMidpoint) {
  struct Case {
    const char* name;
    double (*f)(double);
    double f_hi;
    double want;  // where the last midpoint must lie, within 2^-17
  };
  const std::vector<Case> cases = {
      {"root inside", [](double t) { return t - 0.3; }, 0.7, 0.3},
      {"decreasing function", [](double t) { return 0.8 - t; }, -0.2, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    const double t = BisectOnStep(
        [&](double x) {
          ++calls;
          return c.f(x);
        },
        c.f_hi);
    EXPECT_EQ(calls, 17);
    EXPECT_LE(std::fabs(t - c.want), std::ldexp(1.0, -17));
  }
  // f_hi = 0 (QMOD equals QSolv at the new point): every midpoint moves lo up,
  // and the last one is 1 - 2^-17.
  int calls = 0;
  EXPECT_EQ(BisectOnStep([&](double x) { return ++calls, x - 2; }, 0.0), 1 - std::ldexp(1.0, -17));
  EXPECT_EQ(calls, 17);
}

TEST(StepCurve, HermiteEndValuesAndSlopes) {
  const StepCurve c{0.25, 2.0, -0.5, 1.5, 0.4};
  EXPECT_EQ(c.Value(0), 0.25);
  EXPECT_EQ(c.Value(1), -0.5);
  EXPECT_EQ(c.Slope(0), 2.0);
  EXPECT_EQ(c.Slope(1), -1.5);  // the end slope is -r1
  // The slope is the derivative of the value with respect to s = Delta*t.
  const double t = 0.3, h = 1e-6;
  EXPECT_NEAR(c.Slope(t), (c.Value(t + h) - c.Value(t - h)) / (2 * h * 0.4), 1e-6);
}

// Boxes that note, at the " Solution # N" notice, how far the tables are.
class NoticeHost : public RecordingHost {
 public:
  NoticeHost(const RunState& s, const fs::path& dir) : s_(s), dir_(dir) {}
  void ShowNotice(const std::string& t, bool placed) override {
    RecordingHost::ShowNotice(t, placed);
    tint_at_notice = s_.TINT;
    bif_lines_at_notice = ReadLines((dir_ / "fTABL_Bif.rsl").string()).size();
  }
  double tint_at_notice = -1;
  std::size_t bif_lines_at_notice = 0;

 private:
  const RunState& s_;
  fs::path dir_;
};

// One step with a node value current (NDIM = 1, N5 = 2, s = V[2][1], Delta = 1):
// QMOD goes from 0 (slope 1) to -0.5 (slope -1), so it turns back inside the
// step and passes QSolv = -0.25 after the turn.
void MakeTurningStep(RunState& s) {
  AllocateRunArrays(s, 1, 1, 4, 10);
  s.NDEL = 1;
  s.N5 = 2;
  s.IIND = 2;
  s.JIND = 1;
  s.ITABL = 1;
  s.CurveComponent[1] = 1;
  s.D[1] = 0;
  s.D[2] = 1;
  LastPointRow(s, 1)[1] = 0.5;  // last accepted point, nodes 1 and 2
  LastPointRow(s, 2)[1] = 1.0;
  LastTangentRow(s, 1)[1] = 0.5;
  LastTangentRow(s, 2)[1] = 1.0;
  s.V[1][1] = 1.0;  // new point: V[2][1] moved by Delta = 1
  s.V[2][1] = 2.0;
  TangentRow(s, 1)[1] = -0.5;  // final pass's tangent (negative slopes)
  TangentRow(s, 2)[1] = -1.0;
  s.QMODP = 0;
  s.DQP = 1;
  s.QMOD = -0.5;
  QmodTangent(s) = 1;  // r1: dQMOD/ds = -1 at the new point
  s.QSolv = -0.25;
}

double RootOf(double (*f)(double), double lo, double hi) {
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    ((f(mid) > 0) == (f(hi) > 0) ? hi : lo) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(FindSpecialPoints, SolutionAtQSolvBeforeTheSwitchPoint) {
  TempDir dir;
  RunState s;
  MakeTurningStep(s);
  ResultTables tables;
  tables.Open("turn", dir.str());
  NoticeHost boxes(s, dir.path());
  DriverTestHost display;
  RunHost host{boxes, display};
  FindSpecialPoints(s, tables, host);
  tables.Close();

  EXPECT_EQ(s.DS, 1.0);
  EXPECT_EQ(s.ISOLV, 1);
  EXPECT_EQ(s.IBIF, 1);
  EXPECT_EQ(boxes.log, (std::vector<std::string>{"notice:  Solution # 1"}));
  EXPECT_EQ(boxes.notice_placed, (std::vector<bool>{true}));
  EXPECT_EQ(boxes.bif_lines_at_notice, static_cast<std::size_t>(kHeaderLines));

  // With Delta = 1: Qh(t) = t^3 - 2.5 t^2 + t and Qh'(t) = 3 t^2 - 5 t + 1.
  const double t_solv = RootOf([](double t) { return t * t * t - 2.5 * t * t + t + 0.25; }, 0.5, 1);
  const double t_turn = (5 - std::sqrt(13.0)) / 6;
  EXPECT_LE(std::fabs(boxes.tint_at_notice - t_solv), std::ldexp(1.0, -17));
  EXPECT_LE(std::fabs(s.TINT - t_turn), std::ldexp(1.0, -17));

  // The interpolated solution at the turn is in PreviousPointRow(1..N5); both
  // records print it.
  const double q_turn = t_turn * t_turn * t_turn - 2.5 * t_turn * t_turn + t_turn;
  EXPECT_NEAR(s.QMODPP, q_turn, 1e-5);
  const std::vector<std::string> bif = ReadLines((dir.path() / "fTABL_Bif.rsl").string());
  const std::vector<std::string> qsl = ReadLines((dir.path() / "fTABL_Qsl.rsl").string());
  EXPECT_EQ(std::count(bif.begin(), bif.end(), "  IBIF  = 1"), 1);
  EXPECT_EQ(std::count(qsl.begin(), qsl.end(), "  ISOLV = 1"), 1);
  EXPECT_EQ(std::count(qsl.begin(), qsl.end(), "  QMOD  = " + FormatE(-0.25, 6)), 1);
  // Node 2 carries the current parameter: 1 + Delta*t.
  EXPECT_NEAR(PreviousPointRow(s, 2)[1], 1.0 + s.TINT, 1e-12);
}

TEST(FindSpecialPoints, NothingWhenQmodIsCurrentAndQSolvWasTheLastPoint) {
  TempDir dir;
  RunState s;
  MakeTurningStep(s);
  s.IIND = 3;  // QMOD current: m0 = 1, r1 = -1
  s.JIND = 0;
  s.DQP = 1;
  QmodTangent(s) = -1;
  s.QMODP = -0.25;  // the last accepted point was at QSolv
  s.QMOD = 0.5;
  ResultTables tables;
  tables.Open("plain", dir.str());
  DriverTestHost host;
  FindSpecialPoints(s, tables, host.run);
  tables.Close();
  EXPECT_EQ(s.DS, 0.75);
  EXPECT_EQ(s.ISOLV, 0);
  EXPECT_EQ(s.IBIF, 0);
  EXPECT_TRUE(host.rec.log.empty());
}

TEST(FindSpecialPoints, ZeroStepInASwitchPointSearchIsAnError) {
  TempDir dir;
  RunState s;
  MakeTurningStep(s);
  s.V[2][1] = LastPointRow(s, 2)[1];  // Delta = 0
  s.QSolv = 5;                        // not passed
  ResultTables tables;
  tables.Open("zero", dir.str());
  DriverTestHost host;
  EXPECT_THROW(FindSpecialPoints(s, tables, host.run), Error);
  tables.Close();
}

}  // namespace
}  // namespace bl::test
