/*
 * Builds a main window around a text browser, with Back and Forward toolbar actions that enable
 * themselves from the browser's history signals. ShowTopic loads a local file at an anchor named
 * after the context number and brings the window to the front.
 */
#include "ui/help_window.h"

#include <QAction>
#include <QFileInfo>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace bl::ui {

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("HelpWindow");
  setWindowTitle("Help");
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("help_browser");
  // Links open inside the browser, so they join its Back and Forward history.
  browser_->setOpenExternalLinks(false);
  setCentralWidget(browser_);
  QToolBar* bar = addToolBar("Navigation");
  bar->setMovable(false);
  back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), "Back");
  forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), "Forward");
  back_->setShortcut(QKeySequence::Back);
  forward_->setShortcut(QKeySequence::Forward);
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
  resize(760, 640);
}

void HelpWindow::ShowTopic(const QString& path, int context) {
  if (QFileInfo::exists(path)) {
    QUrl url = QUrl::fromLocalFile(path);
    // Context 12 opens the file at the anchor #context-12.
    url.setFragment(QString("context-%1").arg(context));
    browser_->setSource(url);
  } else {
    browser_->setPlainText(QString("The help file \"%1\" is not found.").arg(path));
  }
  show();
  raise();
  activateWindow();
}

}  // namespace bl::ui
