#include "ui/syntax_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
}

void SyntaxWindow::ShowReport(const QString& text) {
  memo_->setPlainText(text);
  exec();
}

void SyntaxWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ok_->setFocus();
}

}  // namespace bl::ui
