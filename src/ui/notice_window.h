// The notice window: a borderless 160 x 22 window made of one default button.
// A caller puts a short message on the button and shows it modally; pressing
// the button (or Enter) closes it.
#pragma once

#include <QDialog>

class QPushButton;

namespace bl::ui {

class NoticeWindow : public QDialog {
  Q_OBJECT
 public:
  explicit NoticeWindow(QWidget* parent = nullptr);
  // Puts text on the button and shows the window modally until it is pressed.
  void ShowNotice(const QString& text);
  QPushButton* button() const { return button_; }

 private:
  QPushButton* button_;
};

}  // namespace bl::ui
