/*
 * Wraps a StringGrid in a Qt table model and a table view sized to its content. The model reads
 * and writes cells directly in the grid. Any change made outside the view must be followed by
 * GridChanged, which resets the model and refits the view. Cells in the first fixed rows or
 * columns are grey and refuse edits. FitSize takes column widths from the grid and then sets the
 * widget's limits from the columns and rows.
 */
#include "ui/grid_table.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

#include "ui/widgets_common.h"

namespace bl::ui {

StringGridModel::StringGridModel(int fixed_rows, int fixed_cols, QObject* parent)
    : QAbstractTableModel(parent), fixed_rows_(fixed_rows), fixed_cols_(fixed_cols) {}

// The reset makes every attached view drop its indexes and read the row and column counts again
// from the new grid.
void StringGridModel::SetGrid(StringGrid* grid) {
  beginResetModel();
  grid_ = grid;
  endResetModel();
}

void StringGridModel::GridChanged() {
  beginResetModel();
  endResetModel();
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
  // A table model has no children, so a valid parent gives 0 rows; with no grid the table is
  // empty.
  return grid_ && !parent.isValid() ? grid_->rows() : 0;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
  return grid_ && !parent.isValid() ? grid_->cols() : 0;
}

bool StringGridModel::IsFixed(const QModelIndex& index) const {
  return index.row() < fixed_rows_ || index.column() < fixed_cols_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
  if (!grid_ || !index.isValid()) return {};
  // Cell takes the column first, so the view's row 2, column 5 reads grid_->Cell(5, 2).
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return QString::fromStdString(grid_->Cell(index.column(), index.row()));
  if (role == Qt::BackgroundRole && IsFixed(index)) return QColor(0xF0, 0xF0, 0xF0);
  return {};
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Header cells and roles other than EditRole are refused, so an edit can only land in the grid's
  // body.
  if (!grid_ || !index.isValid() || role != Qt::EditRole || IsFixed(index)) return false;
  grid_->Cell(index.column(), index.row()) = value.toString().toStdString();
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (IsFixed(index)) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

GridTable::GridTable(int fixed_rows, int fixed_cols, QWidget* parent)
    : QTableView(parent), model_(new StringGridModel(fixed_rows, fixed_cols, this)) {
  setModel(model_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // Any trigger, typing into a cell included, opens an editor that may still be open when an
  // action starts.
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setStyleSheet(QString("QTableView { background: %1; gridline-color: #C0C0C0; }"
                        "QTableView::item { padding: 0px; }")
                    .arg(kIvory));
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

void GridTable::SetGrid(StringGrid* grid) {
  grid_ = grid;
  model_->SetGrid(grid);
  FitSize();
}

void GridTable::GridChanged() {
  // The model reset closes an open editor; its text is dropped.
  model_->GridChanged();
  FitSize();
}

void GridTable::CommitOpenEditor() {
  if (state() != EditingState) return;
  // The open editor belongs to the current cell; committing it before closing writes its text
  // through setData.
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

QString GridTable::Text(int row, int col) const {
  return model_->data(model_->index(row, col), Qt::DisplayRole).toString();
}

Qt::ItemFlags GridTable::Flags(int row, int col) const {
  return model_->flags(model_->index(row, col));
}

void GridTable::FitSize() {
  if (grid_) {
    // Widths are taken only for columns that have an entry in col_widths; the other columns keep
    // the view's width.
    for (int c = 0; c < grid_->cols() && c < static_cast<int>(grid_->col_widths.size()); ++c)
      setColumnWidth(c, grid_->col_widths[c]);
  }
  // The table is as wide as its columns (and, without scroll bars, as high as
  // its rows); the panel shows around it.
  int width = 2 * frameWidth();
  for (int c = 0; c < model_->columnCount(); ++c) width += columnWidth(c);
  // Room for a vertical scroll bar that may appear is added, so that the bar does not cover the
  // last column.
  if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    width += verticalScrollBar()->sizeHint().width();
  setMaximumWidth(width);
  if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
    int height = 2 * frameWidth();
    for (int r = 0; r < model_->rowCount(); ++r) height += rowHeight(r);
    setFixedHeight(height);
  }
}

}  // namespace bl::ui
