/*
 * Keeps the method parameter grid, the kMethodRows table and Meth_Param.ish in step by walking the
 * table once per row, so a grid row, a table row and a file line share one number. SetupMethodGrid
 * lays out the names and comments. ReadMethodParams then fills the Value column from the defaults
 * or a file, and WriteMethodParams writes that column back, one line per row.
 */
#include "params/method_params.h"

#include <vector>

#include "params/number_text.h"
#include "params/text_file.h"

namespace bl {

void SetupMethodGrid(StringGrid& g) {
  g.SetSize(3, kMethodGridRows);
  g.ClearRowsFrom(1);
  g.col_widths = {64, 139, 567};
  g.Cell(0, 0) = kHeaderName;
  g.Cell(1, 0) = kHeaderValue;
  g.Cell(2, 0) = kHeaderComment;
  for (int row = 1; row < kMethodGridRows; ++row) {
    g.Cell(0, row) = MethodRowAt(row).name;
    g.Cell(2, row) = MethodRowAt(row).comment;
  }
}

void ReadMethodParams(StringGrid& g, const std::string& source) {
  if (source == kDefaultSource) {
    for (int row = 1; row < kMethodGridRows; ++row)
      if (MethodRowAt(row).IsParameter()) g.Cell(1, row) = MethodRowAt(row).deflt;
    return;
  }
  TextReader in(source);
  for (int row = 1; row < kMethodGridRows; ++row) {
    const MethodGridRow& r = MethodRowAt(row);
    if (r.IsParameter())
      g.Cell(1, row) = r.IsInteger() ? Int11(in.ReadInteger(r.name)) : ExpText(in.ReadReal(r.name));
    // The comment row before ADF has reader_skips_line false, so ADF's integer read consumes that
    // empty line instead of a separate skip.
    if (r.reader_skips_line) in.SkipLine();
  }
}

std::string LoadMethodParams(StringGrid& g, const std::string& model_dir) {
  return LoadParamFile(model_dir, "Meth_Param",
                       [&g](const std::string& source) { ReadMethodParams(g, source); });
}

void WriteMethodParams(const StringGrid& g, const std::string& path) {
  std::vector<std::string> lines;
  // One line per described row; header row 0 has no line, so the file's line n is grid row n.
  lines.reserve(kMethodGridRows - 1);
  for (int row = 1; row < kMethodGridRows; ++row)
    lines.push_back(MethodRowAt(row).IsParameter() ? g.Cell(1, row) : std::string());
  WriteLines(path, lines);
}

}  // namespace bl
