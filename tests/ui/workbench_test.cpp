// The workbench's windows driven as a user drives them: start-up, selecting a
// model, the parameter files through the file dialogs, a run of a compiled
// model to its end, the table viewer, Exit and Work, help, and the pixels of
// the diagrams where they are fixed.
#include "ui/workbench.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <cmath>
#include <memory>

#include "results/draw/diagram_images.h"
#include "state/run_state.h"
#include "ui/start_window.h"
#include "ui/working_window.h"
#include "ui_driver.h"

using namespace bl::uitest;
using bl::ui::StartWindow;
using bl::ui::Workbench;
using bl::ui::WorkingWindow;
namespace colors = bl::diagram_colors;

namespace {

constexpr int kW = 423, kH = 461, kMidX = 212, kMidY = 230;

QString FileText(const fs::path& p) {
  QString t = Q(bl::test::ReadFile(p));
  t.replace("\r\n", "\n");
  if (t.endsWith('\n')) t.chop(1);
  return t;
}

QStringList FileLines(const fs::path& p) { return FileText(p).split('\n'); }

bool Is(const QImage& img, int x, int y, const QColor& c) { return img.pixelColor(x, y) == c; }

// The empty diagram: background, one-pixel black frame, dotted grey middle
// lines at column 212 and row 230.
void CheckEmptyDiagram(const QImage& img, const char* which) {
  QVERIFY2(img.size() == QSize(kW, kH), which);
  for (int x = 0; x < kW; ++x) {
    if (x == kMidX) continue;
    QVERIFY2(Is(img, x, 0, colors::kFrame) && Is(img, x, kH - 1, colors::kFrame), which);
  }
  for (int y = 0; y < kH; ++y) {
    if (y == kMidY) continue;
    QVERIFY2(Is(img, 0, y, colors::kFrame) && Is(img, kW - 1, y, colors::kFrame), which);
  }
  // Dotted lines: only grey and background, about half of each.
  auto check_dotted = [&](bool horizontal) {
    int grey = 0, bg = 0;
    const int n = horizontal ? kW : kH;
    for (int i = 1; i < n - 1; ++i) {
      const QColor c = horizontal ? img.pixelColor(i, kMidY) : img.pixelColor(kMidX, i);
      if (c == colors::kMiddleLine) ++grey;
      if (c == colors::kBackground) ++bg;
    }
    QVERIFY2(grey + bg == n - 2, which);
    QVERIFY2(grey > (n - 2) * 2 / 5 && bg > (n - 2) * 2 / 5, which);
  };
  check_dotted(true);
  check_dotted(false);
  // Everything else is background.
  for (int y = 1; y < kH - 1; ++y)
    for (int x = 1; x < kW - 1; ++x)
      if (x != kMidX && y != kMidY && !Is(img, x, y, colors::kBackground))
        QFAIL(qPrintable(QString("%1: pixel (%2, %3) is not background").arg(which).arg(x).arg(y)));
}

// The window's client area is 952 pixels wide, and its eight status panels
// lie side by side inside it, each wide enough for its text.
void CheckWindowWidthAndPanels(QWidget* window, bl::ui::StatusPanels8* status) {
  QCOMPARE(window->width(), 952);
  int right = 0;
  for (int i = 0; i < 8; ++i) {
    QLabel* l = status->label(i);
    const int x = l->mapTo(window, QPoint(0, 0)).x();
    QVERIFY2(x >= right, qPrintable(QString("panel %1 overlaps its left neighbour").arg(i)));
    right = x + l->width();
    QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
             qPrintable(QString("panel %1 cuts \"%2\"").arg(i).arg(l->text())));
  }
  QVERIFY2(right <= window->width(), "the last panel leaves the window");
}

int CountColour(const QImage& img, const QColor& c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == c) ++n;
  return n;
}

// The pixel rounding of the diagrams: nearest integer, ties to even.
int N(double v) { return static_cast<int>(std::nearbyint(v)); }

// The exponent form of the read-outs: three significant digits.
QString Readout(double v) { return QString::asprintf("%.2E", v); }

}  // namespace

class WorkbenchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QFontMetrics(qApp->font()).inFont('A')) QSKIP("no usable font");
    // The test closes the start window; the test program goes on.
    qApp->setQuitOnLastWindowClosed(false);
  }

  void testStartUpShowsOnlyTheStartWindow() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    QVERIFY(QTest::qWaitForWindowExposed(b.start()));
    StartWindow* s = b.start();
    WorkingWindow* w = b.work();
    QCOMPARE(s->windowTitle(), QString("   Start & Creating"));
    QCOMPARE(w->windowTitle(), QString("   Working"));
    QCOMPARE(b.wb->syntax()->windowTitle(), QString("  Syntax"));
    QVERIFY(!w->isVisible());
    QVERIFY(!b.wb->notice()->isVisible());
    QVERIFY(!b.wb->syntax()->isVisible());
    QCOMPARE(s->tabs->tabText(s->tabs->currentIndex()), QString("Main"));
    QCOMPARE(w->tabs->currentIndex(), int(WorkingWindow::kCalcDraw));
    QCOMPARE(w->tabs->tabBar()->tabText(WorkingWindow::kCalcDraw), QString("Calc && Draw"));

    // The model list holds the catalogue, nothing selected.
    QStringList items;
    for (int i = 0; i < s->cb_Equa->count(); ++i) items << s->cb_Equa->itemText(i);
    QCOMPARE(items, FileLines(b.dir.path() / "ModelsList.txt"));
    QCOMPARE(s->cb_Equa->currentText(), QString());
    QCOMPARE(s->cb_Equa->toolTip(), QString("List of the ready models"));

    // Buttons at start.
    const struct {
      QToolButton* button;
      bool enabled;
    } buttons[] = {{s->tbb_Equa_Work, false}, {s->tbb_Equa_Read, false}, {s->tbb_Equa_Clear, true},
                   {s->tbb_Equa_Save, false}, {s->tbb_Equa_Cmpl, false}, {s->tbb_Equa_Del, true},
                   {s->tbb_Equa_Help, true},  {s->tbb_Equa_Exit, true},  {w->tbb_Calc_Run, true}};
    for (const auto& c : buttons)
      QVERIFY2(c.button->isEnabled() == c.enabled, qPrintable(c.button->objectName()));

    // Dimension fields with their initial texts and hints.
    const struct {
      QLineEdit* field;
      const char* text;
      const char* hint;
    } dims[] = {{s->ed_NDIM, "3", "Number of the differential equations"},
                {s->ed_NPAR, "3", "Number of parameters of the model"},
                {s->ed_NMAX, "100", "Maximal number of partitions of interval"},
                {s->ed_NBIF, "1000", "Maximal number of points of the right diagram"}};
    for (const auto& d : dims) {
      QCOMPARE(d.field->text(), QString(d.text));
      QCOMPARE(d.field->toolTip(), QString(d.hint));
    }

    // Status bars: eight panels of the given widths; date and time of start in 6 and 7.
    const int widths[8] = {117, 200, 117, 117, 117, 117, 90, 70};
    for (int i = 0; i < 8; ++i) {
      QCOMPARE(s->status->label(i)->width(), widths[i]);
      QCOMPARE(w->status->label(i)->width(), widths[i]);
      if (i < 6) {
        QCOMPARE(s->status->Text(i), QString());
        QCOMPARE(w->status->Text(i), QString());
      }
    }
    QCOMPARE(s->status->Text(6),
             QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    QVERIFY(!s->status->Text(7).isEmpty());
    QCOMPARE(w->status->Text(6), s->status->Text(6));
    QCOMPARE(w->status->Text(7), s->status->Text(7));
    CheckWindowWidthAndPanels(s, s->status);
    QVERIFY(b.answers.log.isEmpty());

    // Exit on the tab "Main" closes the start window.
    QTest::mouseClick(s->tbb_Main_Exit, Qt::LeftButton);
    QTRY_VERIFY(!s->isVisible());
  }

  void testHelpCommandsOpenTheirTopics() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    WorkingWindow* w = b.work();
    const struct {
      std::function<void()> press;
      const char* file;
      int context;
    } cases[] = {
        {[&] { QTest::mouseClick(s->tbb_Main_Help, Qt::LeftButton); }, "ZELT_Help", 4},
        {[&] { QTest::mouseClick(s->tbb_Equa_Help, Qt::LeftButton); }, "ZELT_Help", 20},
        {[&] { TriggerMenuItem(s->tbb_Equa_Help, s->pum_HelpDelphi); }, "Delphi", 1},
        {[&] { TriggerMenuItem(s->tbb_Equa_Help, s->pum_HelpProblem); }, "Probl", 1},
        {[&] { QTest::mouseClick(w->tbb_WEqu_Help, Qt::LeftButton); }, "ZELT_Help", 6},
        {[&] { QTest::mouseClick(w->tbb_Meth_Help, Qt::LeftButton); }, "ZELT_Help", 7},
        {[&] { QTest::mouseClick(w->tbb_Modl_Help, Qt::LeftButton); }, "ZELT_Help", 8},
        {[&] { QTest::mouseClick(w->tbb_Calc_Help, Qt::LeftButton); }, "ZELT_Help", 11},
        {[&] { QTest::mouseClick(w->tbb_Tabl_Help, Qt::LeftButton); }, "ZELT_Help", 12},
    };
    // Each opens the program's own help window at the context's anchor.
    bl::ui::HelpWindow* help = b.wb->help();
    for (const auto& c : cases) {
      help->hide();
      c.press();
      QTRY_VERIFY(help->isVisible());
      const QUrl source = help->browser()->source();
      QCOMPARE(source.toLocalFile(), Q(b.dir.path() / (std::string(c.file) + ".html")));
      QCOMPARE(source.fragment(), QString("context-%1").arg(c.context));
      QVERIFY(!help->browser()->toPlainText().isEmpty());
    }
    QVERIFY(b.answers.log.isEmpty());
  }

  void testSelectingModelsFillsBothWindows() {
    Bench b;
    QVERIFY(b.ok);
    // Exothermic without its parameter files: the defaults are used.
    for (const char* f : {"Meth_Param.ish", "Modl_Param.ish", "Prob_Param.ish", "Grap_Param.ish"})
      fs::remove(b.model("Exothermic") / f);
    // Troesch without its source.
    fs::remove(b.model("Troesch") / "Special.dpr");
    b.Start();
    StartWindow* s = b.start();
    WorkingWindow* w = b.work();
    ClickTab(s->tabs, 1);
    const QString date = s->status->Text(6), time = s->status->Text(7);

    // A model with all its files.
    QVERIFY(PickEntry(s->cb_Equa, "Bratu"));
    QTRY_COMPARE(s->status->Text(0), QString("Bratu"));
    QCOMPARE(w->status->Text(0), QString("Bratu"));
    const QStringList panels = {"Meth_Param.ish", "Modl_Param.ish", "Prob_Param.ish",
                                "Grap_Param.ish"};
    for (int i = 0; i < 4; ++i) QCOMPARE(w->status->Text(2 + i), panels[i]);
    QCOMPARE(s->status->Text(6), date);
    QCOMPARE(s->status->Text(7), time);
    QCOMPARE(s->cb_Equa->currentText(), QString("Bratu"));
    const QString source = FileText(b.model("Bratu") / "Special.dpr");
    QCOMPARE(s->Memo_Equa->toPlainText(), source);
    QCOMPARE(w->Memo_Work->toPlainText(), source);
    QCOMPARE(QStringList(
                 {s->ed_NDIM->text(), s->ed_NPAR->text(), s->ed_NMAX->text(), s->ed_NBIF->text()}),
             FileLines(b.model("Bratu") / "Dimens.ish"));
    for (QToolButton* on : {s->tbb_Equa_Work, s->tbb_Equa_Read, s->tbb_Equa_Save, s->tbb_Equa_Del})
      QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    QVERIFY(!s->tbb_Equa_Cmpl->isEnabled());
    QVERIFY(w->tbb_Calc_Run->isEnabled());

    // Method grid: 33 rows, 3 columns, header, values from the model's file.
    QCOMPARE(w->StringGrid_Meth->rowCount(), 33);
    QCOMPARE(w->StringGrid_Meth->columnCount(), 3);
    QCOMPARE(w->StringGrid_Meth->Text(0, 0), QString("Name"));
    QCOMPARE(w->StringGrid_Meth->Text(0, 2), QString::fromUtf8("\u0421omment"));
    QCOMPARE(w->StringGrid_Meth->Text(1, 0), QString("NDEL"));
    const QStringList meth = FileLines(b.model("Bratu") / "Meth_Param.ish");
    QCOMPARE(w->StringGrid_Meth->Text(1, 1), meth[0]);
    QCOMPARE(w->StringGrid_Meth->Text(2, 1), meth[1]);
    QVERIFY(!(w->StringGrid_Meth->Flags(1, 0) & Qt::ItemIsEditable));
    QVERIFY(w->StringGrid_Meth->Flags(1, 1) & Qt::ItemIsEditable);
    // Rows are 16 pixels high; every comment fits its column.
    QCOMPARE(w->StringGrid_Meth->rowHeight(1), 16);
    const QFontMetrics fm(w->StringGrid_Meth->font());
    for (int r = 1; r < 33; ++r) {
      const QString comment = w->StringGrid_Meth->Text(r, 2);
      QVERIFY2(fm.horizontalAdvance(comment) + 6 <= w->StringGrid_Meth->columnWidth(2),
               qPrintable(comment));
    }
    // Model grid: one row per parameter named in the source.
    QCOMPARE(w->StringGrid_Modl->rowCount(), 2);
    QCOMPARE(w->StringGrid_Modl->Text(1, 0).trimmed(), QString("LAMBDA"));
    // Graph fields from the file.
    const QStringList graph = FileLines(b.model("Bratu") / "Grap_Param.ish");
    for (int line : {1, 2, 3, 4, 5, 7, 9, 24, 26})
      QCOMPARE(w->graph_field[line]->text(), graph[line - 1]);
    CheckEmptyDiagram(Shot(w->PaintBox1), "component");
    CheckEmptyDiagram(Shot(w->PaintBox2), "multiplicity");
    QVERIFY(b.answers.log.isEmpty());

    // A model without parameter files: defaults, panels "..._Dflt".
    QVERIFY(PickEntry(s->cb_Equa, "Exothermic"));
    QTRY_COMPARE(s->status->Text(0), QString("Exothermic"));
    const QStringList dflt = {"Meth_Param_Dflt", "Modl_Param_Dflt", "Prob_Param_Dflt",
                              "Grap_Param_Dflt"};
    for (int i = 0; i < 4; ++i) QCOMPARE(w->status->Text(2 + i), dflt[i]);
    QCOMPARE(w->StringGrid_Meth->Text(1, 1), QString("         10"));
    QCOMPARE(w->StringGrid_Meth->Text(3, 1), QString("2.50000E-02"));
    QCOMPARE(w->graph_field[5]->text(), QString("5.00000E-01"));
    QCOMPARE(w->graph_field[7]->text(), QString("     1"));
    QCOMPARE(w->graph_field[17]->text(), QString("     0"));
    for (int r = 1; r < w->StringGrid_Modl->rowCount(); ++r)
      QCOMPARE(w->StringGrid_Modl->Text(r, 1), QString("1.00000E+00"));
    QVERIFY(!fs::exists(b.model("Exothermic") / "Meth_Param.ish"));
    QVERIFY(b.answers.log.isEmpty());

    // A model without its source: the message, Read stays enabled, the copy
    // of the source on the working window is emptied.
    QVERIFY(PickEntry(s->cb_Equa, "Troesch"));
    QTRY_COMPARE(b.answers.log.size(), 1);
    QCOMPARE(b.answers.log[0],
             "Branchline: File  \"" + Q(b.model("Troesch") / "Special.dpr") + "\"  does not exist");
    QCOMPARE(w->Memo_Work->toPlainText(), QString());
    QVERIFY(s->tbb_Equa_Read->isEnabled());
  }

  void testParameterFilesThroughTheFileDialogs() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    WorkingWindow* w = b.work();
    QVERIFY(b.Open("Bratu") == w);
    const fs::path dir = b.model("Bratu");
    const QString model_dir = Q(dir);
    // The method table shows all its 33 rows without scrolling.
    ClickTab(w->tabs, WorkingWindow::kMethod);
    QTRY_VERIFY(w->StringGrid_Meth->viewport()->height() >= 33 * 16);

    // Each parameter set: how the user edits one value, saves and reads it.
    struct Set {
      const char* name;
      int tab;
      int panel;
      std::function<void(const QString&, bool enter)> edit;
      std::function<QString()> value;
      std::function<void()> save, read;
      int line;  // the value's line in the file
    };
    auto grid_cell = [](bl::ui::GridTable* g, int row, int col) {
      return Set{
          nullptr,
          0,
          0,
          [g, row, col](const QString& t, bool enter) { QVERIFY(EditCell(g, row, col, t, enter)); },
          [g, row, col] { return g->Text(row, col); },
          nullptr,
          nullptr,
          0};
    };
    Set method = grid_cell(w->StringGrid_Meth, 2, 1);  // QMOD
    method.name = "Meth_Param";
    method.tab = WorkingWindow::kMethod;
    method.panel = 2;
    method.save = [w] { QTest::mouseClick(w->tbb_Meth_Save, Qt::LeftButton); };
    method.read = [w] { QTest::mouseClick(w->tbb_Meth_Read, Qt::LeftButton); };
    method.line = 2;
    Set model = grid_cell(w->StringGrid_Modl, 1, 1);  // LAMBDA
    model.name = "Modl_Param";
    model.tab = WorkingWindow::kModelProblem;
    model.panel = 3;
    model.save = [w] { QTest::mouseClick(w->tbb_Modl_Save, Qt::LeftButton); };
    model.read = [w] { QTest::mouseClick(w->tbb_Modl_Read, Qt::LeftButton); };
    model.line = 1;
    Set problem = grid_cell(w->StringGrid_Prob, 2, 1);
    problem.name = "Prob_Param";
    problem.tab = WorkingWindow::kModelProblem;
    problem.panel = 4;
    problem.save = [w] { TriggerMenuItem(w->tbb_Modl_Save, w->Problem_Save); };
    problem.read = [w] { TriggerMenuItem(w->tbb_Modl_Read, w->Problem_Read); };
    problem.line = 1;  // HV[1]
    QLineEdit* qsolv = w->graph_field[5];
    Set graph{"Grap_Param",
              WorkingWindow::kCalcDraw,
              5,
              [qsolv](const QString& t, bool) { TypeInto(qsolv, t); },
              [qsolv] { return qsolv->text(); },
              [w] { QTest::mouseClick(w->tbb_Calc_Save, Qt::LeftButton); },
              [w] { QTest::mouseClick(w->tbb_Calc_Read, Qt::LeftButton); },
              5};

    for (const Set& set : {method, model, problem, graph}) {
      const QString base = set.name;
      ClickTab(w->tabs, set.tab);
      const QString original = set.value();
      const QString panel = w->status->Text(set.panel);
      QCOMPARE(panel, base + ".ish");

      // Save under a new name: the dialog opens in the model directory with
      // the proposed name; the edited text is in the file, also when the
      // cell editor was left open (no Enter).
      set.edit("7.50000E-01", false);
      b.answers.log.clear();
      b.answers.files.push_back(FileChoice{"", base + "_b.ish"});
      set.save();
      QTRY_VERIFY(fs::exists(dir / (base + "_b.ish").toStdString()));
      QCOMPARE(set.value(), QString("7.50000E-01"));
      QCOMPARE(b.answers.log, QStringList{"file: " + model_dir + " | " + base + ".ish"});
      if (set.line > 0)
        QCOMPARE(FileLines(dir / (base + "_b.ish").toStdString())[set.line - 1],
                 QString("7.50000E-01"));
      QCOMPARE(w->status->Text(set.panel), panel);  // Save leaves the panel

      // Saving over an existing file asks first.
      b.answers.log.clear();
      b.answers.files.push_back(FileChoice{"", base + "_b.ish"});
      set.save();
      QTRY_VERIFY2(b.answers.log.size() == 2 && fs::exists(dir / (base + "_b.ish").toStdString()),
                   qPrintable(b.answers.log.join('\n')));
      QVERIFY2(b.answers.log[1].contains("already exists"), qPrintable(b.answers.log[1]));

      // Cancelled Read: nothing changes.
      set.edit(original, true);
      QCOMPARE(set.value(), original);
      b.answers.log.clear();
      b.answers.files.push_back(std::nullopt);
      set.read();
      QTRY_COMPARE(b.answers.log.size(), 1);
      QCOMPARE(set.value(), original);
      QCOMPARE(w->status->Text(set.panel), panel);

      // Read the saved file: the value comes back; the panel shows the path
      // without as many leading characters as the model directory has.
      b.answers.log.clear();
      b.answers.files.push_back(FileChoice{"", base + "_b.ish"});
      set.read();
      QTRY_COMPARE(set.value(), QString("7.50000E-01"));
      QCOMPARE(b.answers.log, QStringList{"file: " + model_dir + " | " + base + ".ish"});
      const QString chosen = Q(dir / (base + "_b.ish").toStdString());
      QCOMPARE(w->status->Text(set.panel), chosen.mid(model_dir.size()));
    }
    // The model's own files were never touched.
    QCOMPARE(FileText(dir / "Meth_Param.ish"),
             FileText(bl::test::SourceDir() / "examples/project/Bratu/Meth_Param.ish"));
  }

  void testRunToItsEndThenTablesExitAndWork() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    WorkingWindow* w = b.work();
    QVERIFY(b.Open("Bratu") == w);
    QCOMPARE(w->tabs->currentIndex(), int(WorkingWindow::kCalcDraw));

    QTest::mouseClick(w->tbb_Calc_Run, Qt::LeftButton);
    CheckWindowWidthAndPanels(w, w->status);
    QTRY_VERIFY(w->tbb_Calc_Run->isEnabled());
    const bl::RunState& rs = b.wb->run_state();

    // Bratu's problem has two solutions at QSolv = 2 below the fold; the run
    // reports both, then ends with a planned-end notice. No message box.
    const QStringList& log = b.answers.log;
    QVERIFY2(log.size() >= 3, qPrintable(log.join('\n')));
    QCOMPARE(log.mid(0, 2), QStringList({"notice:  Solution # 1", "notice:  Solution # 2"}));
    QCOMPARE(b.answers.Entries("notice: ").size(), log.size());
    const QPoint corner = w->frameGeometry().topLeft();
    for (const QRect& r : b.answers.notice_geometry) {
      QCOMPARE(r.topLeft(), corner + QPoint(417, 548));
      QCOMPARE(r.height(), 22);
      QVERIFY(r.width() >= 160);
    }

    // Read-outs of the last completed point.
    QVERIFY(rs.ISTEP > 10);
    QCOMPARE(w->lStepN->text(), QString::number(rs.ISTEP));
    QCOMPARE(w->lQmod->text(), Readout(rs.QMOD));
    // (INACC has moved on since the last completed point: only the form.)
    QVERIFY(
        QRegularExpression("^[0-9]\\.[0-9]{2}E[-+][0-9]{2,}$").match(w->lInacc->text()).hasMatch());
    QCOMPARE(w->lIndex->text(), QString("%1, %2").arg(rs.IIND).arg(rs.JIND));

    // The multiplicity diagram: the QSolv line (2 on [0, 4]: x = N(211.5) =
    // 212), the BF1 and BF2 paths, and the last segment's end where the
    // mapping puts it.
    const QImage multi = Shot(w->PaintBox2);
    int qsolv_rows = 0;
    for (int y = 0; y < kH; ++y) qsolv_rows += Is(multi, 212, y, colors::kQSolv);
    QVERIFY2(qsolv_rows > kH * 3 / 4, qPrintable(QString::number(qsolv_rows)));
    QVERIFY(CountColour(multi, colors::kBF1) > 200);
    QVERIFY(CountColour(multi, colors::kBF2) > 200);
    const int ex = N((rs.BFX[rs.ISTEP] - 0.0) * (kW / 4.0));
    const int ey = N((rs.BF1[rs.ISTEP] - 20.0) * (-kH / 20.0));
    bool near_end = false;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (QRect(0, 0, kW, kH).contains(ex + dx, ey + dy))
          near_end = near_end || Is(multi, ex + dx, ey + dy, colors::kBF1);
    QVERIFY2(near_end, qPrintable(QString("%1, %2").arg(ex).arg(ey)));
    // The fold: fTABL_Bif.rsl holds the switch point at the Bratu problem's
    // known turning point lambda_c = 3.513830719, and the BF1 path in the
    // multiplicity diagram reaches that column and goes no further.
    const double kLambdaC = 3.513830719;
    double fold = 0;
    for (const QString& line : FileLines(b.model("Bratu") / "fTABL_Bif.rsl"))
      if (line.startsWith("  QMOD  = ")) {
        fold = line.mid(10).toDouble();
        break;
      }
    QVERIFY2(std::fabs(fold / kLambdaC - 1) < 1e-5, qPrintable(QString::number(fold, 'g', 10)));
    int rightmost = -1;
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y)
        if (Is(multi, x, y, colors::kBF1)) rightmost = std::max(rightmost, x);
    const int fold_column = N(kLambdaC * (kW / 4.0));
    QVERIFY2(std::abs(rightmost - fold_column) <= 2,
             qPrintable(QString("%1 vs %2").arg(rightmost).arg(fold_column)));
    // The component diagram shows the last profile.
    const QImage comp = Shot(w->PaintBox1);
    QVERIFY(CountColour(comp, colors::kCurve[1]) > 200);
    QVERIFY(CountColour(comp, colors::kCurve[2]) > 200);

    // Tables: Read fTABL_Sol.rsl from the model directory.
    ClickTab(w->tabs, WorkingWindow::kTables);
    const fs::path sol = b.model("Bratu") / "fTABL_Sol.rsl";
    b.answers.log.clear();
    b.answers.files.push_back(FileChoice{"", "fTABL_Sol.rsl"});
    QTest::mouseClick(w->tbb_Tabl_Read, Qt::LeftButton);
    QTRY_VERIFY(!w->Memo_Tabl->toPlainText().isEmpty());
    QCOMPARE(b.answers.log, QStringList{"file: " + Q(b.model("Bratu")) + " | "});
    QCOMPARE(w->status->Text(1), QString("fTABL_Sol.rsl"));
    CheckWindowWidthAndPanels(w, w->status);
    const QStringList table = FileLines(sol);
    const QStringList shown = w->Memo_Tabl->toPlainText().split('\n');
    QCOMPARE(shown.size(), table.size());
    QCOMPARE(shown.last(), table.last());
    // Clear empties the view and keeps the panel; Read shows the file again.
    QTest::mouseClick(w->tbb_Tabl_Clear, Qt::LeftButton);
    QCOMPARE(w->Memo_Tabl->toPlainText(), QString());
    QCOMPARE(w->status->Text(1), QString("fTABL_Sol.rsl"));
    b.answers.files.push_back(FileChoice{"", "fTABL_Sol.rsl"});
    QTest::mouseClick(w->tbb_Tabl_Read, Qt::LeftButton);
    QTRY_COMPARE(w->Memo_Tabl->toPlainText().split('\n').size(), table.size());

    // Exit on every tab returns to the start window with everything as it
    // was; Work shows the working window with its previous content.
    const QString source = s->Memo_Equa->toPlainText();
    const QString readouts =
        w->lQmod->text() + w->lStepN->text() + w->lIndex->text() + w->lInacc->text();
    const QString tables = w->Memo_Tabl->toPlainText();
    QStringList items;
    for (int i = 0; i < s->cb_Equa->count(); ++i) items << s->cb_Equa->itemText(i);
    const QList<QToolButton*> exits = w->exit_buttons();
    for (int tab = 0; tab < exits.size(); ++tab) {
      ClickTab(w->tabs, tab);
      QTest::mouseClick(exits[tab], Qt::LeftButton);
      QTRY_VERIFY(!w->isVisible());
      QVERIFY(s->isVisible());
      QCOMPARE(s->cb_Equa->currentText(), QString("Bratu"));
      QCOMPARE(s->Memo_Equa->toPlainText(), source);
      QStringList now;
      for (int i = 0; i < s->cb_Equa->count(); ++i) now << s->cb_Equa->itemText(i);
      QCOMPARE(now, items);
      QTest::mouseClick(s->tbb_Equa_Work, Qt::LeftButton);
      QVERIFY(QTest::qWaitForWindowExposed(w));
      QCOMPARE(w->tabs->currentIndex(), tab);
      QCOMPARE(Shot(w->PaintBox1), comp);
      QCOMPARE(Shot(w->PaintBox2), multi);
      QCOMPARE(w->lQmod->text() + w->lStepN->text() + w->lIndex->text() + w->lInacc->text(),
               readouts);
      QCOMPARE(w->Memo_Tabl->toPlainText(), tables);
    }
    // The close box only hides the working window.
    w->close();
    QTRY_VERIFY(!w->isVisible());
    QVERIFY(s->isVisible());
    QCOMPARE(b.answers.Entries("Error").size(), 0);
    QTest::mouseClick(s->tbb_Equa_Work, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // Selecting the model again empties the diagrams, the read-outs and the table view.
    QVERIFY(PickEntry(s->cb_Equa, "Bratu"));
    QTRY_VERIFY(w->lStepN->text().isEmpty());
    for (QLineEdit* e : {w->lQmod, w->lIndex, w->lInacc}) QCOMPARE(e->text(), QString());
    QCOMPARE(w->Memo_Tabl->toPlainText(), QString());
    CheckEmptyDiagram(Shot(w->PaintBox1), "component after selection");
    CheckEmptyDiagram(Shot(w->PaintBox2), "multiplicity after selection");

    // Exit on the start window ends the program: no window stays open, the
    // working window shown behind it included.
    QVERIFY(w->isVisible());
    QTest::mouseClick(s->tbb_Equa_Exit, Qt::LeftButton);
    QTRY_VERIFY(!s->isVisible());
    QVERIFY(!w->isVisible());
  }

  void testFixedDiagramPixels() {
    // Default graph values (QSolv 0.5 on [0, 1]); a run that stops after its
    // start point, where the solution at QMOD = 0 is u = 0.
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    fs::remove(b.model("Bratu") / "Grap_Param.ish");
    b.Start();
    WorkingWindow* w = b.work();
    QVERIFY(b.Open("Bratu") == w);
    QCOMPARE(w->status->Text(5), QString("Grap_Param_Dflt"));
    QCOMPARE(w->graph_field[3]->text() + w->graph_field[4]->text() + w->graph_field[5]->text(),
             QString("0.00000E+001.00000E+005.00000E-01"));
    // Curve 1 (u) on the range [-1, 0]: u = 0 is at its Max, row 0. Curve 3
    // off (the model has two components).
    TypeInto(w->graph_field[8], "-1.00000E+00");
    TypeInto(w->graph_field[9], "0.00000E+00");
    TypeInto(w->graph_field[13], "0");
    // Step limit 0: the prompt after the first point is cancelled. The cell
    // editor is left open: Run takes what was typed.
    ClickTab(w->tabs, WorkingWindow::kMethod);
    QCOMPARE(w->StringGrid_Meth->Text(23, 0), QString("NEND"));
    QVERIFY(EditCell(w->StringGrid_Meth, 23, 1, "0", false));
    ClickTab(w->tabs, WorkingWindow::kCalcDraw);

    QTest::mouseClick(w->tbb_Calc_Run, Qt::LeftButton);
    QTRY_VERIFY(w->tbb_Calc_Run->isEnabled());
    // The step-limit prompt, cancelled (the default 0): the run ends with no
    // further message.
    QCOMPARE(b.answers.log, QStringList{"input:    NBIF = 1000,   NEND = 0 |    Input dNEND: "});
    QCOMPARE(w->lStepN->text(), QString("1"));

    // Multiplicity diagram: the QSolv line only, at x = N(0.5 * 423) = 212.
    const QImage multi = Shot(w->PaintBox2);
    for (int y = 0; y < kH; ++y)
      QVERIFY2(Is(multi, 212, y, colors::kQSolv), qPrintable(QString::number(y)));
    QCOMPARE(CountColour(multi, colors::kBF1), 0);
    QCOMPARE(CountColour(multi, colors::kBF2), 0);
    QVERIFY(CountColour(multi, colors::kQSolv) <= 2 * kH);
    QVERIFY(Is(multi, 100, kH - 1, colors::kFrame));
    // Component diagram: curve 1 (u = 0 at its Max) on row 0; curve 2 (u' = 0
    // at its Min, default range [0, 1]) on row 461, so its two-pixel pen
    // shows on the last row only.
    const QImage comp = Shot(w->PaintBox1);
    for (int x : {5, 100, 211, 300, 415}) {
      const QString at = QString::number(x);
      QVERIFY2(Is(comp, x, 0, colors::kCurve[1]), qPrintable(at));
      QVERIFY2(Is(comp, x, 1, colors::kBackground), qPrintable(at));
      QVERIFY2(Is(comp, x, kH - 1, colors::kCurve[2]), qPrintable(at));
      QVERIFY2(Is(comp, x, kH - 2, colors::kBackground), qPrintable(at));
    }
    QVERIFY(Is(comp, 0, 100, colors::kFrame));
    QVERIFY(Is(comp, kW - 1, 100, colors::kFrame));

    // Clear empties both diagrams and the read-outs.
    QTest::mouseClick(w->tbb_Calc_Clear, Qt::LeftButton);
    QTRY_VERIFY(w->lStepN->text().isEmpty());
    for (QLineEdit* e : {w->lQmod, w->lIndex, w->lInacc}) QCOMPARE(e->text(), QString());
    CheckEmptyDiagram(Shot(w->PaintBox1), "component after Clear");
    CheckEmptyDiagram(Shot(w->PaintBox2), "multiplicity after Clear");
  }

  void testWorkRefusesADimensionThatIsNotANumber() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    QVERIFY(b.Select("Bratu"));
    TypeInto(s->ed_NMAX, "2O0");
    QTest::mouseClick(s->tbb_Equa_Work, Qt::LeftButton);
    QTRY_COMPARE(b.answers.log, QStringList{"Error: '2O0' is not a valid integer value"});
    QVERIFY(!b.work()->isVisible());
  }
};

QTEST_MAIN(WorkbenchTest)
#include "workbench_test.moc"
