// The help window: the shipped HTML help files in the program's own text
// browser, opened at the anchor of a context number, with Back and Forward.
#pragma once

#include <QMainWindow>
#include <QString>

class QTextBrowser;
class QAction;

namespace bl::ui {

class HelpWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // Shows the file at path at its anchor "context-{context}" and brings the
  // window to the front. A missing file is reported in the window itself.
  void ShowTopic(const QString& path, int context);

  QTextBrowser* browser() const { return browser_; }
  QAction* back_action() const { return back_; }
  QAction* forward_action() const { return forward_; }

 private:
  QTextBrowser* browser_;
  QAction* back_;
  QAction* forward_;
};

}  // namespace bl::ui
