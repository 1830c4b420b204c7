/*
 * Keeps the model-parameter grid, where row r holds parameter r. SetupModelGrid shapes the grid
 * and writes the names. ReadModelParams fills column 1 from the defaults or from a file, and
 * LoadModelParams chooses between them through LoadParamFile. WriteModelParams writes column 1
 * back, one value per line. The names must be in place before reading, because the reader passes
 * each row's name with the value it reads.
 */
#include "params/model_params.h"

#include "params/method_params.h"
#include "params/number_text.h"
#include "params/text_file.h"

namespace bl {

void SetupModelGrid(StringGrid& g, int npar, const std::vector<std::string>& param_names) {
  g.SetSize(3, npar + 1);
  g.ClearRowsFrom(1);
  g.col_widths = {64, 140, 550};
  g.Cell(0, 0) = kHeaderName;
  g.Cell(1, 0) = kHeaderValue;
  g.Cell(2, 0) = kHeaderComment;
  for (int r = 1; r <= npar; ++r)
    if (static_cast<std::size_t>(r) < param_names.size()) g.Cell(0, r) = param_names[r];
}

void ReadModelParams(StringGrid& g, int npar, const std::string& source) {
  if (source == kDefaultSource) {
    for (int r = 1; r <= npar; ++r) g.Cell(1, r) = kModelParamDefault;
    return;
  }
  TextReader in(source);
  for (int r = 1; r <= npar; ++r) {
    // A row with no name is passed to the reader as SPar[r]; for example, an unnamed row 3 goes by
    // "SPar[3]".
    const std::string name =
        g.Cell(0, r).empty() ? "SPar[" + std::to_string(r) + "]" : g.Cell(0, r);
    g.Cell(1, r) = ExpText(in.ReadReal(name));
  }
}

std::string LoadModelParams(StringGrid& g, int npar, const std::string& model_dir) {
  return LoadParamFile(model_dir, "Modl_Param",
                       [&](const std::string& source) { ReadModelParams(g, npar, source); });
}

void WriteModelParams(const StringGrid& g, int npar, const std::string& path) {
  std::vector<std::string> lines;
  // Guards reserve against a negative npar, which would otherwise convert to a huge size_t.
  lines.reserve(npar > 0 ? npar : 0);
  for (int r = 1; r <= npar; ++r) lines.push_back(g.Cell(1, r));
  WriteLines(path, lines);
}

}  // namespace bl
