// A model that goes wrong during a Run ends only the run: the working window
// stays, reports the fault with the procedure it happened in, keeps the
// user's edits, and the tables hold the records written up to the fault.
// A run that does not end is stopped with Esc or the Stop button, and the
// window serves the user while a slow run goes. The model is a Bratu model
// whose JACOB fails on purpose (tests/fixtures/models/faulty.dpr): SPar[2]
// chooses the fault, SPar[3] how many JACOB calls go right before it,
// SPar[4] how slow each call is.
#include <QApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "params/method_params.h"
#include "ui/grid_table.h"
#include "ui/notice_window.h"
#include "ui_driver.h"

using namespace bl::uitest;
using bl::ui::WorkingWindow;

// Calls a checking helper and returns from the caller when it failed.
#define CHECKED(call)                       \
  do {                                      \
    call;                                   \
    if (QTest::currentTestFailed()) return; \
  } while (false)

namespace {

// The rows of the Model parameters table that choose the fault.
constexpr int kFaultRow = 2, kAfterRow = 3, kRoundsRow = 4;
// A method parameter edited before the runs: EMIN, its value written anew.
const QString kEmin = "1.0E-5";

// The faulty model beside Bratu in the project: Bratu's method, problem and
// graph parameters, four model parameters (the fault after 3000 JACOB calls).
void AddFaultyModel(Bench& b) {
  const fs::path dir = b.model("Faulty");
  fs::create_directory(dir);
  for (const char* f : {"Meth_Param.ish", "Prob_Param.ish", "Grap_Param.ish"})
    fs::copy_file(b.model("Bratu") / f, dir / f);
  bl::test::WriteFile(dir / "Dimens.ish", "2\r\n4\r\n200\r\n1000\r\n");
  bl::test::WriteFile(dir / "Modl_Param.ish",
                      "0.00000E+00\r\n0.00000E+00\r\n3.00000E+03\r\n0.00000E+00\r\n");
  bl::test::WriteFile(dir / "Special.dpr", bl::test::FixtureModel("faulty"));
  bl::test::InstallFixtureModel("faulty", dir);
  const std::string list = bl::test::ReadFile(b.dir.path() / "ModelsList.txt");
  bl::test::WriteFile(b.dir.path() / "ModelsList.txt", list + "Faulty\r\n");
}

// The workbench on a project with the faulty model, its working window open.
void OpenFaulty(Bench& b) {
  QVERIFY(b.ok);
  CHECKED(AddFaultyModel(b));
  b.Start();
  QVERIFY(b.Open("Faulty"));
}

// A table without its first line (the date of the run).
QString WithoutDateLine(const fs::path& p) {
  const QString t = Q(bl::test::ReadFile(p));
  return t.mid(t.indexOf('\n') + 1);
}

QString GoldenBratuSolutions() {
  return Q(bl::test::ReadFile(bl::test::SourceDir() / "tests/golden/Bratu/fTABL_Sol.rsl"));
}

// The Faulty model's solution table holds exactly the records of steps
// 0..step: those of a complete Bratu run, cut before step + 1.
void CheckSolutionsUpTo(Bench& b, int step) {
  QString got = WithoutDateLine(b.model("Faulty") / "fTABL_Sol.rsl");
  got.replace(" --- Faulty --- ", " --- Bratu --- ");
  const QString golden = GoldenBratuSolutions();
  // The blank line that opens the record of step + 1.
  const qsizetype next = golden.indexOf(QString("\r\n  ISTEP = %1\r\n").arg(step + 1));
  QVERIFY2(next > 0, qPrintable(QString("step %1").arg(step)));
  QVERIFY2(got == golden.left(next), qPrintable(QString("records up to step %1").arg(step)));
}

// The point named in a report "... after the point ISTEP = N; the tables
// hold ...", or -1.
int StepIn(const QString& report) {
  static const QRegularExpression re(
      "after the point ISTEP = (\\d+); the tables hold the records written up to then\\.");
  const auto m = re.match(report);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// After a run's end: the window is shown and ready for the next Run.
void CheckReadyForARun(Bench& b) {
  WorkingWindow* w = b.work();
  QVERIFY(w->isVisible());
  QVERIFY(!b.wb->running());
  QVERIFY(w->tbb_Calc_Run->isEnabled());
  QVERIFY(!w->tbb_Calc_Stop->isEnabled());
}

// Sets one model parameter in the Model parameters table, as a user does.
void SetModelParameter(WorkingWindow* w, int row, const QString& value) {
  ClickTab(w->tabs, WorkingWindow::kModelProblem);
  QVERIFY(EditCell(w->StringGrid_Modl, row, 1, value));
  ClickTab(w->tabs, WorkingWindow::kCalcDraw);
}

// Bratu after a fault or a stop: picked, Work, Run; it ends as planned and
// writes the tables of a complete run.
void CheckBratuRunsAsPlanned(Bench& b) {
  QVERIFY(b.Open("Bratu"));
  b.answers.log.clear();
  CHECKED(RunToItsEnd(b));
  QVERIFY2(b.answers.Entries("Error").isEmpty(), qPrintable(b.answers.log.join('\n')));
  QVERIFY(b.answers.log.contains("notice:  Solution # 1"));
  QCOMPARE(WithoutDateLine(b.model("Bratu") / "fTABL_Sol.rsl"), GoldenBratuSolutions());
  CHECKED(CheckReadyForARun(b));
}

// Starts a Faulty run that does not end by itself (SPar[2] = fault) and waits
// until it has recorded a step.
void StartRunThatGoesOn(Bench& b, const QString& fault, const QString& after,
                        const QString& rounds) {
  WorkingWindow* w = b.work();
  CHECKED(SetModelParameter(w, kFaultRow, fault));
  CHECKED(SetModelParameter(w, kAfterRow, after));
  CHECKED(SetModelParameter(w, kRoundsRow, rounds));
  b.answers.log.clear();
  QTest::mouseClick(w->tbb_Calc_Run, Qt::LeftButton);
  QVERIFY(b.wb->running());
  QTRY_VERIFY_WITH_TIMEOUT(w->lStepN->text().toInt() > 0, 30000);
  QVERIFY(!w->tbb_Calc_Run->isEnabled());
  QVERIFY(w->tbb_Calc_Stop->isEnabled());
}

// The run was stopped: the stop notice names the last recorded step, the
// tables hold the records up to it, the window is ready for the next Run.
void CheckStopped(Bench& b) {
  QTRY_VERIFY_WITH_TIMEOUT(!b.wb->running(), 5000);
  QTRY_VERIFY(!QApplication::activeModalWidget());
  const QStringList notices = b.answers.Entries("notice: The run was stopped");
  QCOMPARE(notices.size(), 1);
  const int step = StepIn(notices[0]);
  QVERIFY2(step >= 0, qPrintable(notices[0]));
  CHECKED(CheckSolutionsUpTo(b, step));
  CHECKED(CheckReadyForARun(b));
}

}  // namespace

class RunFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QFontMetrics(qApp->font()).inFont('A')) QSKIP("no usable font");
    qApp->setQuitOnLastWindowClosed(false);
  }

  // Each kind of fault: reported with its signal or exit code and the
  // procedure, the window and its edits stay, the tables hold the records up
  // to the step the report names; then Bratu runs as planned.
  void testModelFaultEndsOnlyTheRun() {
    Bench b({"Bratu"});
    CHECKED(OpenFaulty(b));
    WorkingWindow* w = b.work();
    QVERIFY(FocusOn(b.start()->Memo_Equa) == b.start()->Memo_Equa);
    Key(Qt::Key_End, Qt::ControlModifier);
    Keys("// kept");
    const QString source = b.start()->Memo_Equa->toPlainText();
    ClickTab(w->tabs, WorkingWindow::kMethod);
    QVERIFY(EditCell(w->StringGrid_Meth, bl::kRowEMIN, 1, kEmin));

    const struct {
      QString fault;
      QString report;
    } cases[] = {
        {"1.00000E+00", "SIGSEGV: access to memory that does not exist"},
        {"2.00000E+00", "SIGFPE: integer division by zero"},
        {"3.00000E+00",
         "The model ended the run's process with exit code 217 (run-time error "
         "217: an exception that nobody handled)"},
        {"4.00000E+00", "The model ended the run's process with exit code 3 (Halt)"},
    };
    for (const auto& c : cases) {
      CHECKED(SetModelParameter(w, kFaultRow, c.fault));
      fs::remove(b.model("Faulty") / "fTABL_Sol.rsl");
      b.answers.log.clear();
      CHECKED(RunToItsEnd(b));
      const QStringList errors = b.answers.Entries("Error: ");
      QCOMPARE(errors.size(), 1);
      const QString report = errors[0].section("\n\n", 0, 0);
      QVERIFY2(
          report.startsWith("Error: " + c.report) && report.contains(" in JACOB. The run ended"),
          qPrintable(errors[0]));
      const int step = StepIn(report);
      QVERIFY2(step > 0, qPrintable(report));
      CHECKED(CheckSolutionsUpTo(b, step));
      CHECKED(CheckReadyForARun(b));
      QCOMPARE(w->StringGrid_Modl->Text(kFaultRow, 1), c.fault);
      QCOMPARE(w->StringGrid_Meth->Text(bl::kRowEMIN, 1), kEmin);
      QCOMPARE(b.start()->Memo_Equa->toPlainText(), source);
    }
    CHECKED(CheckBratuRunsAsPlanned(b));
  }

  // A model caught in an endless loop: Esc stops the run within a few
  // seconds; the window is ready, and Bratu runs as planned after it.
  void testEscapeStopsAnEndlessRun() {
    Bench b({"Bratu"});
    CHECKED(OpenFaulty(b));
    WorkingWindow* w = b.work();
    CHECKED(StartRunThatGoesOn(b, "5.00000E+00", "3.00000E+03", "0.00000E+00"));
    QTest::qWait(300);  // well inside the loop
    QVERIFY(b.wb->running());
    QVERIFY(FocusOn(w->graph_field[5]) == w->graph_field[5]);
    Key(Qt::Key_Escape);
    CHECKED(CheckStopped(b));
    // The stop notice, wider than the room right of its place, is wrapped
    // to end inside the working window.
    QVERIFY(!b.answers.notice_geometry.isEmpty());
    const QRect notice = b.answers.notice_geometry.last();
    QVERIFY2(notice.right() <= w->frameGeometry().right(),
             qPrintable(QString("notice %1..%2, window ..%3")
                            .arg(notice.left())
                            .arg(notice.right())
                            .arg(w->frameGeometry().right())));
    QVERIFY(notice.height() > bl::ui::NoticeWindow::kHeight);
    CHECKED(CheckBratuRunsAsPlanned(b));
  }

  // A slow run: the window serves a tab switch and an edit while it goes;
  // Run is disabled meanwhile; the Stop button stops it.
  void testWindowServesTheUserWhileASlowRunGoes() {
    Bench b({"Bratu"});
    CHECKED(OpenFaulty(b));
    WorkingWindow* w = b.work();
    CHECKED(StartRunThatGoesOn(b, "6.00000E+00", "0.00000E+00", "3.00000E+05"));
    ClickTab(w->tabs, WorkingWindow::kModelProblem);
    QCOMPARE(w->tabs->currentIndex(), int(WorkingWindow::kModelProblem));
    QVERIFY(b.wb->running());
    QVERIFY(EditCell(w->StringGrid_Modl, 1, 1, "1.50000E+00"));
    QVERIFY(b.wb->running());
    ClickTab(w->tabs, WorkingWindow::kCalcDraw);
    QVERIFY(!w->tbb_Calc_Run->isEnabled());
    QTest::mouseClick(w->tbb_Calc_Stop, Qt::LeftButton);
    CHECKED(CheckStopped(b));
    QCOMPARE(w->StringGrid_Modl->Text(1, 1), QString("1.50000E+00"));
  }

  // Exit only hides the working window: the run goes on, and Work shows the
  // window again without a question. The question before the program ends
  // holds the run while it is open: nothing of the run is shown and the
  // tables do not grow; No lets the run go on, Yes stops it and the program
  // ends. Del asks the same and holds the run too.
  void testAQuestionHoldsTheRunAndExitOnlyHidesTheWindow() {
    Bench b({"Bratu"});
    CHECKED(OpenFaulty(b));
    WorkingWindow* w = b.work();
    CHECKED(StartRunThatGoesOn(b, "6.00000E+00", "0.00000E+00", "2.00000E+04"));
    b.answers.log.clear();
    QTest::mouseClick(w->tbb_Calc_Exit, Qt::LeftButton);
    QTRY_VERIFY(!w->isVisible());
    QVERIFY(b.wb->running());
    QTest::mouseClick(b.start()->tbb_Equa_Work, Qt::LeftButton);
    QTRY_VERIFY(w->isVisible());
    QVERIFY(b.wb->running());
    QVERIFY2(b.answers.log.isEmpty(), qPrintable(b.answers.log.join('\n')));

    // What the run has shown and written while a question is open: what the
    // window shows when the question opens and when it is answered a second
    // later; the tables a moment after it opened (the pause reaches the
    // run's process through its runner) and when it is answered.
    const fs::path solutions = b.model("Faulty") / "fTABL_Sol.rsl";
    QStringList seen;
    b.answers.question_delay_ms = 1000;
    b.answers.on_question = [&](bool answering) {
      const QString step = w->lStepN->text();
      if (answering) {
        seen << step + " " + QString::number(fs::file_size(solutions));
        return;
      }
      QTimer::singleShot(200, [&seen, step, &solutions] {
        seen << step + " " + QString::number(fs::file_size(solutions));
      });
    };
    const std::pair<QToolButton*, const char*> askers[] = {
        {b.start()->tbb_Equa_Exit, "the program's end"}, {b.start()->tbb_Equa_Del, "Del"}};
    ClickTab(b.start()->tabs, 1);
    for (const auto& [button, what] : askers) {
      qInfo("asked by %s", what);
      seen.clear();
      b.answers.log.clear();
      b.answers.confirms = {false};
      QTest::mouseClick(button, Qt::LeftButton);
      QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 5000);
      QCOMPARE(b.answers.Entries("Confirm: "), QStringList{"Confirm: A run is going. Stop it?"});
      QCOMPARE(seen[1], seen[0]);
      QVERIFY(b.wb->running());
      QVERIFY(b.start()->isVisible());
      QTRY_VERIFY_WITH_TIMEOUT(w->lStepN->text().toInt() > seen[1].section(' ', 0, 0).toInt() + 1,
                               20000);
    }

    b.answers.question_delay_ms = 0;
    b.answers.on_question = nullptr;
    b.answers.confirms = {true};
    QTest::mouseClick(b.start()->tbb_Equa_Exit, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!b.wb->running(), 10000);
    QTRY_COMPARE(b.answers.Entries("notice: The run was stopped after the point ISTEP = ").size(),
                 1);
    QTRY_VERIFY(!b.start()->isVisible());
  }
};

QTEST_MAIN(RunFaultsTest)
#include "run_faults_window_test.moc"
