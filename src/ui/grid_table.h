// A parameter grid on the screen: a table view of a StringGrid, which stays
// the only copy of the texts (an edit writes into the grid at once). The
// first fixed_rows rows and fixed_cols columns show as grey, read-only
// header cells.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "params/param_grid.h"

namespace bl::ui {

// The StringGrid as a Qt table model.
class StringGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  StringGridModel(int fixed_rows, int fixed_cols, QObject* parent = nullptr);
  // The grid shown; nullptr shows nothing.
  void SetGrid(StringGrid* grid);
  // Tells the views that the grid changed shape or texts outside them.
  void GridChanged();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  bool IsFixed(const QModelIndex& index) const;

  StringGrid* grid_ = nullptr;
  int fixed_rows_;
  int fixed_cols_;
};

class GridTable : public QTableView {
  Q_OBJECT
 public:
  GridTable(int fixed_rows, int fixed_cols, QWidget* parent = nullptr);
  // Shows grid (owned elsewhere, outliving the table).
  void SetGrid(StringGrid* grid);
  // Shows the grid's present shape, texts and column widths; an open cell
  // editor is closed without taking its text (it belonged to the old texts).
  void GridChanged();
  // Puts the text of a cell editor that is still open into its cell and
  // closes the editor, so that an action started without Enter (Run, Save)
  // sees what was typed.
  void CommitOpenEditor();

  int rowCount() const { return model_->rowCount(); }
  int columnCount() const { return model_->columnCount(); }
  QString Text(int row, int col) const;
  Qt::ItemFlags Flags(int row, int col) const;

 private:
  void FitSize();

  StringGridModel* model_;
  StringGrid* grid_ = nullptr;
};

}  // namespace bl::ui
