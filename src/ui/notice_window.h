// The notice window: a borderless window 22 pixels high made of one default
// button, 160 pixels wide or as wide as its text needs. A caller puts a short
// message on the button and shows it modally; pressing the button (or Enter)
// closes it.
#pragma once

#include <QDialog>

class QPushButton;

namespace bl::ui {

class NoticeWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 22;

  explicit NoticeWindow(QWidget* parent = nullptr);
  // Puts text on the button, widens the window to the text when 160 pixels
  // would cut it (its top-left corner stays), and shows it modally until the
  // button is pressed. A text wider than max_width (when given) is wrapped
  // at its blanks into lines of at most that width, and the window grows
  // down to hold them, so that all of it can be read.
  void ShowNotice(const QString& text, int max_width = 0);
  QPushButton* button() const { return button_; }

 private:
  QSize NeededSize(const QString& text) const;
  QPushButton* button_;
};

}  // namespace bl::ui
