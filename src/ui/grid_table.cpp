#include "ui/grid_table.h"

#include <QHeaderView>
#include <QScrollBar>

namespace bl::ui {

GridTable::GridTable(int fixed_rows, int fixed_cols, QWidget* parent)
    : QTableWidget(parent), fixed_rows_(fixed_rows), fixed_cols_(fixed_cols) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setStyleSheet(
      "QTableWidget { background: #FFFFF0; gridline-color: #C0C0C0; }"
      "QTableWidget::item { padding: 0px; }");
  QFont f("DejaVu Sans Mono");
  f.setStyleHint(QFont::Monospace);
  f.setBold(true);
  // 11 pixels: the longest comment of the method table fits its 567-pixel column.
  f.setPixelSize(11);
  setFont(f);
  // Rows 16 pixels high (set after the font and the style sheet, which would
  // otherwise size them from the font).
  verticalHeader()->setMinimumSectionSize(16);
  verticalHeader()->setDefaultSectionSize(16);
}

void GridTable::CommitOpenEditor() {
  if (state() != EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void GridTable::DiscardOpenEditor() {
  if (state() != EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex()))
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridTable::LoadFrom(const StringGrid& g) {
  // An editor left open would later write its old text over the new one.
  DiscardOpenEditor();
  setRowCount(g.rows());
  setColumnCount(g.cols());
  for (int c = 0; c < g.cols(); ++c) {
    if (c < static_cast<int>(g.col_widths.size())) setColumnWidth(c, g.col_widths[c]);
    for (int r = 0; r < g.rows(); ++r) {
      auto* it = item(r, c);
      if (!it) {
        it = new QTableWidgetItem;
        setItem(r, c, it);
      }
      it->setText(QString::fromStdString(g.Cell(c, r)));
      const bool fixed = r < fixed_rows_ || c < fixed_cols_;
      if (fixed) {
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(QColor(0xF0, 0xF0, 0xF0));
      } else {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
      }
    }
  }
  // The table is as wide as its columns (and, without scroll bars, as high as
  // its rows); the panel shows around it.
  int width = 2 * frameWidth();
  for (int c = 0; c < columnCount(); ++c) width += columnWidth(c);
  if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    width += verticalScrollBar()->sizeHint().width();
  setMaximumWidth(width);
  if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
    int height = 2 * frameWidth();
    for (int r = 0; r < rowCount(); ++r) height += rowHeight(r);
    setFixedHeight(height);
  }
}

void GridTable::StoreTo(StringGrid& g) const {
  for (int r = 0; r < g.rows() && r < rowCount(); ++r)
    for (int c = 0; c < g.cols() && c < columnCount(); ++c) {
      if (r < fixed_rows_ || c < fixed_cols_) continue;
      const auto* it = item(r, c);
      g.Cell(c, r) = it ? it->text().toStdString() : std::string();
    }
}

}  // namespace bl::ui
