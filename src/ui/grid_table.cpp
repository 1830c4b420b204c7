#include "ui/grid_table.h"

#include <QHeaderView>

namespace bl::ui {

GridTable::GridTable(int fixed_rows, int fixed_cols, QWidget* parent)
    : QTableWidget(parent), fixed_rows_(fixed_rows), fixed_cols_(fixed_cols) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(16);
  verticalHeader()->setMinimumSectionSize(16);
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setStyleSheet(
      "QTableWidget { background: #FFFFF0; gridline-color: #C0C0C0; }"
      "QTableWidget::item { padding: 0px; }");
  QFont f("DejaVu Sans Mono");
  f.setStyleHint(QFont::Monospace);
  f.setBold(true);
  f.setPixelSize(12);
  setFont(f);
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
