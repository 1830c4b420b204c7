// The syntax window: the compiler's report, read-only, with an OK button.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace bl::ui {

class SyntaxWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SyntaxWindow(QWidget* parent = nullptr);
  // Shows the report modally until OK or the close box.
  void ShowReport(const QString& text);
  QPlainTextEdit* memo() const { return memo_; }
  QPushButton* ok_button() const { return ok_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QPlainTextEdit* memo_;
  QPushButton* ok_;
};

}  // namespace bl::ui
