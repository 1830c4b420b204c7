// Screenshots of the workbench's windows for the documentation; its texts are
// its own usage line and errors on standard error.
//
//   branchline-shots PROJECT_DIR OUT_DIR
//
// Drives the workbench through a tour on a prepared project (the example
// project with Bratu compiled): selects Bratu, opens the working window, runs
// it to its end answering the notices, reads fTABL_Sol.rsl into the table
// viewer, and writes one PNG per tab of both main windows and one each of the
// notice and syntax windows into OUT_DIR. Works under the offscreen platform.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "ui/notice_window.h"
#include "ui/qt_host.h"
#include "ui/start_window.h"
#include "ui/syntax_window.h"
#include "ui/workbench.h"
#include "ui/working_window.h"

namespace {

namespace fs = std::filesystem;

QString g_out;
int g_failures = 0;
QString g_table_file;  // what the table viewer's file dialog is answered with

void Save(QWidget* w, const QString& name) {
  QApplication::processEvents();
  const QString path = g_out + "/" + name;
  if (!w->grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    ++g_failures;
  } else {
    std::printf("%s\n", qPrintable(path));
  }
}

// Answers every modal window: notices (the first one is photographed), message
// boxes, the step-limit prompt, the syntax window and the table viewer's file
// dialog.
void AnswerModals() {
  static bool notice_taken = false;
  static bool syntax_taken = false;
  QWidget* w = QApplication::activeModalWidget();
  if (!w || !w->isVisible()) return;
  if (auto* n = qobject_cast<bl::ui::NoticeWindow*>(w)) {
    if (!notice_taken) {
      Save(n, "notice.png");
      notice_taken = true;
    }
    n->button()->click();
  } else if (auto* s = qobject_cast<bl::ui::SyntaxWindow*>(w)) {
    if (!syntax_taken) {
      Save(s, "syntax.png");
      syntax_taken = true;
    }
    s->ok_button()->click();
  } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
    std::fprintf(stderr, "message: %s\n", qPrintable(box->text()));
    box->accept();
  } else if (auto* d = qobject_cast<QFileDialog*>(w)) {
    auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
    if (g_table_file.isEmpty() || !edit || !buttons) {
      d->reject();
    } else {
      const QFileInfo file(g_table_file);
      d->setDirectory(file.absolutePath());
      edit->setText(file.fileName());
      buttons->button(QDialogButtonBox::Open)->click();
      g_table_file.clear();
    }
  } else if (auto* dlg = qobject_cast<QDialog*>(w)) {
    dlg->reject();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: branchline-shots PROJECT_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path project = fs::absolute(argv[1]);
  g_out = QString::fromStdString(fs::absolute(argv[2]).string());
  fs::create_directories(argv[2]);

  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, &AnswerModals);
  answer.start(20);

  bl::ui::Workbench wb(project);
  wb.Show();
  bl::ui::StartWindow* s = wb.start();
  bl::ui::WorkingWindow* w = wb.working();

  Save(s, "start-main.png");

  s->tabs->setCurrentIndex(1);
  const int bratu = s->cb_Equa->findText("Bratu");
  if (bratu < 0) {
    std::fprintf(stderr, "the project lists no model Bratu\n");
    return 1;
  }
  s->cb_Equa->setCurrentIndex(bratu);
  emit s->cb_Equa->activated(bratu);
  Save(s, "start-equations.png");

  s->tbb_Equa_Work->click();
  w->tbb_Calc_Run->click();
  // The run goes in its own process: the pictures are taken after its end.
  while (wb.running()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);

  const char* tabs[] = {"working-equations.png", "working-method.png", "working-model-problem.png",
                        "working-calc-draw.png", "working-tables.png"};
  g_table_file = QString::fromStdString((project / "Bratu" / "fTABL_Sol.rsl").string());
  w->tabs->setCurrentIndex(bl::ui::WorkingWindow::kTables);
  w->tbb_Tabl_Read->click();
  for (int i = 0; i < 5; ++i) {
    w->tabs->setCurrentIndex(i);
    Save(w, tabs[i]);
  }

  // The syntax window with the report of the last compilation, if any.
  QFile report(QString::fromStdString((project / "BAT_DCU" / "Syntax.txt").string()));
  const QString text = report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll())
                                                        : QString("(no compiler report)");
  wb.host().ShowSyntaxReport(text.toStdString());
  return g_failures == 0 ? 0 : 1;
}
