// The Runs tab driven as a user drives it: a run appears in the list with
// its points and special points; Start from here on a point past the fold
// prepares the next Run (the start table where the Run reads it, the Method
// grid showing INAP, NDEL, QMOD, IIND, JIND and DIREC); that Run is kept with
// its start named; a start table of the user's own is not overwritten
// without asking.
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "params/method_params.h"
#include "params/text_file.h"
#include "results/json_text.h"
#include "results/kept_runs.h"
#include "results/run_start.h"
#include "ui/runs_tab.h"
#include "ui/working_controller.h"
#include "ui/working_window.h"
#include "ui_driver.h"

using namespace bl::uitest;
using bl::ui::WorkingWindow;

namespace {

void RunToItsEnd(WorkingWindow* w) {
  ClickTab(w->tabs, WorkingWindow::kCalcDraw);
  QVERIFY(w->tbb_Calc_Run->isEnabled());
  QTest::mouseClick(w->tbb_Calc_Run, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(w->tbb_Calc_Run->isEnabled(), 60000);
}

// Clicks the row whose first cell reads `text`; false when there is none.
bool ClickRow(QTableWidget* t, const QString& text) {
  const QList<QTableWidgetItem*> found = t->findItems(text, Qt::MatchExactly);
  for (QTableWidgetItem* item : found) {
    if (item->column() != 0) continue;
    t->scrollToItem(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
    return t->currentRow() == item->row();
  }
  return false;
}

}  // namespace

class RunsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void testRunsListAndStartFromHere() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    // The run reads fTABL.rsl from the current directory: the project's.
    QVERIFY(QDir::setCurrent(Q(b.dir.path())));
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    bl::ui::RunsTab* r = w->runs;
    RunToItsEnd(w);

    ClickTab(w->tabs, WorkingWindow::kRuns);
    QCOMPARE(r->RunsList->rowCount(), 1);
    QCOMPARE(r->RunsList->item(0, 0)->text(), QString("1"));
    QVERIFY(r->RunsList->item(0, 3)->text().startsWith("planned: "));
    QVERIFY2(r->RunsList->item(0, 4)->text().contains("switch 1: Q = 3.51383"),
             qPrintable(r->RunsList->item(0, 4)->text()));

    // The run's points: every step once, the switch point between the
    // steps it lies between.
    QVERIFY(ClickRow(r->RunsList, "1"));
    const fs::path run1 = bl::RunDir(b.model("Bratu"), 1);
    const std::vector<bl::KeptSpecialPoint> special = bl::ReadKeptSpecialPoints(run1);
    int switch_after = 0;
    for (const auto& p : special)
      if (p.kind == "switch") switch_after = p.step_after;
    QVERIFY(switch_after > 0);
    const auto at = [&](const QString& text) {
      const auto found = r->PointsList->findItems(text, Qt::MatchExactly);
      return found.isEmpty() ? -1 : found[0]->row();
    };
    const int fold_row = at("switch 1");
    QVERIFY(fold_row > 0);
    QCOMPARE(at(QString("step %1").arg(switch_after)), fold_row + 1);
    QCOMPARE(r->PointsList->item(fold_row, 3)->text(), QString("switch 1"));
    QVERIFY(!r->btn_StartFromHere->isEnabled());

    // A point on the upper branch, with Q current and Q increasing.
    const int step = switch_after + 3;
    QVERIFY(ClickRow(r->PointsList, QString("step %1").arg(step)));
    QVERIFY(r->btn_StartFromHere->isEnabled());
    QVERIFY(PickEntry(r->cb_StartPair, "Q"));
    QVERIFY(!r->sp_StartNode->isEnabled());
    QVERIFY(PickEntry(r->cb_StartDirection, "1"));
    b.answers.log.clear();  // the run's notices
    QTest::mouseClick(r->btn_StartFromHere, Qt::LeftButton);
    QVERIFY2(b.answers.log.isEmpty(), qPrintable(b.answers.log.join("\n")));
    const fs::path table = b.dir.path() / "fTABL.rsl";
    QCOMPARE(Q(bl::SplitLines(bl::test::ReadFile(table))[0]),
             QString("Start from run 1, step %1").arg(step));
    QVERIFY(r->lStartNote->text().contains(QString("run 1, step %1").arg(step)));
    // The Method grid shows what the next Run uses.
    const bl::StartPoint p = bl::ReadStartPoint(b.model("Bratu"), 1, {"step", step});
    auto cell = [&](int row) { return w->StringGrid_Meth->Text(row, 1).trimmed(); };
    QCOMPARE(cell(bl::kRowINAP), QString("1"));
    QCOMPARE(cell(bl::kRowNDEL), QString::number(p.N5 - 1));
    QCOMPARE(cell(bl::kRowQMOD).toDouble(), p.QMOD);
    QCOMPARE(cell(bl::kRowIIND), QString::number(p.N5 + 1));
    QCOMPARE(cell(bl::kRowJIND), QString("0"));
    QCOMPARE(cell(bl::kRowDIREC).toDouble(), 1.0);

    // The next Run starts there and is kept with its start.
    RunToItsEnd(w);
    ClickTab(w->tabs, WorkingWindow::kRuns);
    QCOMPARE(r->RunsList->rowCount(), 2);
    QVERIFY2(r->RunsList->item(1, 4)->text().contains(QString("from run 1 step %1").arg(step)),
             qPrintable(r->RunsList->item(1, 4)->text()));
    const bl::JsonValue rec =
        bl::ParseJson(bl::test::ReadFile(bl::RunDir(b.model("Bratu"), 2) / "run.json"), "run.json");
    QCOMPARE(rec["start"]["from"]["number"].Int(), step);
    QCOMPARE(bl::ReadKeptSteps(bl::RunDir(b.model("Bratu"), 2))[0].QMOD, p.QMOD);

    // Run 1's check box draws it beside the live run; unchecked, it is gone.
    QVERIFY(ClickRow(r->RunsList, "1"));
    QCOMPARE(FocusOn(r->RunsList), r->RunsList);
    Key(Qt::Key_Space);
    QCOMPARE(r->RunsList->item(0, 0)->checkState(), Qt::Checked);
    QCOMPARE(b.wb->working_actions().overlaid_runs(), std::vector<int>{1});
    QVERIFY(b.wb->images().shown_multiplicity() != b.wb->images().multiplicity());
    ClickTab(w->tabs, WorkingWindow::kCalcDraw);
    ClickTab(w->tabs, WorkingWindow::kRuns);  // the list is read again, the box stays
    QCOMPARE(r->RunsList->item(0, 0)->checkState(), Qt::Checked);
    QVERIFY(ClickRow(r->RunsList, "1"));
    QCOMPARE(FocusOn(r->RunsList), r->RunsList);
    Key(Qt::Key_Space);
    QVERIFY(b.wb->working_actions().overlaid_runs().empty());

    // A start table of the user's own: asked, and kept on No.
    bl::test::WriteFile(table, "my own start table\r\n");
    QVERIFY(ClickRow(r->RunsList, "2"));
    QVERIFY(ClickRow(r->PointsList, "step 0"));
    b.answers.confirms.push_back(false);
    b.answers.log.clear();
    QTest::mouseClick(r->btn_StartFromHere, Qt::LeftButton);
    QTRY_COMPARE(b.answers.log.size(), 1);
    QVERIFY2(b.answers.log[0].startsWith("Confirm: Overwrite " + Q(table.string())),
             qPrintable(b.answers.log[0]));
    QCOMPARE(Q(bl::test::ReadFile(table)), QString("my own start table\r\n"));
  }
};

QTEST_MAIN(RunsWindowTest)
#include "runs_window_test.moc"
