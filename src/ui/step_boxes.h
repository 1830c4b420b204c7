// The numbered step boxes of Save and Cmpl. Each box carries the check box
// "Don't show these steps again"; once it is ticked the steps are kept quiet,
// remembered in the project directory's Branchline.ini (the person's
// settings), and the action ends with one summary in the status bar instead.
// Errors and questions never come this way.
#pragma once

#include <QString>
#include <filesystem>

class QWidget;

namespace bl::ui {

class StepBoxes {
 public:
  explicit StepBoxes(std::filesystem::path project_dir);

  // Whether the steps are kept quiet (read from the settings file).
  bool silenced() const { return silenced_; }
  // Keeps the steps quiet or shows them again, and remembers it. False when
  // the settings file cannot be written.
  bool SetSilenced(bool silenced);

  // A new action begins: nothing of it was kept quiet yet.
  void BeginAction() { kept_quiet_ = 0; }
  // How many steps of the current action were kept quiet.
  int kept_quiet() const { return kept_quiet_; }

  // One step: its box with the check box over parent, or nothing when the
  // steps are quiet. Ticking the box keeps this action's later steps quiet too.
  void Show(const QString& text, QWidget* parent);

  static const char* CheckBoxText() { return "Don't show these steps again"; }

 private:
  QString SettingsPath() const;

  std::filesystem::path project_dir_;
  bool silenced_ = false;
  int kept_quiet_ = 0;
};

}  // namespace bl::ui
