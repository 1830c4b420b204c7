// The runs of one model share what a single program would share: a second
// Run with INAP outside 0..3 starts from the solution the first one left, and
// the model's own variables live on from run to run (the runs go in one kept
// process). After a fault ended that process, the next Run says once that
// the model was loaded afresh.
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <memory>

#include "core/run_command.h"
#include "model/model_library.h"
#include "params/method_params.h"
#include "params/parameter_sets.h"
#include "params/text_file.h"
#include "state/run_state.h"
#include "support/test_support.h"
#include "ui/grid_table.h"
#include "ui_driver.h"

using namespace bl::uitest;
using bl::ui::WorkingWindow;

#define CHECKED(call)                       \
  do {                                      \
    call;                                   \
    if (QTest::currentTestFailed()) return; \
  } while (false)

namespace {

// A table without its first line (the date of the run).
QString WithoutDateLine(const fs::path& p) {
  const QString t = Q(bl::test::ReadFile(p));
  return t.mid(t.indexOf('\n') + 1);
}

void SetMethodRow(WorkingWindow* w, int row, const QString& value) {
  ClickTab(w->tabs, WorkingWindow::kMethod);
  QVERIFY(EditCell(w->StringGrid_Meth, row, 1, value));
  ClickTab(w->tabs, WorkingWindow::kCalcDraw);
}

// The BF2 column of a multiplicity table's rows.
QList<double> Bf2Column(const fs::path& table) {
  QList<double> out;
  for (const std::string& line : bl::ReadLines(table.string())) {
    const QStringList cols = Q(line).split(' ', Qt::SkipEmptyParts);
    bool number = false;
    if (cols.size() == 4) cols[0].toInt(&number);
    if (number) out << cols[3].toDouble();
  }
  return out;
}

// The two runs in this process on one run state and one loaded library, as
// a single program makes them: the model directory's parameters with NEND =
// 38, then INAP = 4 with QMOD = 1. Returns the second run's solution table.
QString TwoRunsInOneProcess(const fs::path& model) {
  const fs::path dir = model.parent_path() / "reference" / model.filename();
  fs::create_directories(dir);
  for (const auto& f : fs::directory_iterator(model))
    if (f.path().extension() == ".ish" || f.path().filename() == "Special.dll")
      fs::copy_file(f.path(), dir / f.path().filename());
  const std::vector<std::string> dims = bl::ReadLines((dir / "Dimens.ish").string());
  auto s = std::make_unique<bl::RunState>();
  bl::AllocateRunArrays(*s, std::stoi(dims[0]), std::stoi(dims[1]), std::stoi(dims[2]),
                        std::stoi(dims[3]));
  bl::ParameterSets sets;
  bl::LoadParameterSets(sets, dir.string(), s->NDIM, s->NPAR,
                        std::vector<std::string>(s->NPAR + 1));
  bl::ModelLibrary lib;
  bl::test::RecordingHost boxes;
  struct : bl::RunDisplay {
    void ClearMultiplicityDiagram() override {}
    void DrawComponentDiagram(const bl::RunState&) override {}
    void ExtendMultiplicityDiagram(const bl::RunState&) override {}
    void UpdateRunReadouts(const bl::RunState&) override {}
  } display;
  sets.method.Cell(1, bl::kRowNEND) = "38";
  bl::RunInputs in;
  in.model_name = dir.filename().string();
  in.model_dir = dir.string();
  in.sets = &sets;
  in.initial_table_path = (dir / "fTABL.rsl").string();  // none
  in.keep_loaded_library = true;
  bl::RunCommand(*s, lib, boxes, display, in);
  sets.method.Cell(1, bl::kRowINAP) = "4";
  sets.method.Cell(1, bl::kRowQMOD) = "1";
  bl::RunCommand(*s, lib, boxes, display, in);
  return WithoutDateLine(dir / "fTABL_Sol.rsl");
}

}  // namespace

class RunContinuityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QFontMetrics(qApp->font()).inFont('A')) QSKIP("no usable font");
    qApp->setQuitOnLastWindowClosed(false);
  }

  // Bratu up to NEND = 38 (past the fold), then INAP = 4, QMOD = 1 and Run
  // again: the second run starts from the solution the first one ended with,
  // exactly as two runs in one program, not from zeros.
  void testASecondRunStartsFromTheSolutionTheFirstLeft() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    CHECKED(SetMethodRow(w, bl::kRowNEND, "38"));
    CHECKED(RunToItsEnd(b));
    const fs::path solutions = b.model("Bratu") / "fTABL_Sol.rsl";
    const QString first = WithoutDateLine(solutions);
    CHECKED(SetMethodRow(w, bl::kRowINAP, "4"));
    CHECKED(SetMethodRow(w, bl::kRowQMOD, "1"));
    CHECKED(RunToItsEnd(b));
    const QString second = WithoutDateLine(solutions);
    QCOMPARE(second, TwoRunsInOneProcess(b.model("Bratu")));
    CHECKED(SetMethodRow(w, bl::kRowINAP, "0"));
    CHECKED(RunToItsEnd(b));
    const QString from_zeros = WithoutDateLine(solutions);
    // The first records differ: the start came from the last solution.
    QVERIFY(second.section("  ISTEP = 1", 0, 0) != from_zeros.section("  ISTEP = 1", 0, 0));
    QVERIFY(second != first);
  }

  // A model's own variable counts the runs: the second run's multiplicity
  // table shows 2 where the first showed 1. After a fault ended the runs'
  // process, the next Run says once that the model was loaded afresh, and
  // its count starts again.
  void testTheModelsOwnVariablesLiveOnUntilAFault() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    const fs::path dir = b.model("Counting");
    fs::create_directory(dir);
    for (const char* f :
         {"Meth_Param.ish", "Modl_Param.ish", "Prob_Param.ish", "Grap_Param.ish", "Dimens.ish"})
      fs::copy_file(b.model("Bratu") / f, dir / f);
    bl::test::WriteFile(dir / "Special.dpr", bl::test::FixtureModel("counting"));
    bl::test::InstallFixtureModel("counting", dir);
    bl::test::WriteFile(b.dir.path() / "ModelsList.txt",
                        bl::test::ReadFile(b.dir.path() / "ModelsList.txt") + "Counting\r\n");
    b.Start();
    QVERIFY(b.Open("Counting"));
    const fs::path mul = dir / "fTABL_Mul.rsl";
    for (double runs : {1.0, 2.0, 3.0}) {
      b.answers.log.clear();
      CHECKED(RunToItsEnd(b));
      const QList<double> bf2 = Bf2Column(mul);
      QVERIFY(bf2.size() > 5);
      for (double v : bf2) QCOMPARE(v, runs);
      QVERIFY(b.answers.Entries("notice: The model was loaded afresh").isEmpty());
    }
    // A fault in RENAM ends the runs' process.
    WorkingWindow* w = b.work();
    ClickTab(w->tabs, WorkingWindow::kModelProblem);
    QVERIFY(EditCell(w->StringGrid_Modl, 1, 1, "-1"));
    CHECKED(RunToItsEnd(b));
    QCOMPARE(b.answers.Entries("Error: SIGFPE: integer division by zero in RENAM").size(), 1);
    QVERIFY(EditCell(w->StringGrid_Modl, 1, 1, "0"));
    ClickTab(w->tabs, WorkingWindow::kCalcDraw);
    b.answers.log.clear();
    CHECKED(RunToItsEnd(b));
    QCOMPARE(b.answers.Entries("notice: The model was loaded afresh").size(), 1);
    QVERIFY(!Bf2Column(mul).isEmpty());
    for (double v : Bf2Column(mul)) QCOMPARE(v, 1.0);
    b.answers.log.clear();
    CHECKED(RunToItsEnd(b));
    QVERIFY(b.answers.Entries("notice: The model was loaded afresh").isEmpty());
    for (double v : Bf2Column(mul)) QCOMPARE(v, 2.0);
  }
};

QTEST_MAIN(RunContinuityTest)
#include "run_continuity_test.moc"
