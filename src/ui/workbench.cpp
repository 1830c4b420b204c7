#include "ui/workbench.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

#include "ui/help_window.h"
#include "ui/notice_window.h"
#include "ui/qt_host.h"
#include "ui/shell_constants.h"
#include "ui/start_controller.h"
#include "ui/start_window.h"
#include "ui/syntax_window.h"
#include "ui/working_controller.h"
#include "ui/working_window.h"

namespace bl::ui {

namespace {
void CentreOnScreen(QWidget* w) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
  }
}
}  // namespace

Workbench::Workbench(const std::filesystem::path& project_dir) {
  model_.ProjectDir = project_dir;
  start_ = new StartWindow;
  working_ = new WorkingWindow();
  notice_ = new NoticeWindow(working_);
  syntax_ = new SyntaxWindow(start_);
  help_ = new HelpWindow;
  host_ = std::make_unique<QtHost>(QtHost::Windows{start_, working_, notice_, syntax_, help_},
                                   project_dir);
  working_actions_ = std::make_unique<WorkingController>(working_, *host_, model_);
  start_actions_ = std::make_unique<StartController>(start_, *host_, model_, *working_actions_);
  connect(working_actions_.get(), &WorkingController::exited, this, [this] {
    start_->show();
    start_->raise();
    start_->activateWindow();
  });
  // A line of the compiler's report leads to its place in the editor.
  connect(syntax_, &SyntaxWindow::placeChosen, start_actions_.get(),
          &StartController::GoToSourcePlace);
  start_->installEventFilter(this);
  StartUp();
}

Workbench::~Workbench() {
  start_actions_.reset();
  working_actions_.reset();
  delete help_;
  delete working_;
  delete start_;
}

void Workbench::StartUp() {
  // The start window: the catalogue, the tab "Main", Work, Read, Save and
  // Cmpl off, the date and time of the start in both status bars.
  start_actions_->LoadCatalogue();
  start_->tabs->setCurrentIndex(0);
  for (QToolButton* b :
       {start_->tbb_Equa_Work, start_->tbb_Equa_Read, start_->tbb_Equa_Save, start_->tbb_Equa_Cmpl})
    b->setEnabled(false);
  const QString date = NowDateText(), time = NowTimeText();
  for (StatusPanels8* status : {start_->status, working_->status}) {
    status->Set(panel::kDate, date);
    status->Set(panel::kTime, time);
  }
  // The working window opens on "Calc & Draw".
  working_->tabs->setCurrentIndex(WorkingWindow::kCalcDraw);
  CentreOnScreen(start_);
  CentreOnScreen(working_);
}

void Workbench::Show() { start_->show(); }

const RunState& Workbench::run_state() const { return working_actions_->run_state(); }

const DiagramImages& Workbench::images() const { return working_actions_->images(); }

bool Workbench::running() const { return working_actions_->running(); }

bool Workbench::eventFilter(QObject* watched, QEvent* event) {
  // When the start window closes, the other windows must not stay open on
  // their own (the program ends with its last window).
  if (watched == start_ && event->type() == QEvent::Close) {
    // A run is not left behind unasked.
    // Nor work that is not saved.
    if (!working_actions_->StopRunBeforeLeaving() || !start_actions_->KeepUnsavedWork()) {
      event->ignore();
      return true;
    }
    working_->hide();
    help_->hide();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace bl::ui
