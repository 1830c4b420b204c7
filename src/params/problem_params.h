// The problem parameters: for each component J (grid row J + 1) its standard
// step HV, scale YS, bounds HL and HR and initial value HY; in row NDIM + 2
// the standard step HMOD and scale QMODS of QMOD. Defaults and Prob_Param.ish.
#pragma once

#include <string>

#include "params/param_grid.h"

namespace bl {

// Value columns of the problem grid.
enum ProblemColumn : int { kColHV = 1, kColYS = 2, kColHL = 3, kColHR = 4, kColHY = 5 };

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
