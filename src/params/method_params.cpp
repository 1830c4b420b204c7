#include "params/method_params.h"

#include <vector>

#include "params/number_text.h"
#include "params/text_file.h"

namespace bl {

namespace {

enum class Kind { kNone, kInt, kReal };

struct RowText {
  const char* name;  // empty for a comment continuation row
  Kind kind;
  const char* deflt;  // default Value text
  const char* comment;
};

constexpr Kind kInt = Kind::kInt;
constexpr Kind kReal = Kind::kReal;
constexpr Kind kNone = Kind::kNone;

// Rows 1..32 of the grid.
constexpr RowText kRows[kMethodGridRows - 1] = {
    {"NDEL", kInt, "         10", "number of partitions of interval"},
    {"QMOD", kReal, "0.00000E+00", "start value of parameter of models"},
    {"QSTEP", kReal, "2.50000E-02", "absolute value of start step"},
    {"DIREC", kReal, "1.00000E+00", "direction of continuation on QMOD"},
    {"IIND", kInt, "         12", "index of current parameter Y(IIND, JIND)"},
    {"JIND", kInt, "          0", "index of current parameter Y(IIND, JIND):"},
    {"", kNone, "", "    IIND = 1, 2, ... , NDEL+1, JIND = 1, 2, ... , NDIM,"},
    {"", kNone, "", "    IIND = NDEL+2, JIND = 0, if QMOD is current parameter"},
    {"IPAR", kInt, "          0",
     "parameter, prescribinging variants of choice of current parameter:"},
    {"", kNone, "", "    IPAR = 0 - free-play, IPAR < NDEL - it is excluded QMOD,"},
    {"", kNone, "", "    IPAR = NDEL+1 - parameter is QMOD, IPAR > NDEL+1,"},
    {"", kNone, "", "    IPAR = NDEL+1 - indexes are saved on start position"},
    {"EMIN", kReal, "1.00000E-05",
     "lower restriction on steps on current parameters with attraction of master steps"},
    {"ACCEL", kReal, "1.20000E+00",
     "parameter of the runaway of the step of the current parameter"},
    {"EMAX", kReal, "2.00000E+00",
     "upper restriction on steps on current parameters with attraction of master steps"},
    {"EXACT", kReal, "1.00000E-04", "restriction on inaccuracy in iterations on Newton"},
    {"LIM0", kInt, "          7",
     "restriction of number of iterations in method Newton in start position"},
    {"LIM", kInt, "          3",
     "restriction of number of iterations in method Newton in current position"},
    {"NCOM", kInt, "          1", "number of components, on which is adapted net"},
    {"DMAX", kReal, "5.00000E-02", "restriction on distance between nodes of net"},
    {"NSTEP", kInt, "          3", "number of steps on parameter without adapting the net"},
    {"EX0", kReal, "1.00000E-04", "parameter, controlling direction of current parameter"},
    {"NEND", kInt, "        800", "restriction on number of steps in method of continuation"},
    {"HDIF", kReal, "1.00000E-01",
     "incrementation of argument in formulas of numerical differentiation"},
    {"EXD", kReal, "2.00000E-01", "parameter, characterizing convergence iterations of Richardson"},
    {"HMIN", kReal, "1.00000E-03", "lower restriction on HDIF"},
    {"ITABL", kInt, "          2", "step for table TABL_S"},
    {"BON", kInt, "          0",
     "parameter of choice of  BOND-procedure (0 - analytical,  1 - numerical)"},
    {"JAC", kInt, "          0",
     "parameter of choice of JACOB-procedure (0 - analytical,  1 - numerical)"},
    {"INAP", kInt, "          0", "parameter of choice of initial approach:"},
    {"", kNone, "",
     "    0 - numbers, 1 - tables, 2 - formulas without grid, 3 - formulas with grid"},
    {"ADF", kInt, "          0", "parameter of call of ADFUN-procedure (0 - No, 1 - Yes)"},
};

const RowText& RowAt(int row) { return kRows[row - 1]; }

}  // namespace

void SetupMethodGrid(StringGrid& g) {
  g.SetSize(3, kMethodGridRows);
  g.ClearRowsFrom(1);
  g.col_widths = {64, 139, 567};
  g.Cell(0, 0) = kHeaderName;
  g.Cell(1, 0) = kHeaderValue;
  g.Cell(2, 0) = kHeaderComment;
  for (int row = 1; row < kMethodGridRows; ++row) {
    g.Cell(0, row) = RowAt(row).name;
    g.Cell(2, row) = RowAt(row).comment;
  }
}

void ReadMethodParams(StringGrid& g, const std::string& source) {
  if (source == kDefaultSource) {
    for (int row = 1; row < kMethodGridRows; ++row)
      if (RowAt(row).kind != Kind::kNone) g.Cell(1, row) = RowAt(row).deflt;
    return;
  }
  TextReader in(source);
  for (int row = 1; row < kMethodGridRows; ++row) {
    switch (RowAt(row).kind) {
      case Kind::kInt:
        g.Cell(1, row) = Int11(in.ReadInteger());
        in.SkipLine();
        break;
      case Kind::kReal:
        g.Cell(1, row) = ExpText(in.ReadReal());
        in.SkipLine();
        break;
      case Kind::kNone:
        // The empty lines after JIND (2) and IPAR (3) are discarded whatever
        // they hold; the one before ADF is passed over by ADF's number read.
        if (row != kRowADF - 1) in.SkipLine();
        break;
    }
  }
}

std::string LoadMethodParams(StringGrid& g, const std::string& model_dir) {
  return LoadParamFile(model_dir, "Meth_Param",
                       [&g](const std::string& source) { ReadMethodParams(g, source); });
}

void WriteMethodParams(const StringGrid& g, const std::string& path) {
  std::vector<std::string> lines;
  lines.reserve(kMethodGridRows - 1);
  for (int row = 1; row < kMethodGridRows; ++row)
    lines.push_back(RowAt(row).kind == Kind::kNone ? std::string() : g.Cell(1, row));
  WriteLines(path, lines);
}

}  // namespace bl
