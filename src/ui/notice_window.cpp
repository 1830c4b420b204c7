#include "ui/notice_window.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>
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

namespace {

// The text in lines of at most `width` pixels, broken at blanks (a word
// longer than a line stands alone on its line).
QString WrapToWidth(const QString& text, const QFontMetrics& fm, int width) {
  QStringList lines;
  QString line;
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
      lines << line;
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines.join('\n');
}

}  // namespace

QSize NoticeWindow::NeededSize(const QString& text) const {
  // The size the button's style needs around its text.
  QStyleOptionButton option;
  option.initFrom(button_);
  option.text = text;
  const QSize text_size = button_->fontMetrics().size(Qt::TextShowMnemonic, text);
  return button_->style()->sizeFromContents(QStyle::CT_PushButton, &option, text_size, button_);
}

void NoticeWindow::ShowNotice(const QString& text, int max_width) {
  QString shown = text;
  int needed = NeededSize(shown).width();
  int height = kHeight;
  if (max_width > 0 && needed > max_width) {
    const int margins = needed - button_->fontMetrics().horizontalAdvance(text);
    shown = WrapToWidth(text, button_->fontMetrics(), std::max(kWidth, max_width) - margins);
    const QSize size = NeededSize(shown);
    needed = size.width();
    height = std::max(kHeight, size.height());
  }
  button_->setText(shown);
  const int width = std::max(kWidth, needed);
  setFixedSize(width, height);
  button_->setGeometry(0, 0, width, height);
  button_->setFocus();
  exec();
}

}  // namespace bl::ui
