/*
 * Implements StringGrid as one row-major vector of texts with bounds-checked access. It also holds
 * the shared rule for loading a parameter file or falling back to its defaults. Every cell access
 * goes through Index, so a column or row outside the grid throws std::out_of_range instead of
 * reaching the vector.
 */
#include "params/param_grid.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace bl {

void StringGrid::SetSize(int cols, int rows) {
  if (cols < 0 || rows < 0) throw std::out_of_range("StringGrid::SetSize: negative size");
  // Builds a new vector and moves the overlapping cells into it. Going from 3 columns by 4 rows to
  // 2 by 5 keeps columns 0..1 of rows 0..3 and leaves row 4 empty.
  std::vector<std::string> cells(static_cast<std::size_t>(cols) * rows);
  for (int r = 0; r < rows && r < rows_; ++r)
    for (int c = 0; c < cols && c < cols_; ++c)
      cells[static_cast<std::size_t>(r) * cols + c] = std::move(cells_[Index(c, r)]);
  cells_ = std::move(cells);
  cols_ = cols;
  rows_ = rows;
  col_widths.resize(cols, kDefaultColWidth);
}

std::size_t StringGrid::Index(int col, int row) const {
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_)
    throw std::out_of_range("StringGrid: cell (" + std::to_string(col) + ", " +
                            std::to_string(row) + ") outside the grid");
  return static_cast<std::size_t>(row) * cols_ + col;
}

std::string& StringGrid::Cell(int col, int row) { return cells_[Index(col, row)]; }

const std::string& StringGrid::Cell(int col, int row) const { return cells_[Index(col, row)]; }

void StringGrid::ClearRowsFrom(int row) {
  for (int r = row < 0 ? 0 : row; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) cells_[Index(c, r)].clear();
}

std::string LoadParamFile(const std::string& model_dir, const std::string& stem,
                          const std::function<void(const std::string&)>& read) {
  const std::filesystem::path path = std::filesystem::path(model_dir) / (stem + ".ish");
  std::error_code ec;
  // An error reported by exists leaves the result false, so it ends in the defaults just as a
  // missing file does.
  if (std::filesystem::exists(path, ec)) {
    // A FIFO or a device in its place is refused by the reading.
    read(path.string());
    return stem + ".ish";
  }
  read(kDefaultSource);
  return stem + "_Dflt";
}

std::string PanelTextForChosenFile(const std::string& path, const std::string& model_dir) {
  return path.size() > model_dir.size() ? path.substr(model_dir.size()) : std::string();
}

}  // namespace bl
