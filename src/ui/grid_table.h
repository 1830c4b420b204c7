// A string grid on the screen: every cell of a StringGrid as a table item,
// with the first fixed_rows rows and fixed_cols columns shown as grey,
// read-only header cells. The StringGrid stays the master copy: the window
// stores the table into it before an action and loads it back afterwards.
#pragma once

#include <QTableWidget>

#include "params/param_grid.h"

namespace bl::ui {

class GridTable : public QTableWidget {
  Q_OBJECT
 public:
  GridTable(int fixed_rows, int fixed_cols, QWidget* parent = nullptr);
  void set_fixed_rows(int n) { fixed_rows_ = n; }
  // Rebuilds the table from the grid: size, texts and column widths.
  void LoadFrom(const StringGrid& g);
  // Copies the editable cells' texts into the grid (the shape must match).
  void StoreTo(StringGrid& g) const;
  // Puts the text of a cell editor that is still open into its cell and
  // closes the editor, so that an action started without Enter (Run, Save)
  // sees what was typed.
  void CommitOpenEditor();

 private:
  // Closes an open cell editor without taking its text.
  void DiscardOpenEditor();

  int fixed_rows_;
  int fixed_cols_;
};

}  // namespace bl::ui
