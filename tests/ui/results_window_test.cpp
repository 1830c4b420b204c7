// The Calc & Draw tab's result additions driven as a user drives them: the
// Write CSV box and its setting per model, Save picture, the values under the
// mouse in the diagrams, and the list of the special points of the run.
#include <sys/stat.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTest>
#include <cmath>

#include "results/axes_plot.h"
#include "results/draw/axes_drawing.h"
#include "state/diagram_scales.h"
#include "state/run_state.h"
#include "ui/workbench.h"
#include "ui/working_controller.h"
#include "ui/working_window.h"
#include "ui_driver.h"

using namespace bl::uitest;
using bl::ui::WorkingWindow;

namespace {

QString FileText(const fs::path& p) { return Q(bl::test::ReadFile(p)); }

// Presses Run and waits until the run has ended.
void RunToItsEnd(WorkingWindow* w) {
  QVERIFY(w->tbb_Calc_Run->isEnabled());
  QTest::mouseClick(w->tbb_Calc_Run, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(w->tbb_Calc_Run->isEnabled(), 60000);
}

// Moves the mouse over widget w to p as the window system reports it: a move
// event to the window (under offscreen, QTest::mouseMove on a widget only
// places the cursor and sends no move event).
void HoverOver(QWidget* w, QPoint p) {
  QWidget* top = w->window();
  QTest::mouseMove(top->windowHandle(), w->mapTo(top, p));
}

// The number after "<name> = " in a read-out text, or NaN.
double ValueIn(const QString& text, const QString& name) {
  const QRegularExpression re(QRegularExpression::escape(name) + " = (\\S+)");
  const auto m = re.match(text);
  bool ok = false;
  const double v = m.hasMatch() ? m.captured(1).toDouble(&ok) : 0;
  return ok ? v : std::nan("");
}

}  // namespace

class ResultsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void testWriteCsvBoxIsRememberedPerModel() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    // The additions fit: the window keeps the size it is given.
    QCOMPARE(w->size(), QSize(952, 694 + w->statusBar()->sizeHint().height()));
    const fs::path dir = b.model("Bratu");
    const QString ish_before = FileText(dir / "Grap_Param.ish");
    // Unchecked by default: a run writes no CSV.
    QVERIFY(!w->cb_WriteCSV->isChecked());
    RunToItsEnd(w);
    QVERIFY(fs::exists(dir / "fTABL_Sol.rsl"));
    QVERIFY(!fs::exists(dir / "branch.csv"));

    // Checked: the setting is written at once, the run writes the CSV files.
    QTest::mouseClick(w->cb_WriteCSV, Qt::LeftButton);
    QVERIFY(w->cb_WriteCSV->isChecked());
    QVERIFY(fs::exists(dir / "Branchline.ini"));
    QCOMPARE(QSettings(Q(dir / "Branchline.ini"), QSettings::IniFormat).value("WriteCSV").toInt(),
             1);
    RunToItsEnd(w);
    for (const char* f : {"branch.csv", "solutions.csv", "special_points.csv"})
      QVERIFY2(fs::exists(dir / f), f);

    // Another model has its own setting; Bratu's comes back with Bratu.
    QVERIFY(w->SpecialPoints->count() > 0);
    QVERIFY(b.Select("Troesch"));
    QVERIFY(!w->cb_WriteCSV->isChecked());
    // The new selection's blank diagrams come with an empty list.
    QCOMPARE(w->SpecialPoints->count(), 0);
    QVERIFY(!w->tbb_Calc_Picture->isEnabled());
    QVERIFY(b.Select("Bratu"));
    QVERIFY(w->cb_WriteCSV->isChecked());

    // Unchecked again: no CSV from the next run; the parameter files are untouched.
    QTest::mouseClick(w->cb_WriteCSV, Qt::LeftButton);
    QCOMPARE(QSettings(Q(dir / "Branchline.ini"), QSettings::IniFormat).value("WriteCSV").toInt(),
             0);
    fs::remove(dir / "branch.csv");
    RunToItsEnd(w);
    QVERIFY(!fs::exists(dir / "branch.csv"));
    QCOMPARE(FileText(dir / "Grap_Param.ish"), ish_before);
  }

  void testSpecialPointsListAndReadoutAfterARun() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    // Before any run the scales are unset: hovering shows nothing.
    HoverOver(w->PaintBox2, QPoint(100, 100));
    QTest::qWait(20);
    QVERIFY(w->lCoords->text().isEmpty());

    RunToItsEnd(w);
    const bl::RunState& rs = b.wb->run_state();
    // The list: the two solutions at QSolv and the fold.
    QStringList items;
    for (int i = 0; i < w->SpecialPoints->count(); ++i) items << w->SpecialPoints->item(i)->text();
    QVERIFY2(items.contains("QSolv 1: Q = 2") && items.contains("QSolv 2: Q = 2"),
             qPrintable(items.join('\n')));
    QVERIFY2(items.contains("switch 1: Q = 3.51383"), qPrintable(items.join('\n')));

    // Hovering over the multiplicity diagram: Q under the cursor, inside
    // [QMin, QMax] and at the pixel's place in it; BF1 likewise.
    const QPoint at(300, 120);
    HoverOver(w->PaintBox2, at);
    QTRY_VERIFY(w->lCoords->text().startsWith("Q = "));
    const double q = ValueIn(w->lCoords->text(), "Q");
    QVERIFY2(q >= rs.QMin && q <= rs.QMax, qPrintable(w->lCoords->text()));
    QVERIFY(std::fabs(q - (rs.QMin + at.x() * (rs.QMax - rs.QMin) / bl::kPlotWidth)) < 1e-4);
    const double bf = ValueIn(w->lCoords->text(), "BF1");
    QVERIFY(std::fabs(bf - (rs.BFMax[1] - at.y() * (rs.BFMax[1] - rs.BFMin[1]) / bl::kPlotHeight)) <
            1e-4 * std::fabs(rs.BFMax[1] - rs.BFMin[1]));
    // Over the component diagram: X inside [XMin, XMax].
    HoverOver(w->PaintBox1, QPoint(bl::kPlotMidX, 50));
    QTRY_VERIFY(w->lCoords->text().startsWith("X = "));
    const double x = ValueIn(w->lCoords->text(), "X");
    QVERIFY2(x >= rs.XMin && x <= rs.XMax, qPrintable(w->lCoords->text()));

    // The next run starts with an empty list and lists the same points again.
    RunToItsEnd(w);
    QCOMPARE(w->SpecialPoints->count(), items.size());
  }

  // The Method tab's accuracy boxes: kept in the model's settings file, the
  // estimate's box usable only with both others, and a run with all three
  // lists the fold's extrapolated value and this grid's error.
  void testAccuracySettingsAreKeptPerModelAndListTheEstimate() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    const fs::path dir = b.model("Bratu");
    ClickTab(w->tabs, WorkingWindow::kMethod);
    QTRY_VERIFY(w->cb_ExactWeights->isVisible());
    for (QCheckBox* box : {w->cb_ExactWeights, w->cb_Precise, w->cb_Estimate})
      QVERIFY(!box->isChecked());
    QVERIFY(!w->cb_Estimate->isEnabled());
    QTest::mouseClick(w->cb_ExactWeights, Qt::LeftButton);
    QVERIFY(!w->cb_Estimate->isEnabled());
    QTest::mouseClick(w->cb_Precise, Qt::LeftButton);
    QVERIFY(w->cb_Estimate->isEnabled());
    QTest::mouseClick(w->cb_Estimate, Qt::LeftButton);
    const QSettings ini(Q(dir / "Branchline.ini"), QSettings::IniFormat);
    for (const char* key : {"ExactWeights", "PreciseSpecialPoints", "ErrorEstimate"})
      QCOMPARE(ini.value(key).toInt(), 1);

    ClickTab(w->tabs, WorkingWindow::kCalcDraw);
    RunToItsEnd(w);
    QString fold;
    for (int i = 0; i < w->SpecialPoints->count(); ++i)
      if (w->SpecialPoints->item(i)->text().startsWith("switch 1"))
        fold = w->SpecialPoints->item(i)->text();
    const QRegularExpression re(
        "^switch 1: Q = (\\S+) extrapolated; this grid's error \u2248 [1-9]e-[1-9]\\d?$");
    const auto m = re.match(fold);
    QVERIFY2(m.hasMatch(), qPrintable(fold));
    QVERIFY2(std::fabs(m.captured(1).toDouble() - 3.513830719125162) < 1e-9, qPrintable(fold));

    // The setting comes back with the model; unchecking precise disables the estimate.
    QVERIFY(b.Select("Troesch"));
    QVERIFY(!w->cb_ExactWeights->isChecked());
    QVERIFY(b.Select("Bratu"));
    ClickTab(w->tabs, WorkingWindow::kMethod);
    QTRY_VERIFY(w->cb_Precise->isVisible());
    QVERIFY(w->cb_ExactWeights->isChecked() && w->cb_Estimate->isChecked());
    QTest::mouseClick(w->cb_Precise, Qt::LeftButton);
    QVERIFY(!w->cb_Estimate->isEnabled());
    QCOMPARE(QSettings(Q(dir / "Branchline.ini"), QSettings::IniFormat)
                 .value("PreciseSpecialPoints")
                 .toInt(),
             0);
  }

  void testSavePictureWritesBothDiagrams() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    QVERIFY(!w->tbb_Calc_Picture->isEnabled());
    RunToItsEnd(w);
    QVERIFY(w->tbb_Calc_Picture->isEnabled());
    const fs::path dir = b.model("Bratu");
    b.answers.log.clear();
    b.answers.files.push_back(FileChoice{"", "fold"});
    QTest::mouseClick(w->tbb_Calc_Picture, Qt::LeftButton);
    QTRY_VERIFY(fs::exists(dir / "fold-multiplicity@2x.png"));
    QCOMPARE(b.answers.log, QStringList{"file: " + Q(dir) + " | Bratu"});
    for (const char* f : {"fold-components.svg", "fold-components@2x.png", "fold-multiplicity.svg",
                          "fold-multiplicity@2x.png"})
      QTRY_VERIFY2(fs::exists(dir / f), f);
    const QImage png(Q(dir / "fold-multiplicity@2x.png"));
    QCOMPARE(png.size(), QSize(bl::kAxesWidth, bl::kAxesHeight));
    QSvgRenderer svg(Q(dir / "fold-components.svg"));
    QVERIFY(svg.isValid());
    // The multiplicity picture carries the fold's mark, reported by the run,
    // and the model's name of Q; the components picture has a panel (a
    // y-axis title) per curve.
    QVERIFY(FileText(dir / "fold-multiplicity.svg").contains("switch 1"));
    QVERIFY(FileText(dir / "fold-multiplicity.svg").contains("LAMBDA"));
    const QString comp = FileText(dir / "fold-components.svg");
    QVERIFY(comp.contains(">y1<") && comp.contains(">y2<"));
    // The status bar says which files were written.
    QCOMPARE(w->status->Text(1), QString("Wrote fold-*.svg, *@2x.png"));
    QVERIFY(w->status->label(1)->toolTip().contains(Q(dir / "fold-components@2x.png")));
  }

  // Kept runs overlaid through the controller (as the Runs list's check
  // boxes do): the diagram shows them beneath the live run, Save picture
  // draws them, a run that is not kept is named, none shows the live picture
  // alone, and another model starts without overlays.
  void testKeptRunsAreOverlaidInTheDiagramAndItsPicture() {
    Bench b({"Bratu", "Troesch"});
    QVERIFY(b.ok);
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    RunToItsEnd(w);
    const fs::path dir = b.model("Bratu");
    const QImage live = b.wb->images().multiplicity().copy();
    // Run 1: a straight path at BF1 = 15 (row N((15 - 20) * -461 / 20) = 115)
    // from Q = 0.5 to 3.5, a switch point at Q = 2 on it.
    fs::create_directories(dir / "runs" / "0001");
    bl::test::WriteFile(dir / "runs" / "0001" / "branch.csv",
                        "step,QMOD,IIND,JIND,current,INACC,N5,restart,BF1,BF2,BFX\r\n"
                        "0,0.5,42,0,0.5,0,41,0,15,1,0.5\r\n1,3.5,42,0,3.5,0,41,0,15,1,3.5\r\n");
    bl::test::WriteFile(dir / "runs" / "0001" / "special_points.csv",
                        "kind,number,QMOD,step_before,step_after,node,x,y1,y2\r\n"
                        "switch,1,2,0,1,1,0,0,0\r\n");
    bl::ui::WorkingController& c = b.wb->working_actions();
    c.SetOverlaidRuns({1});
    QCOMPARE(c.overlaid_runs(), std::vector<int>{1});
    const QRgb over = QColor::fromRgb(bl::OverlayRgb(0)).rgb();
    QTRY_VERIFY([&] {
      const QImage shot = Shot(w->PaintBox2);
      int n = 0;
      for (int x = 60; x <= 360; ++x) n += shot.pixel(x, 115) == over;
      return n > 250;
    }());
    QCOMPARE(b.wb->images().multiplicity(), live);  // the live picture itself unchanged

    b.answers.files.push_back(FileChoice{"", "overlay"});
    QTest::mouseClick(w->tbb_Calc_Picture, Qt::LeftButton);
    QTRY_COMPARE(w->status->Text(1), QString("Wrote overlay-*.svg, *@2x.png"));
    const QString svg = FileText(dir / "overlay-multiplicity.svg");
    QVERIFY(svg.contains(">run 1 BF1<") && svg.contains(">run 1: switch 1<"));
    QVERIFY(svg.contains(">switch 1<"));  // the live run's fold

    b.answers.log.clear();
    c.SetOverlaidRuns({1, 7});
    QCOMPARE(b.answers.Entries("Error: "),
             QStringList{"Error: Run 7 is not kept in " + Q(dir / "runs")});
    QCOMPARE(c.overlaid_runs(), std::vector<int>{1});

    c.SetOverlaidRuns({});
    QTRY_COMPARE(Shot(w->PaintBox2), live);
    c.SetOverlaidRuns({1});
    QVERIFY(b.Select("Troesch"));
    QVERIFY(c.overlaid_runs().empty());
  }

  // Save picture over links to a file outside the model directory replaces
  // the links and leaves that file as it was; a FIFO in a picture's place is
  // named in the error box and the window goes on.
  void testSavePictureReplacesLinksAndRefusesAFifo() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    RunToItsEnd(w);
    const fs::path dir = b.model("Bratu");
    bl::test::TempDir outside;
    const fs::path precious = outside.path() / "precious.txt";
    bl::test::WriteFile(precious, "keep me\n");
    fs::create_symlink(precious, dir / "fold-multiplicity.svg");
    fs::create_hard_link(precious, dir / "fold-components@2x.png");
    b.answers.log.clear();
    b.answers.files.push_back(FileChoice{"", "fold"});
    QTest::mouseClick(w->tbb_Calc_Picture, Qt::LeftButton);
    QTRY_COMPARE(w->status->Text(1), QString("Wrote fold-*.svg, *@2x.png"));
    QCOMPARE(b.answers.Entries("Error: "), QStringList());
    QCOMPARE(bl::test::ReadFile(precious), std::string("keep me\n"));
    QCOMPARE(fs::hard_link_count(precious), std::uintmax_t{1});
    QVERIFY(!fs::is_symlink(dir / "fold-multiplicity.svg"));
    QVERIFY(FileText(dir / "fold-multiplicity.svg").contains("switch 1"));
    QCOMPARE(QImage(Q(dir / "fold-components@2x.png")).size(),
             QSize(bl::kAxesWidth, bl::kAxesHeight));

    const fs::path fifo = dir / "fifo-multiplicity@2x.png";
    QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
    b.answers.files.push_back(FileChoice{"", "fifo"});
    QTest::mouseClick(w->tbb_Calc_Picture, Qt::LeftButton);
    QTRY_COMPARE(b.answers.Entries("Error: "),
                 QStringList{"Error: Not a regular file: " + Q(fifo)});
    QVERIFY(fs::is_fifo(fifo));
    QVERIFY(!fs::exists(dir / "fifo-multiplicity@2x.png.new"));
    QVERIFY(w->isVisible() && w->tbb_Calc_Run->isEnabled() && w->tbb_Calc_Picture->isEnabled());
  }
};

QTEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"
