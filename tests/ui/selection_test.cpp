// Models stay selectable and nothing is left unasked: a model without
// parameters of its own is selected, run and its empty model file saved; a
// model whose Meth_Param.ish does not read is selected with the error naming
// the file and the line, and Save repairs the file; edits that are not saved
// are asked about (Save, Discard, Cancel) before another model is picked and
// before the program ends. Keys go to the focus widget, clicks to what is
// visible.
#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include "ui/grid_table.h"
#include "ui_driver.h"

using namespace bl::uitest;
using bl::ui::StartWindow;
using bl::ui::WorkingWindow;

namespace {

constexpr int kNendRow = 23;  // NEND in the method grid and line 23 of Meth_Param.ish

std::string FileText(const fs::path& p) { return bl::test::ReadFile(p); }

// Line n (from 1) of a CR LF file.
std::string LineOf(const fs::path& p, int n) {
  const std::string text = FileText(p);
  std::size_t at = 0;
  for (int i = 1; i < n; ++i) at = text.find("\r\n", at) + 2;
  return text.substr(at, text.find("\r\n", at) - at);
}

// A catalogued model directory holding Bratu's parameter files, the given
// source and Dimens.ish; compiled when asked.
bool AddModel(Bench& b, const char* name, const std::string& source, const std::string& dimens,
              bool compile) {
  const fs::path dir = b.model(name);
  fs::create_directory(dir);
  for (const char* f : {"Meth_Param.ish", "Prob_Param.ish", "Grap_Param.ish"})
    fs::copy_file(b.model("Bratu") / f, dir / f);
  bl::test::WriteFile(dir / "Special.dpr", source);
  bl::test::WriteFile(dir / "Dimens.ish", dimens);
  const std::string list = FileText(b.dir.path() / "ModelsList.txt");
  bl::test::WriteFile(b.dir.path() / "ModelsList.txt", list + name + "\r\n");
  return !compile || bl::test::CompileModel(dir, source);
}

// Edits NEND on the Method tab and QSolv on Calc & Draw of the working window.
void EditNendAndQsolv(WorkingWindow* w, const QString& nend, const QString& qsolv) {
  ClickTab(w->tabs, WorkingWindow::kMethod);
  QVERIFY(EditCell(w->StringGrid_Meth, kNendRow, 1, nend));
  ClickTab(w->tabs, WorkingWindow::kCalcDraw);
  TypeInto(w->graph_field[5], qsolv);
}

// Types a line at the end of the start window's editor.
void TypeIntoSource(StartWindow* s, const QString& text) {
  ClickTab(s->tabs, 1);
  QVERIFY(FocusOn(s->Memo_Equa) == s->Memo_Equa);
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  Keys(text);
}

}  // namespace

class SelectionTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QFontMetrics(qApp->font()).inFont('A')) QSKIP("no usable font");
    qApp->setQuitOnLastWindowClosed(false);
  }

  // A Bratu model whose only parameter is QMOD: its model grid has the
  // header row only, it runs to the same switch point as Bratu, and Save
  // writes its empty Modl_Param.ish, which a selection then reads.
  void testModelWithoutParametersIsSelectedRunAndSaved() {
    Bench b;
    QVERIFY(b.ok);
    std::string source = FileText(b.model("Bratu") / "Special.dpr");
    const std::string assignment = "  LAMBDA := SPar[1];\r\n";
    QVERIFY(source.find(assignment) != std::string::npos);
    source.erase(source.find(assignment), assignment.size());
    QVERIFY(AddModel(b, "BratuQ", source, "2\r\n0\r\n200\r\n1000\r\n", true));
    b.Start();
    StartWindow* s = b.start();
    WorkingWindow* w = b.Open("BratuQ");
    QVERIFY(w);
    QCOMPARE(b.answers.log, QStringList());
    QCOMPARE(s->ed_NPAR->text(), QString("0"));
    QCOMPARE(w->StringGrid_Modl->rowCount(), 1);
    QCOMPARE(w->status->Text(3), QString("Modl_Param_Dflt"));

    QTest::mouseClick(w->tbb_Calc_Run, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->tbb_Calc_Run->isEnabled(), 20000);
    QCOMPARE(b.answers.log.last(), QString("notice: ireg, abs(H7)<EMIN*H5, end"));
    std::string bif = FileText(b.model("BratuQ") / "fTABL_Bif.rsl");
    bif.erase(0, bif.find("\r\n") + 2);  // the date line, which the kept copy leaves out
    const std::string title = " --- BratuQ --- ";
    QVERIFY(bif.find(title) != std::string::npos);
    bif.replace(bif.find(title), title.size(), " --- Bratu --- ");
    QCOMPARE(bif, FileText(bl::test::SourceDir() / "tests/golden/Bratu/fTABL_Bif.rsl"));

    ClickTab(w->tabs, WorkingWindow::kModelProblem);
    b.answers.files = {FileChoice{QString(), "Modl_Param.ish"}};
    QTest::mouseClick(w->tbb_Modl_Save, Qt::LeftButton);
    QTRY_VERIFY(fs::exists(b.model("BratuQ") / "Modl_Param.ish"));
    QCOMPARE(fs::file_size(b.model("BratuQ") / "Modl_Param.ish"), std::uintmax_t{0});

    b.answers.log.clear();
    QVERIFY(b.Select("BratuQ"));
    QTRY_COMPARE(w->status->Text(3), QString("Modl_Param.ish"));
    QCOMPARE(b.answers.log, QStringList());  // nothing unsaved, nothing wrong
  }

  // A Meth_Param.ish that breaks off at IIND: the model is selected, the
  // error names the file and the line, the rows before keep the file's
  // values and the rest their defaults; Save writes a file that reads.
  void testMalformedMethodFileIsSelectedAndSaveRepairsIt() {
    Bench b;
    QVERIFY(b.ok);
    const fs::path file = b.model("Bratu") / "Meth_Param.ish";
    std::string text = FileText(file);
    const std::string iind = "         42\r\n";
    QVERIFY(text.find(iind) != std::string::npos);
    text.replace(text.find(iind), iind.size(), "twelve\r\n");
    bl::test::WriteFile(file, text);
    b.Start();
    StartWindow* s = b.start();
    QVERIFY(b.Select("Bratu"));
    QTRY_COMPARE(b.answers.log.size(), 1);
    QCOMPARE(b.answers.log[0],
             "Error: Invalid numeric input: " + Q(file) + " (line 5, IIND: 'twelve')");
    QCOMPARE(s->status->Text(0), QString("Bratu"));
    QVERIFY(s->tbb_Equa_Work->isEnabled());

    QTest::mouseClick(s->tbb_Equa_Work, Qt::LeftButton);
    WorkingWindow* w = b.work();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->status->Text(0), QString("Bratu"));
    QCOMPARE(w->status->Text(2), QString("Meth_Param.ish"));
    bl::ui::GridTable* g = w->StringGrid_Meth;
    QCOMPARE(g->Text(1, 1), QString("         40"));         // from the file
    QCOMPARE(g->Text(3, 1), QString("1.00000E-01"));         // from the file
    QCOMPARE(g->Text(5, 1), QString("         12"));         // the default from IIND on
    QCOMPARE(g->Text(kNendRow, 1), QString("        800"));  // default

    // Repaired: IIND typed again, Save over the broken file.
    ClickTab(w->tabs, WorkingWindow::kMethod);
    QVERIFY(EditCell(g, 5, 1, "42"));
    b.answers.log.clear();
    b.answers.files = {FileChoice{QString(), "Meth_Param.ish"}};
    QTest::mouseClick(w->tbb_Meth_Save, Qt::LeftButton);
    QTRY_COMPARE(LineOf(file, 5), std::string("42"));
    QCOMPARE(b.answers.Entries("file: ").size(), 1);

    b.answers.log.clear();
    QVERIFY(b.Select("Bratu"));
    QTRY_COMPARE(g->Text(5, 1), QString("         42"));
    QCOMPARE(g->Text(kNendRow, 1), QString("        800"));
    QCOMPARE(b.answers.log, QStringList());  // it reads, and nothing was unsaved
  }

  // Picking another model with edits that are not saved asks first: Cancel
  // keeps the model and the edits; Discard selects the other model and
  // leaves the files as they were; Save writes the edited sets and the
  // editor's source, then selects.
  void testPickingAnotherModelAsksAboutUnsavedEdits() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    WorkingWindow* w = b.Open("Bratu");
    QVERIFY(w);
    const fs::path meth = b.model("Bratu") / "Meth_Param.ish";
    const fs::path graph = b.model("Bratu") / "Grap_Param.ish";
    const std::string meth_before = FileText(meth), graph_before = FileText(graph);
    const QString both = "Save: Save changes to Meth_Param.ish, Grap_Param.ish?";

    // Cancel: nothing happens.
    EditNendAndQsolv(w, "0", "1.00000E+00");
    b.answers.log.clear();
    b.answers.save_answers = {QMessageBox::Cancel};
    ClickTab(s->tabs, 1);
    QVERIFY(PickEntry(s->cb_Equa, "Exothermic"));
    QTRY_COMPARE(b.answers.log, QStringList{both});
    QCOMPARE(s->cb_Equa->currentText(), QString("Bratu"));
    QCOMPARE(b.wb->model().ModelName, std::string("Bratu"));
    QCOMPARE(w->StringGrid_Meth->Text(kNendRow, 1), QString("0"));
    QCOMPARE(FileText(meth), meth_before);

    // Discard: the other model is selected, the files are untouched.
    b.answers.log.clear();
    b.answers.save_answers = {QMessageBox::Discard};
    QVERIFY(b.Select("Exothermic"));
    QTRY_COMPARE(s->status->Text(0), QString("Exothermic"));
    QCOMPARE(b.answers.log, QStringList{both});
    QCOMPARE(FileText(meth), meth_before);
    QCOMPARE(FileText(graph), graph_before);

    // Back to Bratu: its files' values, and nothing to ask about on the way.
    b.answers.log.clear();
    QVERIFY(b.Select("Bratu"));
    QTRY_COMPARE(s->status->Text(0), QString("Bratu"));
    QCOMPARE(b.answers.log, QStringList());
    QCOMPARE(w->StringGrid_Meth->Text(kNendRow, 1), Q(LineOf(meth, kNendRow)));

    // Save: the method set and the source are written, then Exothermic is selected.
    ClickTab(w->tabs, WorkingWindow::kMethod);
    QVERIFY(EditCell(w->StringGrid_Meth, kNendRow, 1, "7"));
    TypeIntoSource(s, "// kept");
    b.answers.log.clear();
    b.answers.save_answers = {QMessageBox::Save};
    QVERIFY(b.Select("Exothermic"));
    QTRY_COMPARE(s->status->Text(0), QString("Exothermic"));
    QCOMPARE(b.answers.log.value(0), QString("Save: Save changes to Meth_Param.ish, Special.dpr?"));
    QCOMPARE(LineOf(meth, kNendRow), std::string("7"));
    QCOMPARE(FileText(graph), graph_before);
    QVERIFY(FileText(b.dir.path() / "Special.dpr").find("\r\n// kept") != std::string::npos);
    QVERIFY(b.answers.log.contains(
        "Branchline: 0_1) File  \"Special.dpr\"  is saved in directory of the project"));
  }

  // Ending the program with edits that are not saved asks the same
  // question: Cancel keeps the program, Discard ends it without writing,
  // Save writes the edits and ends it.
  void testEndingTheProgramAsksAboutUnsavedEdits() {
    const QMessageBox::StandardButton answers[] = {QMessageBox::Cancel, QMessageBox::Discard,
                                                   QMessageBox::Save};
    for (const QMessageBox::StandardButton answer : answers) {
      Bench b;
      QVERIFY(b.ok);
      b.Start();
      StartWindow* s = b.start();
      WorkingWindow* w = b.Open("Bratu");
      QVERIFY(w);
      const fs::path graph = b.model("Bratu") / "Grap_Param.ish";
      const std::string graph_before = FileText(graph);
      ClickTab(w->tabs, WorkingWindow::kCalcDraw);
      TypeInto(w->graph_field[5], "1.25");
      QTest::mouseClick(w->tbb_Calc_Exit, Qt::LeftButton);
      QTRY_VERIFY(!w->isVisible());
      TypeIntoSource(s, "// ends here");

      b.answers.log.clear();
      b.answers.save_answers = {answer};
      QTest::mouseClick(s->tbb_Equa_Exit, Qt::LeftButton);
      QTRY_VERIFY(!b.answers.log.isEmpty());
      QCOMPARE(b.answers.log[0], QString("Save: Save changes to Grap_Param.ish, Special.dpr?"));
      const bool saved = answer == QMessageBox::Save;
      if (answer == QMessageBox::Cancel) {
        QTest::qWait(50);
        QVERIFY(s->isVisible());
        QCOMPARE(b.answers.log.size(), 1);
      } else {
        QTRY_VERIFY(!s->isVisible());
      }
      if (saved)
        QCOMPARE(LineOf(graph, 5), std::string("1.25"));
      else
        QCOMPARE(FileText(graph), graph_before);
      QCOMPARE(fs::exists(b.dir.path() / "Special.dpr") &&
                   FileText(b.dir.path() / "Special.dpr").find("// ends here") != std::string::npos,
               saved);
    }
  }
};

QTEST_MAIN(SelectionTest)
#include "selection_test.moc"
