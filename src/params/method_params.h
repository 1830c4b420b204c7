// The method parameters: the 33 x 3 grid (header row, 26 parameter rows and
// six comment continuation rows), its defaults and Meth_Param.ish.
//
// Every row is described once, in kMethodRows: its name, the run value it
// converts to (an integer or a real member of RunState, which gives its
// type), its default text, its comment, the values a run accepts, and how
// the file reader treats its line. The row number is the position in the
// table and the line in Meth_Param.ish. The grid set-up, reading and writing
// the file, the conversion at run start, the refusals and the runner's dry
// run all go through this table.
#pragma once

#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "params/param_grid.h"
#include "state/run_state.h"

namespace bl {

// The values a run accepts for a method parameter; any other value is refused
// when the run starts, with a message naming the parameter, its value and
// this range.
enum class MethodRange {
  kAny,
  kOneToNmax,            // 1..NMAX
  kCurrentParameter,     // on JIND: (IIND, JIND) is a node value or QMOD
  kOneToNdim,            // 1..NDIM
  kAtLeastOne,           // >= 1
  kPositive,             // > 0
  kNonZero,              // |x| > 0
  kPositiveIfNumerical,  // > 0 when BON or JAC is not 0 (numerical derivatives)
};

// The run value of a parameter row: an integer or a real member of RunState.
// A comment continuation row has none.
using MethodMember = std::variant<std::monostate, int RunState::*, double RunState::*>;

struct MethodGridRow {
  const char* name;     // Name cell; "" for a comment continuation row
  MethodMember member;  // the run value the Value cell converts to at run start
  const char* deflt;    // default Value text: "%11d" for integers, exponent form for reals
  const char* comment;  // Comment cell
  MethodRange range;    // values a run accepts
  // Whether the reader discards the row's line after its value (or, for a
  // comment row, the whole line). Not so for the comment row before ADF:
  // ADF's number read passes over that empty line.
  bool reader_skips_line;

  constexpr bool IsParameter() const { return member.index() != 0; }
  constexpr bool IsInteger() const { return member.index() == 1; }
};

namespace method_rows {

constexpr MethodGridRow Int(const char* name, int RunState::*member, const char* deflt,
                            const char* comment, MethodRange range = MethodRange::kAny) {
  return {name, member, deflt, comment, range, true};
}
constexpr MethodGridRow Real(const char* name, double RunState::*member, const char* deflt,
                             const char* comment, MethodRange range = MethodRange::kAny) {
  return {name, member, deflt, comment, range, true};
}
constexpr MethodGridRow More(const char* comment, bool reader_skips_line = true) {
  return {"", std::monostate{}, "", comment, MethodRange::kAny, reader_skips_line};
}

using R = RunState;
using enum MethodRange;

// Rows 1..32 of the grid, in order.
inline constexpr MethodGridRow kRows[] = {
    Int("NDEL", &R::NDEL, "         10", "number of partitions of interval", kOneToNmax),
    Real("QMOD", &R::QMOD, "0.00000E+00", "start value of parameter of models"),
    Real("QSTEP", &R::QSTEP, "2.50000E-02", "absolute value of start step", kNonZero),
    Real("DIREC", &R::DIREC, "1.00000E+00", "direction of continuation on QMOD"),
    Int("IIND", &R::IIND, "         12", "index of current parameter Y(IIND, JIND)"),
    Int("JIND", &R::JIND, "          0",
        "index of current parameter Y(IIND, JIND):", kCurrentParameter),
    More("    IIND = 1, 2, ... , NDEL+1, JIND = 1, 2, ... , NDIM,"),
    More("    IIND = NDEL+2, JIND = 0, if QMOD is current parameter"),
    Int("IPAR", &R::IPAR, "          0",
        "parameter, prescribinging variants of choice of current parameter:"),
    More("    IPAR = 0 - free-play, IPAR < NDEL - it is excluded QMOD,"),
    More("    IPAR = NDEL+1 - parameter is QMOD, IPAR > NDEL+1,"),
    More("    IPAR = NDEL+1 - indexes are saved on start position"),
    Real("EMIN", &R::EMIN, "1.00000E-05",
         "lower restriction on steps on current parameters with attraction of master steps"),
    Real("ACCEL", &R::ACCEL, "1.20000E+00",
         "parameter of the runaway of the step of the current parameter", kNonZero),
    Real("EMAX", &R::EMAX, "2.00000E+00",
         "upper restriction on steps on current parameters with attraction of master steps",
         kNonZero),
    Real("EXACT", &R::EXACT, "1.00000E-04", "restriction on inaccuracy in iterations on Newton",
         kPositive),
    Int("LIM0", &R::LIM0, "          7",
        "restriction of number of iterations in method Newton in start position"),
    Int("LIM", &R::LIM, "          3",
        "restriction of number of iterations in method Newton in current position"),
    Int("NCOM", &R::NCOM, "          1", "number of components, on which is adapted net",
        kOneToNdim),
    Real("DMAX", &R::DMAX, "5.00000E-02", "restriction on distance between nodes of net",
         kPositive),
    Int("NSTEP", &R::NSTEP, "          3", "number of steps on parameter without adapting the net",
        kAtLeastOne),
    Real("EX0", &R::EX0, "1.00000E-04", "parameter, controlling direction of current parameter"),
    Int("NEND", &R::NEND, "        800",
        "restriction on number of steps in method of continuation"),
    Real("HDIF", &R::HDIF, "1.00000E-01",
         "incrementation of argument in formulas of numerical differentiation",
         kPositiveIfNumerical),
    Real("EXD", &R::EXD, "2.00000E-01",
         "parameter, characterizing convergence iterations of Richardson", kPositiveIfNumerical),
    Real("HMIN", &R::HMIN, "1.00000E-03", "lower restriction on HDIF"),
    Int("ITABL", &R::ITABL, "          2", "step for table TABL_S", kAtLeastOne),
    Int("BON", &R::BON, "          0",
        "parameter of choice of  BOND-procedure (0 - analytical,  1 - numerical)"),
    Int("JAC", &R::JAC, "          0",
        "parameter of choice of JACOB-procedure (0 - analytical,  1 - numerical)"),
    Int("INAP", &R::INAP, "          0", "parameter of choice of initial approach:"),
    More("    0 - numbers, 1 - tables, 2 - formulas without grid, 3 - formulas with grid", false),
    Int("ADF", &R::ADF, "          0", "parameter of call of ADFUN-procedure (0 - No, 1 - Yes)"),
};

}  // namespace method_rows

// Number of rows of the method grid (header row 0 and the described rows).
inline constexpr int kMethodGridRows = static_cast<int>(std::size(method_rows::kRows)) + 1;

// The description of grid row `row` (1..kMethodGridRows - 1).
constexpr const MethodGridRow& MethodRowAt(int row) { return method_rows::kRows[row - 1]; }

// The grid row of the parameter `name`; used in a constant expression, an
// unknown name does not compile.
constexpr int MethodRowOf(std::string_view name) {
  for (int row = 1; row < kMethodGridRows; ++row)
    if (MethodRowAt(row).IsParameter() && name == MethodRowAt(row).name) return row;
  throw std::logic_error("no such method parameter");
}

// Grid rows of the method parameters, by name.
inline constexpr int kRowNDEL = MethodRowOf("NDEL"), kRowQMOD = MethodRowOf("QMOD"),
                     kRowQSTEP = MethodRowOf("QSTEP"), kRowDIREC = MethodRowOf("DIREC"),
                     kRowIIND = MethodRowOf("IIND"), kRowJIND = MethodRowOf("JIND"),
                     kRowIPAR = MethodRowOf("IPAR"), kRowEMIN = MethodRowOf("EMIN"),
                     kRowACCEL = MethodRowOf("ACCEL"), kRowEMAX = MethodRowOf("EMAX"),
                     kRowEXACT = MethodRowOf("EXACT"), kRowLIM0 = MethodRowOf("LIM0"),
                     kRowLIM = MethodRowOf("LIM"), kRowNCOM = MethodRowOf("NCOM"),
                     kRowDMAX = MethodRowOf("DMAX"), kRowNSTEP = MethodRowOf("NSTEP"),
                     kRowEX0 = MethodRowOf("EX0"), kRowNEND = MethodRowOf("NEND"),
                     kRowHDIF = MethodRowOf("HDIF"), kRowEXD = MethodRowOf("EXD"),
                     kRowHMIN = MethodRowOf("HMIN"), kRowITABL = MethodRowOf("ITABL"),
                     kRowBON = MethodRowOf("BON"), kRowJAC = MethodRowOf("JAC"),
                     kRowINAP = MethodRowOf("INAP"), kRowADF = MethodRowOf("ADF");

// Header texts shared by the method and model grids ("Сomment" begins with
// the Cyrillic capital Es).
inline constexpr const char* kHeaderName = "Name";
inline constexpr const char* kHeaderValue = "Value";
inline constexpr const char* kHeaderComment = "\u0421omment";

// Shapes the grid (3 columns, 33 rows), empties rows 1..32, sets the column
// widths 64/139/567 and writes the header, name and comment texts. Value
// cells are left empty.
void SetupMethodGrid(StringGrid& g);
// Fills the Value cells of the 26 parameter rows: from the defaults when
// source is exactly "Dflt", otherwise from the file at that path. Each value
// is written as soon as it is read; integers as "%11d", reals in the
// exponent text form. Throws Error with the file error text (nothing
// changed) or "Invalid numeric input" (earlier rows changed, later rows not).
void ReadMethodParams(StringGrid& g, const std::string& source);
// Reads model_dir/Meth_Param.ish when it exists, otherwise the defaults.
// Returns the status-bar text: "Meth_Param.ish" or "Meth_Param_Dflt".
std::string LoadMethodParams(StringGrid& g, const std::string& model_dir);
// Writes the 32 lines of Meth_Param.ish: the Value cells unchanged, empty
// lines for the comment continuation rows. Throws Error with the file error text.
void WriteMethodParams(const StringGrid& g, const std::string& path);

}  // namespace bl
