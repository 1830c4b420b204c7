// The edit-compile-run loop as a user drives it with keys and clicks: the
// step boxes of Save and Cmpl silenced by their check box, a compiler line
// that leads to its place in the editor, F1, Ctrl+S, Ctrl+R and F5, Save all,
// notices that do not stop the run, and the table panel after a selection.
#include <QCheckBox>
#include <QListWidget>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <functional>

#include "params/graph_params.h"
#include "ui/start_window.h"
#include "ui/working_window.h"
#include "ui_driver.h"

using namespace bl::uitest;
using bl::ui::StartWindow;
using bl::ui::WorkingWindow;

namespace {

QString FileText(const fs::path& p) { return Q(bl::test::ReadFile(p)); }

QString B(const QString& text) { return "Branchline: " + text; }

QStringList ListItems(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

// Types a name into the model list through the focus and presses Enter.
void EnterModelName(StartWindow* s, const QString& name) {
  QVERIFY(FocusOn(s->cb_Equa) == s->cb_Equa);
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Backspace);
  Keys(name);
  Key(Qt::Key_Return);
}

// Ctrl+S with the editor focused, as a keyboard sends it.
void SaveWithKeys(StartWindow* s) {
  QVERIFY(FocusOn(s->Memo_Equa) == s->Memo_Equa);
  Key(Qt::Key_S, Qt::ControlModifier);
}

bool SilencedInSettings(const fs::path& project) {
  const QSettings ini(Q(project / "Branchline.ini"), QSettings::IniFormat);
  return ini.value("SilenceSteps", false).toBool();
}

// Replaces line `line` (from 1) of the editor's text.
void ReplaceEditorLine(StartWindow* s, int line, const QString& from, const QString& to) {
  QStringList lines = s->Memo_Equa->toPlainText().split('\n');
  QVERIFY(lines[line - 1].contains(from));
  lines[line - 1].replace(from, to);
  s->Memo_Equa->setPlainText(lines.join('\n'));
}

// The messages of Save with its steps shown.
const QStringList kSaveSteps = {
    B("0_1) File  \"Special.dpr\"  is saved in directory of the project"), B("Par_Nam_Save"),
    B("0_2) Parameters names are preserved in array")};

}  // namespace

class EditLoopTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    if (!QFontMetrics(qApp->font()).inFont('A')) QSKIP("no usable font");
  }

  void testCheckBoxSilencesTheStepsAndASummaryEndsThem() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    QVERIFY(b.Select("Bratu"));
    QVERIFY(!s->pum_ShowSteps->isVisible());
    // A new model from Bratu's source, named in the list.
    EnterModelName(s, "Gelfand");
    QTRY_COMPARE(b.answers.log, QStringList{B("ModelName = Gelfand")});

    // Save: the first box carries the check box; ticking it keeps the other
    // steps quiet, and the summary ends the action.
    b.answers.log.clear();
    b.answers.tick_check_boxes = 1;
    SaveWithKeys(s);
    QTRY_VERIFY(s->tbb_Equa_Cmpl->isEnabled());
    QCOMPARE(b.answers.log, QStringList{kSaveSteps[0]});
    QCOMPARE(b.answers.check_boxes_seen, 1);
    QCOMPARE(s->statusBar()->currentMessage(),
             QString("Saved Special.dpr and the parameter names"));
    QVERIFY(SilencedInSettings(b.dir.path()));
    QVERIFY(s->pum_ShowSteps->isVisible());

    // Cmpl: no numbered box, while the report and "Continue?" still show.
    b.answers.log.clear();
    b.answers.confirms = {true};
    QTest::mouseClick(s->tbb_Equa_Cmpl, Qt::LeftButton);
    QTRY_COMPARE(b.answers.log, QStringList({"syntax", "Confirm: Continue?"}));
    QTRY_COMPARE(s->statusBar()->currentMessage(),
                 QString("Saved Special.dpr and the parameter names; compiled; catalogue updated"));
    QVERIFY(fs::exists(b.model("Gelfand") / "Special.dll"));
    QVERIFY(s->cb_Equa->findText("Gelfand") >= 0);

    // Errors still show: a source that does not compile fails at the copy.
    ReplaceEditorLine(s, 39, "SPar[1]", "Sbar[1]");
    b.answers.log.clear();
    SaveWithKeys(s);
    QTRY_COMPARE(s->statusBar()->currentMessage(),
                 QString("Saved Special.dpr and the parameter names"));
    QVERIFY(b.answers.log.isEmpty());
    b.answers.confirms = {true};
    QTest::mouseClick(s->tbb_Equa_Cmpl, Qt::LeftButton);
    QTRY_COMPARE(b.answers.log, QStringList({"syntax", "Confirm: Continue?", B("Copy Failed")}));
    QVERIFY(b.answers.syntax_text.contains("Error: Identifier not found"));

    // The silence is the person's: a new start keeps it.
    b.wb.reset();
    b.Start();
    s = b.start();
    QVERIFY(s->pum_ShowSteps->isVisible());

    // Save > "Show the steps of Save and Cmpl again": every box is back.
    QVERIFY(b.Select("Bratu"));
    TriggerMenuItem(s->tbb_Equa_Save, s->pum_ShowSteps);
    QTRY_VERIFY(!SilencedInSettings(b.dir.path()));
    QVERIFY(!s->pum_ShowSteps->isVisible());
    b.answers.log.clear();
    SaveWithKeys(s);
    QTRY_COMPARE(b.answers.log, kSaveSteps);
  }

  void testCompilerLineLeadsToItsPlace() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    QVERIFY(b.Select("Bratu"));
    ReplaceEditorLine(s, 39, "SPar[1]", "Sbar[1]");  // "Identifier not found" at (39,13)
    b.answers.tick_check_boxes = 1;
    SaveWithKeys(s);
    QTRY_VERIFY(s->tbb_Equa_Cmpl->isEnabled());

    // Each way of choosing the line: a double click on it, and Enter in the
    // report on the line selected when the window opened.
    const struct {
      const char* how;
      std::function<void(QPlainTextEdit*)> choose;
    } ways[] = {
        {"double click",
         [](QPlainTextEdit* memo) {
           // On the line selected when the window opened.
           const int y = memo->cursorRect(memo->textCursor()).center().y();
           QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, QPoint(40, y));
         }},
        {"Enter",
         [](QPlainTextEdit* memo) {
           if (FocusOn(memo) == memo) Key(Qt::Key_Return);
         }},
    };
    for (const auto& way : ways) {
      QString selected;
      b.answers.on_syntax = [&](bl::ui::SyntaxWindow* w) {
        selected = w->memo()->textCursor().selectedText();
        way.choose(w->memo());
      };
      // Away from the error first: the caret is at the start of the text.
      s->Memo_Equa->moveCursor(QTextCursor::Start);
      b.answers.log.clear();
      b.answers.confirms = {false};
      QTest::mouseClick(s->tbb_Equa_Cmpl, Qt::LeftButton);
      QTRY_COMPARE(b.answers.log, QStringList({"syntax", "Confirm: Continue?"}));
      QVERIFY2(selected.startsWith("Special.dpr(39,13) Error: Identifier not found"),
               qPrintable(QString(way.how) + ": " + selected));
      const QTextCursor c = s->Memo_Equa->textCursor();
      QCOMPARE(c.blockNumber(), 38);
      QCOMPARE(c.positionInBlock(), 12);
      QCOMPARE(s->status->Text(1), QString("39 : 13"));
      QCOMPARE(s->Memo_Equa->extraSelections().size(), 1);
      QCOMPARE(s->Memo_Equa->extraSelections()[0].cursor.blockNumber(), 38);
      QTRY_COMPARE(QApplication::focusWidget(), s->Memo_Equa);
    }

    // The fix, typed at the caret the report led to; the mark goes with it.
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Delete);
    Keys("SPar");
    QVERIFY(s->Memo_Equa->extraSelections().isEmpty());
    b.answers.on_syntax = nullptr;
    b.answers.log.clear();
    b.answers.confirms = {true};
    SaveWithKeys(s);
    QTest::mouseClick(s->tbb_Equa_Cmpl, Qt::LeftButton);
    QTRY_COMPARE(b.answers.log, QStringList({"syntax", "Confirm: Continue?"}));
    QVERIFY(!b.answers.syntax_text.contains("Error"));
    QVERIFY(fs::exists(b.model("Bratu") / "Special.dll"));
  }

  void testKeysOpenHelpSaveAndRun() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    // F1 opens the topic of the tab shown, as its Help button does.
    const struct {
      QWidget* window;
      QTabWidget* tabs;
      int tab;
      QWidget* focus;
      int context;
    } cases[] = {
        {s, s->tabs, 0, s->tabs->tabBar(), 4},
        {s, s->tabs, 1, s->Memo_Equa, 20},
        {w, w->tabs, WorkingWindow::kEquations, w->Memo_Work, 6},
        {w, w->tabs, WorkingWindow::kMethod, w->StringGrid_Meth, 7},
        {w, w->tabs, WorkingWindow::kModelProblem, w->StringGrid_Prob, 8},
        {w, w->tabs, WorkingWindow::kCalcDraw, w->graph_field[bl::kLineQSolv], 11},
        {w, w->tabs, WorkingWindow::kTables, w->Memo_Tabl, 12},
    };
    bl::ui::HelpWindow* help = b.wb->help();
    for (const auto& c : cases) {
      help->hide();
      c.window->show();
      ClickTab(c.tabs, c.tab);
      QVERIFY(FocusOn(c.focus) == c.focus);
      Key(Qt::Key_F1);
      QTRY_VERIFY(help->isVisible());
      QCOMPARE(help->browser()->source().fragment(), QString("context-%1").arg(c.context));
      QCOMPARE(help->browser()->source().fileName(), QString("ZELT_Help.html"));
    }
    help->hide();

    // Ctrl+R from the Method tab and F5 from the Tables tab: each is Run,
    // shown on Calc & Draw.
    for (const auto& [tab, focus, key, mods] :
         {std::tuple<int, QWidget*, Qt::Key, Qt::KeyboardModifiers>{
              WorkingWindow::kMethod, w->StringGrid_Meth, Qt::Key_R, Qt::ControlModifier},
          {WorkingWindow::kTables, w->Memo_Tabl, Qt::Key_F5, Qt::NoModifier}}) {
      ClickTab(w->tabs, tab);
      QVERIFY(FocusOn(focus) == focus);
      b.answers.log.clear();
      Key(key, mods);
      QTRY_VERIFY_WITH_TIMEOUT(
          !b.answers.Entries("notice: ").isEmpty() && w->tbb_Calc_Run->isEnabled(), 60000);
      QCOMPARE(w->tabs->currentIndex(), int(WorkingWindow::kCalcDraw));
      QCOMPARE(b.answers.Entries("notice: ").last(), QString("notice: ireg, abs(H7)<EMIN*H5, end"));
      QVERIFY(ListItems(w->SpecialPoints).contains("QSolv 2: Q = 2"));
    }
  }

  void testSaveAllWritesTheFourFiles() {
    Bench b;
    QVERIFY(b.ok);
    const fs::path dir = b.model("Bratu");
    fs::remove(dir / "Grap_Param.ish");
    fs::copy_file(dir / "Modl_Param.ish", dir / "Modl_Param_B.ish");
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    QCOMPARE(w->status->Text(5), QString("Grap_Param_Dflt"));
    // Edits in three of the sets; the model set read from another file.
    ClickTab(w->tabs, WorkingWindow::kMethod);
    QVERIFY(EditCell(w->StringGrid_Meth, 1, 1, "12"));
    ClickTab(w->tabs, WorkingWindow::kModelProblem);
    b.answers.files = {FileChoice{QString(), "Modl_Param_B.ish"}};
    QTest::mouseClick(w->tbb_Modl_Read, Qt::LeftButton);
    QTRY_COMPARE(w->status->Text(3), QString("/Modl_Param_B.ish"));
    QVERIFY(EditCell(w->StringGrid_Modl, 1, 1, "2.50000E+00"));
    ClickTab(w->tabs, WorkingWindow::kCalcDraw);
    TypeInto(w->graph_field[bl::kLineQSolv], "1.50000E+00");
    const QString modl_before = FileText(dir / "Modl_Param.ish");
    const QString meth_before = FileText(dir / "Meth_Param.ish");

    // One question for the three files that exist; No writes nothing.
    b.answers.log.clear();
    b.answers.confirms = {false};
    QTest::mouseClick(w->tbb_Calc_SaveAll, Qt::LeftButton);
    QTRY_COMPARE(b.answers.log.size(), 1);
    const QString question = b.answers.log[0];
    QCOMPARE(question, "Confirm: Overwrite Meth_Param.ish, Modl_Param_B.ish, Prob_Param.ish in " +
                           Q(dir) + "?");
    QCOMPARE(FileText(dir / "Meth_Param.ish"), meth_before);
    QVERIFY(!fs::exists(dir / "Grap_Param.ish"));

    // Yes (through Ctrl+Shift+S): each set to its file, one question only.
    b.answers.log.clear();
    QVERIFY(FocusOn(w->graph_field[bl::kLineQSolv]));
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(fs::exists(dir / "Grap_Param.ish"));
    QCOMPARE(b.answers.log.size(), 1);
    QCOMPARE(FileText(dir / "Meth_Param.ish").split("\r\n")[0].trimmed(), QString("12"));
    QVERIFY(FileText(dir / "Modl_Param_B.ish").startsWith("2.50000E+00\r\n"));
    QCOMPARE(FileText(dir / "Modl_Param.ish"), modl_before);
    QCOMPARE(FileText(dir / "Grap_Param.ish").split("\r\n")[4], QString("1.50000E+00"));
    QCOMPARE(w->status->Text(2), QString("Meth_Param.ish"));
    QCOMPARE(w->status->Text(3), QString("/Modl_Param_B.ish"));
    QCOMPARE(w->status->Text(4), QString("Prob_Param.ish"));
    QCOMPARE(w->status->Text(5), QString("Grap_Param.ish"));

    // Selected again, the model reads what Save all wrote.
    QVERIFY(b.Select("Exothermic"));
    QVERIFY(b.Select("Bratu"));
    QTRY_COMPARE(w->graph_field[bl::kLineQSolv]->text(), QString("1.50000E+00"));
    QCOMPARE(w->StringGrid_Meth->Text(1, 1).trimmed(), QString("12"));
  }

  void testNoticesThatDoNotStopTheRun() {
    Bench b({"Bratu"});
    QVERIFY(b.ok);
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    QVERIFY(!w->cb_NoticesGoOn->isChecked());
    QStringList shown;
    connect(w->statusBar(), &QStatusBar::messageChanged, this, [&](const QString& m) {
      if (!m.isEmpty()) shown << m;
    });
    const QStringList given = {"QSolv 1: Q = 2", "QSolv 2: Q = 2"};
    const QString end = "notice: ireg, abs(H7)<EMIN*H5, end";
    // Off: every notice waits for OK. On: only the run's end notice does,
    // and by then both given-value solutions are listed.
    const struct {
      bool ticked;
      QStringList notices;
      QStringList status;
    } cases[] = {
        {false, {"notice:  Solution # 1", "notice:  Solution # 2", end}, {}},
        {true, {end}, {"Solution # 1", "Solution # 2"}},
    };
    for (const auto& c : cases) {
      if (w->cb_NoticesGoOn->isChecked() != c.ticked)
        QTest::mouseClick(w->cb_NoticesGoOn, Qt::LeftButton, {},
                          QPoint(4, w->cb_NoticesGoOn->height() / 2));
      QCOMPARE(w->cb_NoticesGoOn->isChecked(), c.ticked);
      b.answers.log.clear();
      shown.clear();
      QTest::mouseClick(w->tbb_Calc_Run, Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(!b.answers.Entries("notice: ").isEmpty(), 60000);
      const QStringList listed_at_first_notice = ListItems(w->SpecialPoints);
      QTRY_VERIFY_WITH_TIMEOUT(w->tbb_Calc_Run->isEnabled(), 60000);
      QCOMPARE(b.answers.Entries("notice: "), c.notices);
      QCOMPARE(shown, c.status);
      if (c.ticked) {
        for (const QString& g : given) QVERIFY2(listed_at_first_notice.contains(g), qPrintable(g));
      }
      for (const QString& g : given) QVERIFY(ListItems(w->SpecialPoints).contains(g));
    }
    // The setting belongs to the model.
    const QSettings ini(Q(b.model("Bratu") / "Branchline.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value("NoticesDoNotStop").toInt(), 1);
    QVERIFY(b.Select("Exothermic"));
    QVERIFY(!w->cb_NoticesGoOn->isChecked());
    QVERIFY(b.Select("Bratu"));
    QVERIFY(w->cb_NoticesGoOn->isChecked());
  }

  void testTablePanelFollowsTheSelection() {
    Bench b;
    QVERIFY(b.ok);
    // A listed model without its source, and a table of Bratu's.
    fs::create_directory(b.model("NoSource"));
    fs::copy_file(b.model("Bratu") / "Dimens.ish", b.model("NoSource") / "Dimens.ish");
    bl::test::WriteFile(b.dir.path() / "ModelsList.txt",
                        bl::test::ReadFile(b.dir.path() / "ModelsList.txt") + "NoSource\r\n");
    bl::test::WriteFile(b.model("Bratu") / "fTABL_Sol.rsl", "a table of Bratu\r\n");
    b.Start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    auto read_table = [&] {
      ClickTab(w->tabs, WorkingWindow::kTables);
      b.answers.files = {FileChoice{Q(b.model("Bratu")), "fTABL_Sol.rsl"}};
      QTest::mouseClick(w->tbb_Tabl_Read, Qt::LeftButton);
      QTRY_COMPARE(w->Memo_Tabl->toPlainText(), QString("a table of Bratu"));
    };
    read_table();
    QCOMPARE(w->status->Text(1), QString("fTABL_Sol.rsl"));
    // Another model: its view is empty, and so is the panel.
    QVERIFY(b.Select("Exothermic"));
    QCOMPARE(w->Memo_Tabl->toPlainText(), QString());
    QCOMPARE(w->status->Text(1), QString());
    // A model without source keeps the table shown; the panel names it in full.
    read_table();
    QVERIFY(b.Select("NoSource"));
    QCOMPARE(w->Memo_Tabl->toPlainText(), QString("a table of Bratu"));
    QCOMPARE(w->status->Text(1), Q(b.model("Bratu") / "fTABL_Sol.rsl"));
  }
};

QTEST_MAIN(EditLoopTest)
#include "edit_loop_test.moc"
