// The syntax window: the compiler's report, read-only, with an OK button. A
// double click (or Enter) on a line that names a place in the model source
// closes it and reports that place; the first such error is selected when
// the report is shown.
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

 signals:
  // A line naming a place in the model source was chosen (line and column from 1).
  void placeChosen(int line, int column);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* memo_;
  QPushButton* ok_;

  // Closes the window with the place of the report's line at index `block`
  // when that line names one in the model source; false otherwise.
  bool ChooseLine(int block);
  void SelectLine(int block);
};

}  // namespace bl::ui
