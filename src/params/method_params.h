// The method parameters: the 33 x 3 grid (header row, 26 parameter rows and
// six comment continuation rows), its defaults and Meth_Param.ish.
#pragma once

#include <string>

#include "params/param_grid.h"

namespace bl {

// Number of rows of the method grid (header row 0 and rows 1..32).
inline constexpr int kMethodGridRows = 33;

// Grid rows of the method parameters (column 1 holds the value).
enum MethodRow : int {
  kRowNDEL = 1,
  kRowQMOD = 2,
  kRowQSTEP = 3,
  kRowDIREC = 4,
  kRowIIND = 5,
  kRowJIND = 6,
  kRowIPAR = 9,
  kRowEMIN = 13,
  kRowACCEL = 14,
  kRowEMAX = 15,
  kRowEXACT = 16,
  kRowLIM0 = 17,
  kRowLIM = 18,
  kRowNCOM = 19,
  kRowDMAX = 20,
  kRowNSTEP = 21,
  kRowEX0 = 22,
  kRowNEND = 23,
  kRowHDIF = 24,
  kRowEXD = 25,
  kRowHMIN = 26,
  kRowITABL = 27,
  kRowBON = 28,
  kRowJAC = 29,
  kRowINAP = 30,
  kRowADF = 32
};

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
