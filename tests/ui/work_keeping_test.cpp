// The workbench keeps the user's work: edits in the working window across
// Exit and Work and across a selection that stops early, the previous model
// after a selection that fails, refusals instead of crashes for dimensions
// that cannot be sized, the help window, and the notice window's width.
// Keys go to the focus widget, as a keyboard sends them.
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "ui/grid_table.h"
#include "ui_driver.h"

using namespace bl::uitest;
using bl::ui::StartWindow;
using bl::ui::WorkingWindow;

namespace {

QString FileText(const fs::path& p) {
  QString t = Q(bl::test::ReadFile(p));
  t.replace("\r\n", "\n");
  if (t.endsWith('\n')) t.chop(1);
  return t;
}

// One edit of each kind in the working window: a cell of each table, a
// graph field and the Equations tab's text.
struct Edits {
  static constexpr int kNendRow = 23;
  QString nend = "0", lambda = "1.50000E+00", hv = "2.00000E-02", qsolv = "1.00000E+00";

  void Make(WorkingWindow* w) const {
    ClickTab(w->tabs, WorkingWindow::kMethod);
    QVERIFY(EditCell(w->StringGrid_Meth, kNendRow, 1, nend));
    ClickTab(w->tabs, WorkingWindow::kModelProblem);
    QVERIFY(EditCell(w->StringGrid_Modl, 1, 1, lambda));
    QVERIFY(EditCell(w->StringGrid_Prob, 2, 1, hv));
    ClickTab(w->tabs, WorkingWindow::kCalcDraw);
    TypeInto(w->graph_field[5], qsolv);
  }
  void Check(WorkingWindow* w) const {
    QCOMPARE(w->StringGrid_Meth->Text(kNendRow, 1), nend);
    QCOMPARE(w->StringGrid_Modl->Text(1, 1), lambda);
    QCOMPARE(w->StringGrid_Prob->Text(2, 1), hv);
    QCOMPARE(w->graph_field[5]->text(), qsolv);
  }
};

// The question before the edits are left.
const QString kEditsQuestion =
    "Save: Save changes to Meth_Param.ish, Modl_Param.ish, Prob_Param.ish, Grap_Param.ish?";

// Exit on the Calc & Draw tab, then Work: the working window is back.
void ExitAndWork(Bench& b) {
  QTest::mouseClick(b.work()->tbb_Calc_Exit, Qt::LeftButton);
  QTRY_VERIFY(!b.work()->isVisible());
  QVERIFY(b.start()->tbb_Equa_Work->isEnabled());
  QTest::mouseClick(b.start()->tbb_Equa_Work, Qt::LeftButton);
  QVERIFY(QTest::qWaitForWindowExposed(b.work()));
}

// Run with NEND = 0: the step-limit prompt after the first point shows that
// the run took the edited NEND; cancelling it ends the run.
void RunUsesTheEditedNend(Bench& b) {
  b.answers.log.clear();
  QTest::mouseClick(b.work()->tbb_Calc_Run, Qt::LeftButton);
  QTRY_VERIFY(b.work()->tbb_Calc_Run->isEnabled());
  QCOMPARE(b.answers.log, QStringList{"input:    NBIF = 1000,   NEND = 0 |    Input dNEND: "});
}

// A catalogued model directory holding Bratu's source and the given Dimens.ish.
void AddModel(Bench& b, const char* name, const std::string& dimens) {
  fs::create_directory(b.model(name));
  fs::copy_file(b.model("Bratu") / "Special.dpr", b.model(name) / "Special.dpr");
  bl::test::WriteFile(b.model(name) / "Dimens.ish", dimens);
  const std::string list = bl::test::ReadFile(b.dir.path() / "ModelsList.txt");
  bl::test::WriteFile(b.dir.path() / "ModelsList.txt", list + name + "\r\n");
}

QStringList Fields(StartWindow* s) {
  return {s->ed_NDIM->text(), s->ed_NPAR->text(), s->ed_NMAX->text(), s->ed_NBIF->text()};
}

}  // namespace

class WorkKeepingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QFontMetrics(qApp->font()).inFont('A')) QSKIP("no usable font");
    qApp->setQuitOnLastWindowClosed(false);
  }

  void testExitAndWorkKeepEveryKindOfEdit() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    const Edits edits;
    edits.Make(w);
    ClickTab(w->tabs, WorkingWindow::kEquations);
    QVERIFY(FocusOn(w->Memo_Work) == w->Memo_Work);
    Key(Qt::Key_End, Qt::ControlModifier);
    Keys("// note");
    const QString equations = w->Memo_Work->toPlainText();
    QVERIFY(equations.endsWith("// note"));
    ClickTab(w->tabs, WorkingWindow::kCalcDraw);
    for (int visit = 0; visit < 2; ++visit) {
      ExitAndWork(b);
      edits.Check(w);
      QCOMPARE(w->Memo_Work->toPlainText(), equations);
    }
    RunUsesTheEditedNend(b);
    // The model's files were not touched: only Save writes them.
    QCOMPARE(FileText(b.model("Bratu") / "Meth_Param.ish"),
             FileText(bl::test::SourceDir() / "examples/project/Bratu/Meth_Param.ish"));
  }

  void testSelectionThatStopsEarlyKeepsTheTables() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    fs::remove(b.model("Troesch") / "Special.dpr");
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    const Edits edits;
    edits.Make(w);
    QTest::mouseClick(w->tbb_Calc_Exit, Qt::LeftButton);
    QTRY_VERIFY(!w->isVisible());
    // Leaving the edits asks first; Discard goes on with the selection.
    b.answers.log.clear();
    b.answers.save_answers = {QMessageBox::Discard};
    QVERIFY(b.Select("Troesch"));
    QCOMPARE(b.answers.log,
             (QStringList{kEditsQuestion, "Branchline: File  \"" + Q(b.model("Troesch")) +
                                              "/Special.dpr\"  does not exist"}));
    QTest::mouseClick(b.start()->tbb_Equa_Work, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    edits.Check(w);
  }

  // A selection that ends with an error leaves the previous model current:
  // its name, directory, dimensions, source and tables, with Work and Run
  // working on it.
  void testFailedSelectionLeavesThePreviousModel() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    AddModel(b, "Broken", "-2\r\n1\r\n10\r\n10\r\n");
    b.Start();
    StartWindow* s = b.start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    const Edits edits;
    edits.Make(w);
    QTest::mouseClick(w->tbb_Calc_Exit, Qt::LeftButton);
    QTRY_VERIFY(!w->isVisible());
    const QStringList fields = Fields(s);
    const QString source = s->Memo_Equa->toPlainText();

    b.answers.log.clear();
    ClickTab(s->tabs, 1);
    QVERIFY(PickEntry(s->cb_Equa, "Broken"));
    QTRY_COMPARE(b.answers.log.size(), 2);
    QCOMPARE(b.answers.log[0], kEditsQuestion);
    QCOMPARE(b.answers.log[1], "Error: NDIM = -2 is outside its allowed range 1..30000 in " +
                                   Q(b.model("Broken") / "Dimens.ish"));
    QCOMPARE(s->cb_Equa->currentText(), QString("Bratu"));
    QCOMPARE(s->status->Text(0), QString("Bratu"));
    QCOMPARE(Fields(s), fields);
    QCOMPARE(s->Memo_Equa->toPlainText(), source);
    QCOMPARE(b.wb->model().ModelName, std::string("Bratu"));
    QCOMPARE(b.wb->model().ModelDir, b.model("Bratu").string());
    QCOMPARE(w->status->Text(0), QString("Bratu"));
    QTest::mouseClick(s->tbb_Equa_Work, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    edits.Check(w);
    RunUsesTheEditedNend(b);
    QVERIFY(fs::exists(b.model("Bratu") / "fTABL_Sol.rsl"));
    QVERIFY(!fs::exists(b.model("Broken") / "fTABL_Sol.rsl"));
  }

  // Dimensions that cannot be sized are refused, naming the dimension and
  // its range (or the memory the arrays would need); the program goes on.
  void testDimensionsThatCannotBeSizedAreRefused() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    QVERIFY(b.Select("Bratu"));
    const struct {
      QStringList fields;
      QString error;
    } cases[] = {
        {{"-2", "1", "10", "10"}, "NDIM = -2 is outside its allowed range 1..30000"},
        {{"40000", "1", "10", "10"}, "NDIM = 40000 is outside its allowed range 1..30000"},
        {{"2", "-1", "10", "10"}, "NPAR = -1 is outside its allowed range 0..1000000"},
        {{"2", "1", "1000000000", "10"},
         "NMAX = 1000000000 is outside its allowed range 1..100000000"},
        {{"2", "1", "10", "0"}, "NBIF = 0 is outside its allowed range 1..100000000"},
        {{"30000", "1", "100000", "1000"},
         "NDIM = 30000, NPAR = 1, NMAX = 100000, NBIF = 1000: the run arrays would need "},
    };
    QLineEdit* edits[] = {s->ed_NDIM, s->ed_NPAR, s->ed_NMAX, s->ed_NBIF};
    for (const auto& c : cases) {
      for (int i = 0; i < 4; ++i) TypeInto(edits[i], c.fields[i]);
      b.answers.log.clear();
      QTest::mouseClick(s->tbb_Equa_Work, Qt::LeftButton);
      QTRY_COMPARE(b.answers.log.size(), 1);
      QVERIFY2(b.answers.log[0].startsWith("Error: " + c.error), qPrintable(b.answers.log[0]));
      QVERIFY(!b.work()->isVisible());
    }
    QVERIFY(b.answers.log[0].contains("MiB, more than a quarter of this machine's memory ("));

    // The template refuses them too.
    TypeInto(s->ed_NDIM, "2");
    TypeInto(s->ed_NPAR, "-1");
    b.answers.log.clear();
    TriggerMenuItem(s->tbb_Equa_Read, s->pum_Temp1);
    QTRY_COMPARE(b.answers.log,
                 QStringList{"Error: NPAR = -1 is outside its allowed range 0..1000000"});
    QVERIFY(!s->Panel5_ParName->isVisible());
  }

  // The names table keeps the dimensions it was opened for: a model without
  // parameters picked in between is selected (its model grid has the header
  // row only), and OK writes the template for the dimensions of the table.
  void testNamesTableAfterAModelWithoutParameters() {
    Bench b;
    QVERIFY(b.ok);
    AddModel(b, "NoPar", "2\r\n0\r\n10\r\n10\r\n");
    b.Start();
    StartWindow* s = b.start();
    ClickTab(s->tabs, 1);
    TriggerMenuItem(s->tbb_Equa_Read, s->pum_Temp1);
    QTRY_VERIFY(s->Panel5_ParName->isVisible());
    b.answers.log.clear();
    QVERIFY(PickEntry(s->cb_Equa, "NoPar"));
    QTRY_COMPARE(s->status->Text(0), QString("NoPar"));
    QCOMPARE(b.answers.log, QStringList());
    QCOMPARE(s->ed_NPAR->text(), QString("0"));
    QCOMPARE(b.work()->StringGrid_Modl->rowCount(), 1);
    QTest::mouseClick(s->Button1_OK, Qt::LeftButton);
    QTRY_VERIFY(!s->Panel5_ParName->isVisible());
    QVERIFY(s->Memo_Equa->toPlainText().contains("  SP1, SP2, SP3"));
  }

  void testHelpWindowWithBackAndForward() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    bl::ui::HelpWindow* help = b.wb->help();
    QTest::mouseClick(s->tbb_Main_Help, Qt::LeftButton);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->browser()->source().fragment(), QString("context-4"));
    ClickTab(s->tabs, 1);
    QTest::mouseClick(s->tbb_Equa_Help, Qt::LeftButton);
    QTRY_COMPARE(help->browser()->source().fragment(), QString("context-20"));
    QVERIFY(help->back_action()->isEnabled());
    QVERIFY(!help->forward_action()->isEnabled());
    help->back_action()->trigger();
    QTRY_COMPARE(help->browser()->source().fragment(), QString("context-4"));
    QVERIFY(help->forward_action()->isEnabled());
    help->forward_action()->trigger();
    QTRY_COMPARE(help->browser()->source().fragment(), QString("context-20"));
    // A missing help file is reported in the window; nothing else happens.
    fs::remove(b.dir.path() / "Probl.html");
    TriggerMenuItem(s->tbb_Equa_Help, s->pum_HelpProblem);
    QTRY_VERIFY(help->browser()->toPlainText().contains("is not found"));
    QVERIFY(b.answers.log.isEmpty());
  }

  // The notice window keeps its place and widens to a text that 160 pixels
  // would cut.
  void testNoticeWindowWidensToItsText() {
    ModalAnswerer answers;
    bl::ui::NoticeWindow notice;
    notice.move(100, 120);
    const QString long_text = "iter, abs(H7)<EMIN*H5, end";
    for (const QString& text : {QString(" Solution # 1"), long_text}) {
      notice.ShowNotice(text);
      const QRect r = answers.notice_geometry.last();
      QCOMPARE(r.topLeft(), QPoint(100, 120));
      QCOMPARE(r.height(), 22);
      const int text_width = notice.button()->fontMetrics().horizontalAdvance(text);
      QVERIFY2(text_width < notice.button()->width() - 4, qPrintable(text));
      QCOMPARE(notice.button()->width(), r.width());
    }
    QVERIFY(answers.notice_geometry.first().width() == 160);
    QVERIFY(answers.notice_geometry.last().width() > 160);
    QCOMPARE(answers.log.last(), "notice: " + long_text);
  }
};

QTEST_MAIN(WorkKeepingTest)
#include "work_keeping_test.moc"
