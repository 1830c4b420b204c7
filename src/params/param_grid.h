// The parameter grids' master copy: a plain table of cell texts, shown by the
// windows' tables and read by the run setup. Cells are addressed (col, row)
// with row 0 the header row, as the tables show them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace bl {

class StringGrid {
 public:
  static constexpr int kDefaultColWidth = 64;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Changes the shape; cells inside both shapes keep their texts, new cells
  // are empty. New columns get the default width.
  void SetSize(int cols, int rows);
  // The cell's text. Throws std::out_of_range outside the grid.
  std::string& Cell(int col, int row);
  const std::string& Cell(int col, int row) const;
  // Empties every cell of the rows from `row` down.
  void ClearRowsFrom(int row);

  std::vector<int> col_widths;  // pixel widths, one per column, for the windows

 private:
  std::size_t Index(int col, int row) const;
  int cols_ = 0;
  int rows_ = 0;
  std::vector<std::string> cells_;  // row-major
};

// The graph parameter fields, held by their line numbers in Grap_Param.ish:
// line[1..30]; lines 6, 16, 23 and 30 are the file's empty lines and hold no
// field (entry 0 is unused).
struct GraphFields {
  std::array<std::string, 31> line;
};

// The source text that makes a parameter reader write its defaults.
inline constexpr const char* kDefaultSource = "Dflt";

// Loads one parameter set of a model: calls read(model_dir/<stem>.ish) when
// that file exists and returns "<stem>.ish"; otherwise calls read("Dflt") and
// returns "<stem>_Dflt" (the status-bar text; no file is written). An error
// thrown by read passes through.
std::string LoadParamFile(const std::string& model_dir, const std::string& stem,
                          const std::function<void(const std::string&)>& read);

// Status-bar text after a parameter file was read from a chosen path: the
// path with as many leading characters removed as the model directory has.
std::string PanelTextForChosenFile(const std::string& path, const std::string& model_dir);

}  // namespace bl
