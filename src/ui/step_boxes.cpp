/*
 * Shows the step boxes of Save and Cmpl, unless they are silenced, and counts the ones skipped.
 * The silenced flag is read once from the project directory's INI file when the object is built,
 * and SetSilenced writes it back.
 */
#include "ui/step_boxes.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QSettings>

namespace bl::ui {

namespace {
const char* kSettingsFile = "Branchline.ini";
const char* kSilenceKey = "SilenceSteps";
}  // namespace

StepBoxes::StepBoxes(std::filesystem::path project_dir) : project_dir_(std::move(project_dir)) {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  // A missing file or key reads as false, so the boxes are shown.
  silenced_ = settings.value(kSilenceKey, false).toBool();
}

QString StepBoxes::SettingsPath() const {
  return QString::fromStdString((project_dir_ / kSettingsFile).string());
}

bool StepBoxes::SetSilenced(bool silenced) {
  silenced_ = silenced;
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(kSilenceKey, silenced ? 1 : 0);
  // sync writes the file at once, so status reports whether the write failed.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

void StepBoxes::Show(const QString& text, QWidget* parent) {
  if (silenced_) {
    // The count lets the caller report how many steps of the action went unseen.
    ++kept_quiet_;
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, "Branchline", text, QMessageBox::Ok, parent);
  auto* quiet = new QCheckBox(CheckBoxText(), &box);
  box.setCheckBox(quiet);
  box.exec();
  // The check box is owned by the box and is read after exec returns, before the box is destroyed
  // at the end of the scope.
  if (quiet->isChecked() && !SetSilenced(true)) {
    // Quiet for now all the same; the next start shows the boxes again.
    QMessageBox error(QMessageBox::Critical, "Error", "Cannot write " + SettingsPath(),
                      QMessageBox::Ok, parent);
    error.exec();
  }
}

}  // namespace bl::ui
