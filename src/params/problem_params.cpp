/*
 * Lays out, fills and writes the problem grid from the kProblemColumns table, where grid column
 * col is table entry col. Reading and writing walk the same order: column by column, component
 * rows 2..NDIM+1, then the QMOD row for HV and YS, with an empty line between blocks. A file
 * written here therefore reads back into the same cells.
 */
#include "params/problem_params.h"

#include <string>
#include <vector>

#include "params/number_text.h"
#include "params/text_file.h"

namespace bl {

void SetupProblemGrid(StringGrid& g, int ndim) {
  g.SetSize(6, ndim + 3);
  g.ClearRowsFrom(1);
  g.col_widths = {64, 137, 137, 137, 137, 137};
  g.col_widths[3] = 139;
  for (int col = 0; col < 6; ++col) {
    g.Cell(col, 0) = kProblemColumns[col].title;
    g.Cell(col, 1) = kProblemColumns[col].label;
  }
  // Labels run to NDIM + 1 so the QMOD row gets one too; with NDIM 2, rows 2, 3 and 4 are labelled
  // 1, 2 and 3.
  for (int j = 1; j <= ndim + 1; ++j) g.Cell(0, j + 1) = std::to_string(j);
}

void ReadProblemParams(StringGrid& g, int ndim, const std::string& source) {
  if (source == kDefaultSource) {
    for (int col = 1; col <= 5; ++col) {
      for (int j = 1; j <= ndim; ++j) g.Cell(col, j + 1) = kProblemColumns[col].deflt;
      if (kProblemColumns[col].HasQmodRow())
        g.Cell(col, ndim + 2) = kProblemColumns[col].qmod_deflt;
    }
    return;
  }
  TextReader in(source);
  for (int col = 1; col <= 5; ++col) {
    for (int j = 1; j <= ndim; ++j) {
      g.Cell(col, j + 1) = ExpText(
          in.ReadReal(std::string(kProblemColumns[col].name) + "[" + std::to_string(j) + "]"));
      in.SkipLine();
    }
    if (kProblemColumns[col].HasQmodRow()) {
      g.Cell(col, ndim + 2) = ExpText(in.ReadReal(kProblemColumns[col].qmod_name));
      in.SkipLine();
    }
    if (col < 5) in.SkipLine();  // the empty line after each block but the last
  }
}

std::string LoadProblemParams(StringGrid& g, int ndim, const std::string& model_dir) {
  return LoadParamFile(model_dir, "Prob_Param",
                       [&](const std::string& source) { ReadProblemParams(g, ndim, source); });
}

void WriteProblemParams(const StringGrid& g, int ndim, const std::string& path) {
  std::vector<std::string> lines;
  for (int col = 1; col <= 5; ++col) {
    for (int j = 1; j <= ndim; ++j) lines.push_back(g.Cell(col, j + 1));
    if (kProblemColumns[col].HasQmodRow()) lines.push_back(g.Cell(col, ndim + 2));
    // This writes the empty line that the reader skips after every block but the last.
    if (col < 5) lines.emplace_back();
  }
  WriteLines(path, lines);
}

}  // namespace bl
