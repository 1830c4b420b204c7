#include "ui/notice_window.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace bl::ui {

NoticeWindow::NoticeWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("TForm4");
  setFixedSize(160, 22);
  button_ = new QPushButton("OK", this);
  button_->setObjectName("Button1");
  button_->setDefault(true);
  button_->setAutoDefault(true);
  button_->setGeometry(0, 0, 160, 22);
  connect(button_, &QPushButton::clicked, this, &QDialog::accept);
  // A notice that no caller has placed yet appears at the screen's top-left
  // corner; once placed it stays where it was put.
  move(0, 0);
}

void NoticeWindow::ShowNotice(const QString& text) {
  button_->setText(text);
  button_->setFocus();
  exec();
}

}  // namespace bl::ui
