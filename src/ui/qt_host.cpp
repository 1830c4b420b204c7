/*
 * Implements the Host interface with Qt dialogs. Each box or file dialog is built on the stack,
 * parented by DialogParent and run modally with exec, so the call returns only once the user
 * answers. The answer is turned into the Host's types: bool, SaveChoice, or an optional string or
 * path. The notice, syntax and help windows are long-lived and are set up outside QtHost, which
 * only places and fills them.
 */
#include "ui/qt_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "ui/help_window.h"
#include "ui/notice_window.h"
#include "ui/syntax_window.h"

namespace bl::ui {

namespace {

// Where the run places the notice window: the working window's left edge +
// 417 and top edge + 548.
constexpr int kNoticeLeft = 417;
constexpr int kNoticeTop = 548;

// Cancelling, or accepting with no file selected, gives nullopt; otherwise the first selected file
// becomes a path through its standard string.
std::optional<std::filesystem::path> Chosen(QFileDialog& dlg) {
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(S(dlg.selectedFiles().first()));
}

}  // namespace

QtHost::QtHost(const Windows& windows, std::filesystem::path project_dir)
    : w_(windows), project_dir_(std::move(project_dir)), steps_(project_dir_) {}

QWidget* QtHost::DialogParent() const {
  // A modal window that is already open becomes the parent, so the new dialog stacks above it.
  if (QWidget* m = QApplication::activeModalWidget()) return m;
  return w_.working->isVisible() ? w_.working : w_.start;
}

void QtHost::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, "Branchline", Q(text), QMessageBox::Ok, DialogParent());
  box.exec();
}

void QtHost::ShowStep(const std::string& text) { steps_.Show(Q(text), DialogParent()); }

void QtHost::ShowError(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, "Error", Q(text), QMessageBox::Ok, DialogParent());
  box.exec();
}

void QtHost::ShowNotice(const std::string& text, bool place_at_run_position) {
  // A max_width of 0 leaves the notice unwrapped when it is not placed at the run position.
  int max_width = 0;
  if (place_at_run_position) {
    const QRect frame = w_.working->frameGeometry();
    // Placement follows the working window's frame as it is now: with its left edge at 100, the
    // notice goes to x = 517.
    w_.notice->move(frame.left() + kNoticeLeft, frame.top() + kNoticeTop);
    // A long text is wrapped to end at the working window's right edge.
    max_width = frame.right() - (frame.left() + kNoticeLeft);
  }
  w_.notice->ShowNotice(Q(text), max_width);
}

bool QtHost::Confirm(const std::string& question) {
  QMessageBox box(QMessageBox::Question, "Confirm", Q(question), QMessageBox::Yes | QMessageBox::No,
                  DialogParent());
  return box.exec() == QMessageBox::Yes;
}

Host::SaveChoice QtHost::AskSaveChanges(const std::string& question) {
  QMessageBox box(QMessageBox::Warning, "Save", Q(question),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, DialogParent());
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  // Escape and the close box give Cancel, which falls to the default case, as does any other
  // result.
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveChoice::kSave;
    case QMessageBox::Discard:
      return SaveChoice::kDiscard;
    default:
      return SaveChoice::kCancel;
  }
}

std::optional<std::string> QtHost::InputBox(const std::string& caption, const std::string& prompt,
                                            const std::string& default_text) {
  QInputDialog dlg(DialogParent());
  dlg.setWindowTitle(Q(caption));
  dlg.setLabelText(Q(prompt));
  dlg.setTextValue(Q(default_text));
  // A cancelled input box gives nullopt, so an empty accepted text is not confused with
  // cancelling.
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return S(dlg.textValue());
}

void QtHost::ShowSyntaxReport(const std::string& text) { w_.syntax->ShowReport(Q(text)); }

std::optional<std::filesystem::path> QtHost::AskOpenFile(const std::string& dir,
                                                         const QString& name,
                                                         const QString& filters) {
  QFileDialog dlg(DialogParent(), QString(), Q(dir), filters);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::AnyFile);  // the chosen file need not exist
  if (!name.isEmpty()) dlg.selectFile(name);
  return Chosen(dlg);
}

std::optional<std::filesystem::path> QtHost::AskSaveFile(const std::string& dir,
                                                         const QString& name,
                                                         const QString& filters,
                                                         bool confirm_overwrite,
                                                         const QString& default_suffix) {
  QFileDialog dlg(DialogParent(), QString(), Q(dir), filters);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  // DontConfirmOverwrite is the inverse of confirm_overwrite, so true asks before an existing file
  // is replaced.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !confirm_overwrite);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  // With the default "ish", a typed name run1 comes back as run1.ish.
  dlg.setDefaultSuffix(default_suffix);
  dlg.selectFile(name);
  return Chosen(dlg);
}

void QtHost::ShowHelp(const HelpTopic& topic) {
  // The topic's file name gets .html and is looked up in the project directory: file start gives
  // project_dir/start.html.
  const auto path = project_dir_ / (std::string(topic.file) + ".html");
  w_.help->ShowTopic(Q(path.string()), topic.context);
}

}  // namespace bl::ui
