// The windows' host: every modal interaction of an action (message, error
// and question boxes, the input box, the notice window, the syntax window,
// file dialogs) and the help window. Dialogs open over the modal window in
// front, else over the working window when it is shown, else over the start
// window.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "common/host.h"
#include "ui/shell_constants.h"
#include "ui/step_boxes.h"

class QWidget;

namespace bl::ui {

class NoticeWindow;
class SyntaxWindow;
class HelpWindow;

class QtHost : public Host {
 public:
  struct Windows {
    QWidget* start = nullptr;
    QWidget* working = nullptr;
    NoticeWindow* notice = nullptr;
    SyntaxWindow* syntax = nullptr;
    HelpWindow* help = nullptr;
  };
  QtHost(const Windows& windows, std::filesystem::path project_dir);

  void ShowMessage(const std::string& text) override;
  // A numbered step of Save or Cmpl: its box with "Don't show these steps
  // again", or nothing while the steps are silenced.
  void ShowStep(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void ShowNotice(const std::string& text, bool place_at_run_position) override;
  bool Confirm(const std::string& question) override;
  // The question box with Save, Discard and Cancel (Save the default button,
  // Escape and the close box cancel).
  SaveChoice AskSaveChanges(const std::string& question) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& default_text) override;
  void ShowSyntaxReport(const std::string& text) override;

  // A non-native open dialog in dir with name proposed; any file name may be
  // typed (it need not exist). nullopt when cancelled.
  std::optional<std::filesystem::path> AskOpenFile(const std::string& dir, const QString& name,
                                                   const QString& filters);
  // A non-native save dialog with the extension default_suffix (none when
  // empty) added to a bare name.
  std::optional<std::filesystem::path> AskSaveFile(const std::string& dir, const QString& name,
                                                   const QString& filters, bool confirm_overwrite,
                                                   const QString& default_suffix = "ish");
  // The help window at the topic's anchor.
  void ShowHelp(const HelpTopic& topic);
  // The step boxes of Save and Cmpl and whether they are silenced.
  StepBoxes& steps() { return steps_; }

 private:
  QWidget* DialogParent() const;

  Windows w_;
  std::filesystem::path project_dir_;
  StepBoxes steps_;
};

// Qt and standard texts.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

}  // namespace bl::ui
