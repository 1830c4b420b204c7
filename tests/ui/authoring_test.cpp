// Authoring a model through the start window as a user does: naming it in the
// model list, the template with its names table, Save, the compile pipeline
// with the syntax window and "Continue?", selecting the new model, deleting it.
#include <QApplication>
#include <QFontMetrics>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "ui/start_window.h"
#include "ui/workbench.h"
#include "ui/working_window.h"
#include "ui_driver.h"

using namespace bl::uitest;
using bl::ui::StartWindow;
using bl::ui::Workbench;

namespace {

// Types a name into the model list as a keyboard does (the combo box has
// the focus and hands the keys to its edit field) and presses Enter.
void EnterModelName(StartWindow* s, const QString& name) {
  QVERIFY(FocusOn(s->cb_Equa) == s->cb_Equa);
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Backspace);
  Keys(name);
  Key(Qt::Key_Return);
}

QStringList Items(const QComboBox* cb) {
  QStringList out;
  for (int i = 0; i < cb->count(); ++i) out << cb->itemText(i);
  return out;
}

QStringList FileLines(const fs::path& p) {
  QString t = Q(bl::test::ReadFile(p));
  t.replace("\r\n", "\n");
  if (t.endsWith('\n')) t.chop(1);
  return t.split('\n');
}

QString B(const QString& text) { return "Branchline: " + text; }

}  // namespace

class AuthoringTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!QFontMetrics(qApp->font()).inFont('A')) QSKIP("no usable font");
  }

  void testNamingAModelInTheList() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    ClickTab(s->tabs, 1);
    const struct {
      const char* typed;
      QStringList messages;
      bool read_enabled;
    } cases[] = {
        {"", {B("Set a  Model Name, press  \"ENTER\"  and try once again")}, false},
        {"Bratu", {B("ModelName = Bratu"), B("Directory  \"Bratu\"  already exists.")}, true},
        {"Fresh model", {B("ModelName = Fresh model")}, true},
    };
    for (const auto& c : cases) {
      b.answers.log.clear();
      EnterModelName(s, c.typed);
      QTRY_COMPARE(b.answers.log, c.messages);
      QCOMPARE(s->tbb_Equa_Read->isEnabled(), c.read_enabled);
      // Naming never enables Work, Save or Cmpl and never selects a model.
      QVERIFY(!s->tbb_Equa_Work->isEnabled() && !s->tbb_Equa_Save->isEnabled() &&
              !s->tbb_Equa_Cmpl->isEnabled());
      QCOMPARE(s->status->Text(0), QString());
      QCOMPARE(Items(s->cb_Equa), FileLines(b.dir.path() / "ModelsList.txt"));
    }
  }

  void testAuthorCompileSelectAndDeleteAModel() {
    Bench b;
    QVERIFY(b.ok);
    b.Start();
    StartWindow* s = b.start();
    ClickTab(s->tabs, 1);
    const fs::path project = b.dir.path();
    const fs::path bat = project / "BAT_DCU";
    const QStringList catalogue = FileLines(project / "ModelsList.txt");

    EnterModelName(s, "Parabola");
    QTRY_COMPARE(b.answers.log, QStringList{B("ModelName = Parabola")});
    TypeInto(s->ed_NDIM, "2");
    TypeInto(s->ed_NPAR, "2");

    // Read > Template: the names table with the default names.
    TriggerMenuItem(s->tbb_Equa_Read, s->pum_Temp1);
    QTRY_VERIFY(s->Panel5_ParName->isVisible());
    QTableWidget* names = s->StringGrid_ParNam;
    QCOMPARE(names->rowCount(), 3);
    QCOMPARE(names->item(0, 0)->text() + "|" + names->item(0, 1)->text(), QString("#|Name"));
    QCOMPARE(names->item(1, 0)->text() + "|" + names->item(1, 1)->text(), QString("1|SP1"));
    QCOMPARE(names->item(2, 0)->text() + "|" + names->item(2, 1)->text(), QString("2|SP2"));
    QVERIFY(EditCell(names, 1, 1, "ALPHA"));
    QTest::mouseClick(s->Button1_OK, Qt::LeftButton);
    QTRY_VERIFY(!s->Panel5_ParName->isVisible());
    const QString source = s->Memo_Equa->toPlainText();
    QVERIFY(source.contains("//         ALPHA - parameter of the continuation\n"));
    QVERIFY(source.contains("library Special;"));
    QVERIFY(s->tbb_Equa_Save->isEnabled() && s->tbb_Equa_Del->isEnabled());
    QVERIFY(!s->tbb_Equa_Cmpl->isEnabled());

    // Save writes the project's Special.dpr and enables Cmpl.
    b.answers.log.clear();
    QTest::mouseClick(s->tbb_Equa_Save, Qt::LeftButton);
    QTRY_COMPARE(
        b.answers.log,
        QStringList({B("0_1) File  \"Special.dpr\"  is saved in directory of the project"),
                     B("Par_Nam_Save"), B("0_2) Parameters names are preserved in array")}));
    QVERIFY(s->tbb_Equa_Cmpl->isEnabled());
    QCOMPARE(FileLines(project / "Special.dpr"), source.split('\n'));

    const QStringList before_continue = {
        B("1) File  \"Special.dpr\"  is copied to the subdirectory  \"\\BAT_DCU\""),
        B("2) CurDir =  " + Q(bat)),
        B("3) Compiling is finished"),
        "syntax",
        "Confirm: Continue?",
    };
    // Cmpl answered No at "Continue?": the hand-over files stay in BAT_DCU,
    // no model directory.
    b.answers.log.clear();
    b.answers.confirms = {false};
    QTest::mouseClick(s->tbb_Equa_Cmpl, Qt::LeftButton);
    QTRY_COMPARE(b.answers.log, before_continue);
    QVERIFY(fs::exists(bat / "Special.dpr") && fs::exists(bat / "Special.dll"));
    QVERIFY(!fs::exists(project / "Parabola"));

    // Cmpl answered Yes: the whole numbered dialogue.
    b.answers.log.clear();
    b.answers.confirms = {true};
    QTest::mouseClick(s->tbb_Equa_Cmpl, Qt::LeftButton);
    const QString model_dir = Q(project / "Parabola");
    QStringList expected = before_continue;
    expected << B("4_0) ModelDir = " + model_dir)
             << B("4_1) We create directory  \"" + model_dir + "\"")
             << B("5) File  \"ModelsList.txt\"  is complemented")
             << B("6) List  \"ComboBox\"  is updated")
             << B("7_1) File  \"Special.dpr\"  is copied to ModelDir")
             << B("7_2) File  \"Special.dll\"  is copied to ModelDir")
             << B("8) Files  \"Special.dll\"  and  \"Special.dpr\"  are removed from directory "
                  "\"\\BAT_DCU\"")
             << B("9) File  \"Dimens.ish\"  is copied to ModelDir");
    QTRY_COMPARE(b.answers.log, expected);
    // The syntax window showed the compiler's report with OK focused.
    QString report = b.answers.syntax_text;
    report.replace("\r\n", "\n");
    while (report.endsWith('\n')) report.chop(1);
    QVERIFY(report.startsWith("Free Pascal"));
    QCOMPARE(report, FileLines(bat / "Syntax.txt").join('\n'));
    QVERIFY(b.answers.syntax_ok_focused);
    // The model is filed and listed last.
    for (const char* f : {"Special.dpr", "Special.dll", "Dimens.ish"})
      QVERIFY2(fs::exists(project / "Parabola" / f), f);
    QVERIFY(!fs::exists(bat / "Special.dpr") && !fs::exists(bat / "Special.dll"));
    QCOMPARE(FileLines(project / "Parabola" / "Dimens.ish"),
             QStringList({"2", "2", "100", "1000"}));
    QCOMPARE(FileLines(project / "ModelsList.txt"), catalogue + QStringList{"Parabola"});
    QCOMPARE(Items(s->cb_Equa), catalogue + QStringList{"Parabola"});

    // Selecting it: the names come back from the source.
    b.answers.log.clear();
    QVERIFY(PickEntry(s->cb_Equa, "Parabola"));
    QTRY_COMPARE(s->status->Text(0), QString("Parabola"));
    QVERIFY(b.answers.log.isEmpty());
    bl::ui::GridTable* modl = b.wb->working()->StringGrid_Modl;
    QCOMPARE(modl->rowCount(), 3);
    QCOMPARE(modl->Text(1, 0).trimmed(), QString("ALPHA"));
    QCOMPARE(modl->Text(2, 0).trimmed(), QString("SP2"));
    QVERIFY(s->tbb_Equa_Work->isEnabled());

    // Del: No keeps everything; Yes removes the directory and the entry.
    b.answers.log.clear();
    b.answers.confirms = {false};
    QTest::mouseClick(s->tbb_Equa_Del, Qt::LeftButton);
    const QString question = "Confirm: Do you want to delete the model  \"Parabola\"?";
    QTRY_COMPARE(b.answers.log, QStringList{question});
    QVERIFY(fs::exists(project / "Parabola"));
    b.answers.log.clear();
    b.answers.confirms = {true};
    QTest::mouseClick(s->tbb_Equa_Del, Qt::LeftButton);
    QTRY_COMPARE(b.answers.log, QStringList({question, B("Directory  \"Parabola\"  is deleted")}));
    QVERIFY(!fs::exists(project / "Parabola"));
    QCOMPARE(FileLines(project / "ModelsList.txt"), catalogue);
    QCOMPARE(Items(s->cb_Equa), catalogue);
  }
};

QTEST_MAIN(AuthoringTest)
#include "authoring_test.moc"
