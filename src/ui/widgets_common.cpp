#include "ui/widgets_common.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QRegularExpression>

namespace bl::ui {

ToolColumn::ToolColumn(int width, QWidget* parent) : QWidget(parent), width_(width) {
  setFixedWidth(width);
  setAutoFillBackground(true);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(2, 4, 2, 4);
  layout_->setSpacing(2);
}

QToolButton* ToolColumn::Add(const QString& object_name, const QString& caption,
                             QStyle::StandardPixmap icon, QMenu* menu) {
  auto* b = new QToolButton(this);
  b->setObjectName(object_name);
  b->setText(caption);
  b->setIcon(style()->standardIcon(icon));
  b->setIconSize(QSize(24, 24));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setFixedSize(width_ - 4, 44);
  b->setAutoRaise(true);
  QFont f = b->font();
  f.setPixelSize(11);
  b->setFont(f);
  if (menu) {
    b->setMenu(menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }
  layout_->addWidget(b);
  return b;
}

void ToolColumn::AddStretch() { layout_->addStretch(); }

StatusPanels8::StatusPanels8(QStatusBar* bar) {
  static const int kWidths[8] = {117, 200, 117, 117, 117, 117, 90, 70};
  bar->setSizeGripEnabled(false);
  // The panels abut one another, as their widths (945 pixels in all) are
  // meant to fill the window's width: the status bar's own spacing between
  // widgets would push the last panels out of the window.
  auto* row = new QWidget(bar);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < 8; ++i) {
    auto* l = new QLabel(row);
    l->setObjectName(QString("StatusPanel%1").arg(i));
    l->setFixedWidth(kWidths[i]);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(l);
    labels_[i] = l;
  }
  layout->addStretch();
  bar->addWidget(row, 1);
}

QFont FixedBoldFont(int pixel_size) {
  QFont f("DejaVu Sans Mono");
  f.setStyleHint(QFont::Monospace);
  f.setBold(true);
  f.setPixelSize(pixel_size);
  return f;
}

QString NowDateText() {
  return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

QString NowTimeText() {
  // The locale's long time format (with seconds) without the time zone, which
  // would not fit the 70-pixel panel.
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression("\\s*\\bt+\\b"));
  return QLocale::system().toString(QTime::currentTime(), format.trimmed());
}

}  // namespace bl::ui
