// Building blocks shared by the two main windows: the vertical tool bar with
// icon-above-caption buttons, the eight-panel status bar, and the house look.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QString>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <array>

namespace bl::ui {

// Working areas are light tan; editors, fields, lists and tables ivory.
inline constexpr const char* kTanStyle = "background: #EAD7B6;";
inline constexpr const char* kIvory = "#FFFFF0";

// A vertical tool bar on the left of a tab page.
class ToolColumn : public QWidget {
 public:
  explicit ToolColumn(int width, QWidget* parent = nullptr);
  // Adds a button with an icon above its caption; a non-null menu makes it a
  // drop-down button (a click on the button itself still runs its action).
  QToolButton* Add(const QString& object_name, const QString& caption, QStyle::StandardPixmap icon,
                   QMenu* menu = nullptr);
  void AddStretch();

 private:
  QVBoxLayout* layout_;
  int width_;
};

// Eight status-bar panels with the widths 117, 200, 117, 117, 117, 117, 90, 70.
class StatusPanels8 {
 public:
  explicit StatusPanels8(QStatusBar* bar);
  void Set(int panel, const QString& text) { labels_[panel]->setText(text); }
  QString Text(int panel) const { return labels_[panel]->text(); }
  QLabel* label(int panel) const { return labels_[panel]; }

 private:
  std::array<QLabel*, 8> labels_;
};

// A bold fixed-pitch font for editors, fields, lists and tables.
QFont FixedBoldFont(int pixel_size = 13);
// The date and time of the moment, in the system's short date and long time formats.
QString NowDateText();
QString NowTimeText();

}  // namespace bl::ui
