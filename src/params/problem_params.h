// The problem parameters: for each component J (grid row J + 1) its standard
// step HV, scale YS, bounds HL and HR and initial value HY; in row NDIM + 2
// the standard step HMOD and scale QMODS of QMOD. Defaults and Prob_Param.ish.
#pragma once

#include <string>

#include "params/param_grid.h"
#include "state/run_state.h"

namespace bl {

// Value columns of the problem grid.
enum ProblemColumn : int { kColHV = 1, kColYS = 2, kColHL = 3, kColHR = 4, kColHY = 5 };

// One column of the grid: its header texts, its run values and defaults.
// Columns 1 and 2 also hold a value of QMOD in row NDIM + 2.
struct ProblemColumnText {
  const char* title;             // header row 0
  const char* label;             // header row 1
  const char* name;              // name of the run values, "HV"
  FpcVector RunState::*values;   // run values [1..NDIM], from rows 2..NDIM+1
  const char* deflt;             // default of rows 2..NDIM+1
  const char* qmod_name;         // name of the QMOD row's run value, or nullptr
  double RunState::*qmod_value;  // run value of row NDIM + 2, or nullptr
  const char* qmod_deflt;        // default of row NDIM + 2, or nullptr

  constexpr bool HasQmodRow() const { return qmod_value != nullptr; }
};

namespace problem_table {
using R = RunState;
// Columns 0..5 (column 0 holds the labels J, 1, 2, ...).
inline constexpr ProblemColumnText kColumns[6] = {
    {"", "J", "", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Standart Steps", "HV[J] & HMOD", "HV", &R::HV, "1.00000E-01", "HMOD", &R::HMOD,
     "1.00000E-02"},
    {"Scales", "YS[J] & QMODS", "YS", &R::YS, "1.00000E+00", "QMODS", &R::QMODS, "1.00000E+00"},
    {"Left Restrictions", "HL[J]", "HL", &R::HL, "-1.00000E+06", nullptr, nullptr, nullptr},
    {"Right Restrictions", "HR[J]", "HR", &R::HR, "1.00000E+06", nullptr, nullptr, nullptr},
    {"Initial Approach", "HY[J]", "HY", &R::HY, "0.00000E+00", nullptr, nullptr, nullptr},
};
}  // namespace problem_table

inline constexpr auto& kProblemColumns = problem_table::kColumns;

// Shapes the grid (6 columns, NDIM + 3 rows), empties rows 1.., sets the
// column widths 64, 137 (columns 1..5) and 139 (column 3), writes the two
// header rows and the labels 1..NDIM+1 into column 0 of rows 2..NDIM+2.
void SetupProblemGrid(StringGrid& g, int ndim);
// Fills the value cells: the defaults when source is exactly "Dflt",
// otherwise the file read column block by column block (HV and HMOD, YS and
// QMODS, HL, HR, HY). Errors as for the method parameters.
void ReadProblemParams(StringGrid& g, int ndim, const std::string& source);
// Reads model_dir/Prob_Param.ish when it exists, otherwise the defaults.
// Returns "Prob_Param.ish" or "Prob_Param_Dflt".
std::string LoadProblemParams(StringGrid& g, int ndim, const std::string& model_dir);
// Writes the 5 * NDIM + 6 lines of Prob_Param.ish: five column blocks
// separated by empty lines, cell texts unchanged.
void WriteProblemParams(const StringGrid& g, int ndim, const std::string& path);

}  // namespace bl
