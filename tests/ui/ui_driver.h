// Helpers for driving the workbench's windows as a user would, under the
// offscreen platform: a prepared copy of the example project, a modal-window
// answerer that records every message box, notice, syntax report, file dialog
// and input box it meets, and small input helpers for lists, tables and fields.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "support/test_support.h"
#include "ui/help_window.h"
#include "ui/notice_window.h"
#include "ui/start_window.h"
#include "ui/syntax_window.h"
#include "ui/workbench.h"
#include "ui/working_window.h"

namespace bl::uitest {

namespace fs = std::filesystem;

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Copies the example project into dir together with the compiler script, and
// compiles the named models into their directories. Returns false when a
// compilation failed.
inline bool PrepareProject(const fs::path& dir, std::initializer_list<const char*> compiled) {
  const fs::path src = bl::test::SourceDir();
  fs::copy(src / "examples" / "project", dir, fs::copy_options::recursive);
  fs::create_directories(dir / "BAT_DCU");
  fs::copy_file(src / "BAT_DCU" / "compilSpec.bat", dir / "BAT_DCU" / "compilSpec.bat");
  for (const char* model : compiled) {
    const std::string source = bl::test::ReadFile(dir / model / "Special.dpr");
    if (!bl::test::CompileModel(dir / model, source)) return false;
  }
  return true;
}

// One choice for a file dialog: the folder to switch to (empty: stay in the
// folder the dialog opened in) and the file name to type; nullopt cancels.
struct FileChoice {
  QString dir;
  QString name;
};

// Polls QApplication::activeModalWidget() and answers what it finds. The
// answer is queued, so a window that the answer itself opens (an overwrite
// prompt, for instance) is met by the next poll. Every window is recorded in
// `log`:
//   "<title>: <text>"              message boxes (titles "Branchline", "Error", "Confirm",
//                                  "Save")
//   "notice: <text>"               the notice window
//   "syntax"                       the syntax window (its text in syntax_text)
//   "file: <folder> | <name>"      a file dialog as it opened (folder, proposed name)
//   "input: <caption> | <prompt>"  an input box
//   "unexpected: <class>"          anything else (closed)
class ModalAnswerer : public QObject {
 public:
  ModalAnswerer() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

  QStringList log;
  std::deque<std::optional<FileChoice>> files;  // answers for file dialogs (cancel when empty)
  std::deque<bool> confirms;                    // answers for Yes/No boxes (Yes when empty)
  // Answers for the Save / Discard / Cancel question (Discard when empty).
  std::deque<QMessageBox::StandardButton> save_answers;
  std::deque<std::optional<QString>> inputs;  // answers for input boxes (cancel when empty)
  QString syntax_text;                        // the last syntax report
  bool syntax_ok_focused = false;             // OK had the focus when it was shown
  QList<QRect> notice_geometry;               // where each notice was shown
  int tick_check_boxes = 0;                   // message boxes whose check box is ticked before OK
  int check_boxes_seen = 0;                   // message boxes that carried a check box
  // When set, the syntax window is handed to it instead of being closed with OK.
  std::function<void(bl::ui::SyntaxWindow*)> on_syntax;
  // A Yes/No box is answered this long after it opened; `on_question` (when
  // set) is called when it is seen and again just before it is answered.
  int question_delay_ms = 0;
  std::function<void(bool answering)> on_question;

  // The log entries that start with prefix.
  QStringList Entries(const QString& prefix) const {
    QStringList out;
    for (const QString& e : log)
      if (e.startsWith(prefix)) out << e;
    return out;
  }

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || pending_ || acting_.contains(w)) return;
    pending_ = w;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      log << box->windowTitle() + ": " + box->text();
      QAbstractButton* b = box->button(QMessageBox::Ok);
      if (box->button(QMessageBox::Yes)) {
        bool yes = true;
        if (!confirms.empty()) {
          yes = confirms.front();
          confirms.pop_front();
        }
        b = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
        if (on_question) on_question(false);
        if (question_delay_ms > 0) {
          Later(
              [this, b] {
                if (on_question) on_question(true);
                QTest::mouseClick(b, Qt::LeftButton);
              },
              question_delay_ms);
          return;
        }
      }
      if (box->button(QMessageBox::Save)) {
        QMessageBox::StandardButton answer = QMessageBox::Discard;
        if (!save_answers.empty()) {
          answer = save_answers.front();
          save_answers.pop_front();
        }
        b = box->button(answer);
      }
      if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
      QCheckBox* check = box->checkBox();
      if (check) ++check_boxes_seen;
      const bool tick = check && tick_check_boxes > 0;
      if (tick) --tick_check_boxes;
      Later([b, check, tick] {
        if (tick) QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(2, check->height() / 2));
        QTest::mouseClick(b, Qt::LeftButton);
      });
    } else if (auto* n = qobject_cast<bl::ui::NoticeWindow*>(w)) {
      // A long notice is wrapped onto lines; the log keeps its text in one.
      log << "notice: " + QString(n->button()->text()).replace('\n', ' ');
      notice_geometry << n->frameGeometry();
      Later([n] { QTest::mouseClick(n->button(), Qt::LeftButton); });
    } else if (auto* s = qobject_cast<bl::ui::SyntaxWindow*>(w)) {
      log << "syntax";
      syntax_text = s->memo()->toPlainText();
      syntax_ok_focused = s->ok_button()->hasFocus() || s->focusWidget() == s->ok_button();
      if (on_syntax) {
        Later([this, s] { on_syntax(s); });
      } else {
        Later([s] { QTest::mouseClick(s->ok_button(), Qt::LeftButton); });
      }
    } else if (auto* d = qobject_cast<QFileDialog*>(w)) {
      auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
      log << "file: " + d->directory().absolutePath() + " | " + (edit ? edit->text() : "?");
      std::optional<FileChoice> choice;
      if (!files.empty()) {
        choice = files.front();
        files.pop_front();
      }
      QPointer<QFileDialog> dlg(d);
      Later([dlg, edit, choice] {
        if (!dlg) return;
        if (!choice || !edit) {
          dlg->reject();
          return;
        }
        if (!choice->dir.isEmpty()) dlg->setDirectory(choice->dir);
        edit->selectAll();
        QTest::keyClicks(edit, choice->name);
        auto* buttons = dlg->findChild<QDialogButtonBox*>("buttonBox");
        QPushButton* accept =
            buttons->button(dlg->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                         : QDialogButtonBox::Save);
        QTest::mouseClick(accept, Qt::LeftButton);
      });
    } else if (auto* in = qobject_cast<QInputDialog*>(w)) {
      log << "input: " + in->windowTitle() + " | " + in->labelText();
      std::optional<QString> answer;
      if (!inputs.empty()) {
        answer = inputs.front();
        inputs.pop_front();
      }
      QPointer<QInputDialog> dlg(in);
      Later([dlg, answer] {
        if (!dlg) return;
        if (!answer) {
          dlg->reject();
          return;
        }
        auto* edit = dlg->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, *answer);
        QTest::keyClick(edit, Qt::Key_Return);
      });
    } else {
      log << QString("unexpected: ") + w->metaObject()->className();
      QPointer<QWidget> p(w);
      Later([p] {
        if (auto* dlg = qobject_cast<QDialog*>(p.data()))
          dlg->reject();
        else if (p)
          p->close();
      });
    }
  }

  // Runs the answer from the event loop after this poll has returned. While
  // the answer runs (it may open a window of its own and wait for it), its
  // window is not answered again.
  template <class F>
  void Later(F f, int delay_ms = 0) {
    QWidget* w = pending_;
    QTimer::singleShot(delay_ms, this, [this, w, f] {
      pending_ = nullptr;
      acting_.insert(w);
      f();
      acting_.remove(w);
    });
  }

  QTimer timer_;
  QPointer<QWidget> pending_;
  QSet<QWidget*> acting_;
};

// Picks an entry of a combo box as a user does: opens its list, moves to the
// entry and presses Enter (this emits `activated`).
inline bool PickEntry(QComboBox* cb, const QString& text) {
  const int index = cb->findText(text, Qt::MatchExactly);
  if (index < 0) return false;
  cb->showPopup();
  QAbstractItemView* view = cb->view();
  if (!QTest::qWaitForWindowExposed(view->window())) return false;
  view->setCurrentIndex(view->model()->index(index, cb->modelColumn()));
  QTest::keyClick(view, Qt::Key_Return);
  return true;
}

// Gives w the keyboard focus as a click would, in its window made active,
// and returns the widget that then has the focus (the one a keyboard's keys
// go to), or nullptr when the focus did not arrive.
inline QWidget* FocusOn(QWidget* w) {
  QWidget* window = w->window();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) return nullptr;
  w->setFocus(Qt::MouseFocusReason);
  for (int i = 0; i < 100 && QApplication::focusWidget() != w; ++i) QTest::qWait(5);
  return QApplication::focusWidget();
}

// Key presses sent where a keyboard sends them: to the focus widget.
inline void Keys(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
inline void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
  QTest::keyClick(QApplication::focusWidget(), key, mods);
}

// Types text into a line edit, replacing its content, through the focus.
inline void TypeInto(QLineEdit* e, const QString& text) {
  QVERIFY(FocusOn(e) == e);
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Backspace);
  Keys(text);
}

// Edits one table cell as a user does: click, double click, replace the text
// in the editor (which has the focus) with keystrokes, and (when enter) press
// Enter, waiting until the cell holds the text. Returns false when no editor
// got the focus or Enter did not store the text.
inline bool EditCell(QAbstractItemView* t, int row, int col, const QString& text,
                     bool enter = true) {
  const QModelIndex index = t->model()->index(row, col);
  t->window()->activateWindow();
  if (!QTest::qWaitForWindowActive(t->window())) return false;
  t->scrollTo(index);
  const QRect r = t->visualRect(index);
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
  // The cell's own editor has the focus (an editor closed by the clicks may still exist).
  QWidget* ed = nullptr;
  for (int i = 0; i < 100 && !ed; ++i) {
    ed = t->indexWidget(index);
    if (!ed || QApplication::focusWidget() != ed) {
      ed = nullptr;
      QTest::qWait(10);
    }
  }
  if (!ed) return false;
  Key(Qt::Key_A, Qt::ControlModifier);
  Keys(text);
  if (!enter) return true;
  Key(Qt::Key_Return);
  for (int i = 0; i < 200 && index.data().toString() != text; ++i) QTest::qWait(5);
  return index.data().toString() == text;
}

// Triggers the first item of a drop-down tool button's menu through its menu.
inline void TriggerMenuItem(QToolButton* b, QAction* item) {
  QMenu* menu = b->menu();
  QTimer::singleShot(0, menu, [menu, item] {
    (void)QTest::qWaitForWindowExposed(menu);
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  b->showMenu();
}

// What a widget shows, in a plain pixel format.
inline QImage Shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

inline void ClickTab(QTabWidget* tabs, int index) {
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// A project copied from the example (with the named models compiled and the
// help files beside them), a workbench on it, and an answerer for every
// modal window. The answerer exists before the workbench so that a message
// at start-up is answered too.
struct Bench {
  explicit Bench(std::initializer_list<const char*> compiled = {}) {
    ok = PrepareProject(dir.path(), compiled);
    for (const auto& f : fs::directory_iterator(bl::test::SourceDir() / "help"))
      fs::copy_file(f.path(), dir.path() / f.path().filename());
  }
  void Start() {
    wb = std::make_unique<bl::ui::Workbench>(dir.path());
    wb->Show();
  }
  bl::ui::StartWindow* start() const { return wb->start(); }
  bl::ui::WorkingWindow* work() const { return wb->working(); }
  fs::path model(const char* name) const { return dir.path() / name; }

  // Picks the model on the Equations tab and waits until the selection has
  // enabled Read (every selection that went through enables it).
  bool Select(const char* name) {
    ClickTab(start()->tabs, 1);
    if (!PickEntry(start()->cb_Equa, name)) return false;
    return QTest::qWaitFor([&] { return start()->tbb_Equa_Read->isEnabled(); });
  }
  // The preamble of most window tests: pick the model, press Work, wait
  // until the working window is shown. Returns it, or nullptr.
  bl::ui::WorkingWindow* Open(const char* name) {
    if (!Select(name) || !QTest::qWaitFor([&] { return start()->tbb_Equa_Work->isEnabled(); }))
      return nullptr;
    QTest::mouseClick(start()->tbb_Equa_Work, Qt::LeftButton);
    return QTest::qWaitForWindowExposed(work()) ? work() : nullptr;
  }

  bl::test::TempDir dir;
  bool ok = false;
  ModalAnswerer answers;
  std::unique_ptr<bl::ui::Workbench> wb;
};

// Presses Run and waits until the run has ended and its last box is answered.
inline void RunToItsEnd(Bench& b) {
  QVERIFY(b.work()->tbb_Calc_Run->isEnabled());
  QTest::mouseClick(b.work()->tbb_Calc_Run, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!b.wb->running(), 60000);
  QTRY_VERIFY(!QApplication::activeModalWidget());
}

}  // namespace bl::uitest
