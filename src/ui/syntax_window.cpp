/*
 * Shows the compiler's report modally in a read-only editor. ShowReport fills the editor, selects
 * the first source error found by FirstSourceError and runs exec. A double click on the viewport,
 * or Enter in the editor, calls ChooseLine. ChooseLine parses that line with ParseReportLine and
 * acts only on a place InModelSource accepts: it accepts the dialog, then emits placeChosen.
 */
#include "ui/syntax_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "authoring/compiler_report.h"

namespace bl::ui {

SyntaxWindow::SyntaxWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
  setObjectName("TForm_Synt");
  setWindowTitle("  Syntax");
  resize(890, 597);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addStretch();
  ok_ = new QPushButton("OK", this);
  ok_->setDefault(true);
  top->addWidget(ok_);
  layout->addLayout(top);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo_Synt");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo_->setStyleSheet("QPlainTextEdit { background: #FFFBE6; }");
  layout->addWidget(memo_);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  memo_->installEventFilter(this);
  memo_->viewport()->installEventFilter(this);
}

void SyntaxWindow::ShowReport(const QString& text) {
  memo_->setPlainText(text);
  std::vector<std::string> lines;
  // The text is split on newlines and each line trimmed, as ChooseLine trims its block, so the
  // index from FirstSourceError is a block number of the editor.
  for (const QString& l : text.split('\n')) lines.push_back(l.trimmed().toStdString());
  const int first_error = FirstSourceError(lines);
  // A negative index means no line names a source place, and nothing is selected.
  if (first_error >= 0) SelectLine(first_error);
  exec();
}

void SyntaxWindow::SelectLine(int block) {
  QTextCursor c(memo_->document()->findBlockByNumber(block));
  // The cursor starts at the block's start and is moved to its end with the anchor kept, so the
  // whole line is selected and scrolled into view.
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  memo_->setTextCursor(c);
  memo_->ensureCursorVisible();
}

bool SyntaxWindow::ChooseLine(int block) {
  const QTextBlock b = memo_->document()->findBlockByNumber(block);
  if (!b.isValid()) return false;
  const std::optional<SourcePlace> place = ParseReportLine(b.text().trimmed().toStdString());
  if (!place || !InModelSource(*place)) return false;
  // accept comes first, so the dialog is already hidden when the receiver moves the main editor's
  // caret.
  accept();
  emit placeChosen(place->line, place->column);
  return true;
}

bool SyntaxWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    // A double click on a line naming a place is consumed, so the editor does not also select a
    // word. Any other line is passed on as usual.
    if (ChooseLine(memo_->cursorForPosition(at).blockNumber())) return true;
  }
  if (watched == memo_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter uses the line under the caret, and on a line without a source place it passes through
    // unchanged.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        ChooseLine(memo_->textCursor().blockNumber()))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

void SyntaxWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // OK starts with the focus, so Enter closes the window until the user clicks into the report.
  ok_->setFocus();
}

}  // namespace bl::ui
