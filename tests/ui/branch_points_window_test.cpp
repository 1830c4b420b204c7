// Branch points in the working window, driven as a user drives it: the
// pendulum u'' + lambda sin u = 0 from u = 0 (the test model bp_sin) passes
// three branch points on its way to QMax; each is noticed and listed under
// the multiplicity diagram.
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <string>

#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/number_text.h"
#include "params/problem_params.h"
#include "params/text_file.h"
#include "results/draw/diagram_images.h"
#include "state/run_state.h"
#include "support/test_support.h"
#include "ui/working_window.h"
#include "ui_driver.h"

using namespace bl::uitest;
using bl::ui::WorkingWindow;

namespace {

QStringList ListItems(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

// The pendulum as model "Pendulum" of the project: its library, dimensions
// and parameter files (uniform NDEL = 100, QMOD current from 1, steps of at
// most 2 up to QMax = 100), listed in the catalogue.
void AddPendulum(const fs::path& project) {
  const fs::path dir = project / "Pendulum";
  bl::test::InstallFixtureModel("bp_sin", dir);
  bl::test::WriteFile(dir / "Special.dpr", bl::test::FixtureModel("bp_sin"));
  bl::test::WriteFile(dir / "Dimens.ish", "2\r\n1\r\n200\r\n1000\r\n");
  bl::StringGrid method;
  bl::SetupMethodGrid(method);
  bl::ReadMethodParams(method, "Dflt");
  const std::pair<int, const char*> cells[] = {{bl::kRowNDEL, "100"},     {bl::kRowQMOD, "1"},
                                               {bl::kRowQSTEP, "1"},      {bl::kRowIIND, "102"},
                                               {bl::kRowJIND, "0"},       {bl::kRowEXACT, "1e-8"},
                                               {bl::kRowNSTEP, "100000"}, {bl::kRowNEND, "900"}};
  for (const auto& [row, text] : cells) method.Cell(1, row) = text;
  bl::WriteMethodParams(method, (dir / "Meth_Param.ish").string());
  bl::StringGrid model;
  bl::SetupModelGrid(model, 1, {"", "Lambda"});
  bl::ReadModelParams(model, 1, "Dflt");
  model.Cell(1, 1) = "1";
  bl::WriteModelParams(model, 1, (dir / "Modl_Param.ish").string());
  bl::StringGrid problem;
  bl::SetupProblemGrid(problem, 2);
  bl::ReadProblemParams(problem, 2, "Dflt");
  problem.Cell(bl::kColHV, 2) = "0.1";
  problem.Cell(bl::kColHV, 3) = "0.1";
  problem.Cell(bl::kColHV, 4) = "1";  // HMOD
  bl::WriteProblemParams(problem, 2, (dir / "Prob_Param.ish").string());
  bl::GraphFields graph;
  bl::ReadGraphParams(graph, "Dflt");
  graph.line[bl::kLineQMin] = "0";
  graph.line[bl::kLineQMax] = "100";
  graph.line[bl::kLineQSolv] = "12";
  graph.line[bl::kCurveLine[3]] = "0";
  bl::WriteGraphParams(graph, (dir / "Grap_Param.ish").string());
  const std::string list = bl::test::ReadFile(project / "ModelsList.txt");
  bl::test::WriteFile(project / "ModelsList.txt", list + "Pendulum\r\n");
}

}  // namespace

class BranchPointsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void testARunNoticesAndListsItsBranchPoints() {
    Bench b;
    QVERIFY(b.ok);
    AddPendulum(b.dir.path());
    b.Start();
    WorkingWindow* w = b.Open("Pendulum");
    QVERIFY(w);
    ClickTab(w->tabs, WorkingWindow::kCalcDraw);
    QVERIFY(w->tbb_Calc_Run->isEnabled());
    QTest::mouseClick(w->tbb_Calc_Run, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        !b.answers.Entries("notice: Qmod").isEmpty() && w->tbb_Calc_Run->isEnabled(), 60000);
    QCOMPARE(b.answers.Entries("notice: "),
             QStringList({"notice:  Branch point # 1", "notice:  Solution # 1",
                          "notice:  Branch point # 2", "notice:  Branch point # 3",
                          "notice: Qmod < Qmin or Qmod > Qmax"}));
    const QStringList listed = ListItems(w->SpecialPoints);
    for (const char* entry :
         {"branch 1: Q = 9.8696", "branch 2: Q = 39.4784", "branch 3: Q = 88.8264"})
      QVERIFY2(listed.contains(entry), qPrintable(listed.join(" | ")));
    // Each is marked by a ring on the paths (BF1 = u'(0) and BF2 = max |u|
    // are both 0 here, one level line; BF2's ring is drawn last): the ring's
    // top lies four pixels above the line, where there is nothing else; half
    // way between two branch points there is no ring.
    const bl::RunState& s = b.wb->run_state();
    const QImage& picture = b.wb->images().multiplicity();
    const QRgb bf2 = bl::diagram_colors::kBF2.rgb();
    auto ring_top = [&](double q) {
      const int x = static_cast<int>(std::lround((q - s.QMin) * s.QScale));
      const int y = static_cast<int>(std::lround((0 - s.BFMax[1]) * s.BFScale[1]));
      int found = 0;
      for (int dy = -5; dy <= -3; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          if (picture.rect().contains(x + dx, y + dy) && picture.pixel(x + dx, y + dy) == bf2)
            ++found;
      return found;
    };
    for (double q : {9.8696, 39.4784, 88.8264})
      QVERIFY2(ring_top(q) > 0, qPrintable(QString::number(q)));
    QCOMPARE(ring_top(25.0), 0);
  }

  // Right-click on branch 1 in the list, "Switch branch" from its menu: the
  // first mode from one standard step along the second tangent, the method
  // table showing the start.
  void testSwitchBranchFromTheListStartsTheCrossingBranch() {
    Bench b;
    QVERIFY(b.ok);
    AddPendulum(b.dir.path());
    b.Start();
    WorkingWindow* w = b.Open("Pendulum");
    QVERIFY(w);
    ClickTab(w->tabs, WorkingWindow::kCalcDraw);
    QTest::mouseClick(w->tbb_Calc_Run, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        !b.answers.Entries("notice: Qmod").isEmpty() && w->tbb_Calc_Run->isEnabled(), 60000);
    QListWidget* list = w->SpecialPoints;
    QListWidgetItem* first = list->item(0);
    QVERIFY(first && first->text().startsWith("branch 1: "));
    list->scrollToItem(first);
    const QPoint at = list->visualItemRect(first).center();
    // The menu is a popup: choose its entry as a person would, with the keys.
    QStringList seen;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (const QAction* a : menu->actions()) seen << a->text();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        poll.stop();
      }
    });
    poll.start(50);
    b.answers.log.clear();
    QWidget* top = list->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, list->viewport()->mapTo(top, at));
    QTRY_COMPARE(seen, QStringList({"Switch branch"}));
    QTRY_VERIFY_WITH_TIMEOUT(
        !b.answers.Entries("notice: Qmod").isEmpty() && w->tbb_Calc_Run->isEnabled(), 60000);
    QCOMPARE(b.answers.Entries("notice: "),
             QStringList({"notice:  Solution # 1", "notice: Qmod < Qmin or Qmod > Qmax"}));
    // The start in the method table: the point's grid, the start pair u' at
    // an end, INAP = 1; and no branch point on the first mode.
    QCOMPARE(w->StringGrid_Meth->Text(bl::kRowINAP, 1).trimmed(), QString("1"));
    QCOMPARE(w->StringGrid_Meth->Text(bl::kRowJIND, 1).trimmed(), QString("2"));
    for (int k = 0; k < list->count(); ++k) QVERIFY(!list->item(k)->text().startsWith("branch"));
    const std::vector<std::string> sol =
        bl::ReadLines((b.model("Pendulum") / "fTABL_Sol.rsl").string());
    int qmod_lines = 0;
    for (const std::string& line : sol) {
      if (line.rfind("  QMOD  = ", 0) != 0) continue;
      if (++qmod_lines == 1) QCOMPARE(Q(line), QString("  QMOD  = 9.87085E+00"));
    }
    QVERIFY(qmod_lines > 20);
  }
};

QTEST_MAIN(BranchPointsWindowTest)
#include "branch_points_window_test.moc"
