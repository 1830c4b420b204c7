#include "ui/notice_window.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace bl::ui {

NoticeWindow::NoticeWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("TForm4");
  setFixedSize(kWidth, kHeight);
  button_ = new QPushButton("OK", this);
  button_->setObjectName("Button1");
  button_->setDefault(true);
  button_->setAutoDefault(true);
  button_->setGeometry(0, 0, kWidth, kHeight);
  connect(button_, &QPushButton::clicked, this, &QDialog::accept);
  // A notice that no caller has placed yet appears at the screen's top-left
  // corner; once placed it stays where it was put.
  move(0, 0);
}

void NoticeWindow::ShowNotice(const QString& text) {
  button_->setText(text);
  // The width the button's style needs around its text.
  QStyleOptionButton option;
  option.initFrom(button_);
  option.text = text;
  const QSize text_size = button_->fontMetrics().size(Qt::TextShowMnemonic, text);
  const int needed = button_->style()
                         ->sizeFromContents(QStyle::CT_PushButton, &option, text_size, button_)
                         .width();
  const int width = std::max(kWidth, needed);
  setFixedSize(width, kHeight);
  button_->setGeometry(0, 0, width, kHeight);
  button_->setFocus();
  exec();
}

}  // namespace bl::ui
