#include "params/problem_params.h"

#include <string>
#include <vector>

#include "params/number_text.h"
#include "params/text_file.h"

namespace bl {

namespace {

struct ColumnText {
  const char* title;       // header row 0
  const char* label;       // header row 1
  const char* deflt;       // default of rows 2..NDIM+1
  const char* qmod_deflt;  // default of row NDIM+2, or nullptr when unused
};

// Columns 1..5.
constexpr ColumnText kColumns[6] = {
    {"", "J", nullptr, nullptr},
    {"Standart Steps", "HV[J] & HMOD", "1.00000E-01", "1.00000E-02"},
    {"Scales", "YS[J] & QMODS", "1.00000E+00", "1.00000E+00"},
    {"Left Restrictions", "HL[J]", "-1.00000E+06", nullptr},
    {"Right Restrictions", "HR[J]", "1.00000E+06", nullptr},
    {"Initial Approach", "HY[J]", "0.00000E+00", nullptr},
};

// Columns 1 and 2 also hold the QMOD value in row NDIM + 2.
bool HasQmodRow(int col) { return kColumns[col].qmod_deflt != nullptr; }

}  // namespace

void SetupProblemGrid(StringGrid& g, int ndim) {
  g.SetSize(6, ndim + 3);
  g.ClearRowsFrom(1);
  g.col_widths = {64, 137, 137, 137, 137, 137};
  g.col_widths[3] = 139;
  for (int col = 0; col < 6; ++col) {
    g.Cell(col, 0) = kColumns[col].title;
    g.Cell(col, 1) = kColumns[col].label;
  }
  for (int j = 1; j <= ndim + 1; ++j) g.Cell(0, j + 1) = std::to_string(j);
}

void ReadProblemParams(StringGrid& g, int ndim, const std::string& source) {
  if (source == kDefaultSource) {
    for (int col = 1; col <= 5; ++col) {
      for (int j = 1; j <= ndim; ++j) g.Cell(col, j + 1) = kColumns[col].deflt;
      if (HasQmodRow(col)) g.Cell(col, ndim + 2) = kColumns[col].qmod_deflt;
    }
    return;
  }
  TextReader in(source);
  for (int col = 1; col <= 5; ++col) {
    for (int j = 1; j <= ndim; ++j) {
      g.Cell(col, j + 1) = ExpText(in.ReadReal());
      in.SkipLine();
    }
    if (HasQmodRow(col)) {
      g.Cell(col, ndim + 2) = ExpText(in.ReadReal());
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
    if (HasQmodRow(col)) lines.push_back(g.Cell(col, ndim + 2));
    if (col < 5) lines.emplace_back();
  }
  WriteLines(path, lines);
}

}  // namespace bl
