// The graph parameters: the 25 edit fields under the two diagrams (interval,
// QMOD range and solution value, the curves' component numbers and ranges,
// the multiplicity diagram's numbers and ranges), defaults and Grap_Param.ish.
// Fields are held by their line numbers in the file.
#pragma once

#include <string>

#include "params/param_grid.h"

namespace bl {

// Lines of the single fields.
inline constexpr int kLineXMin = 1, kLineXMax = 2, kLineQMin = 3, kLineQMax = 4, kLineQSolv = 5;
// Line of the number field of curve k (1..5) and of BF m (1..2); its Min
// and Max fields are on the two lines below it.
inline constexpr int kCurveLine[6] = {0, 7, 10, 13, 17, 20};
inline constexpr int kBFLine[3] = {0, 24, 27};
// Lines 6, 16, 23 and 30 hold no field.
bool IsGraphFieldLine(int line);

// Fills the 25 fields: the defaults when source is exactly "Dflt", otherwise
// the file. Number fields read as "%6d", range fields in the exponent text
// form. For curves 2..5 and BF2 a number read as 0 discards the next two
// lines and sets Min and Max to "0.00000E+00". Errors as for the method
// parameters.
void ReadGraphParams(GraphFields& f, const std::string& source);
// Reads model_dir/Grap_Param.ish when it exists, otherwise the defaults.
// Returns "Grap_Param.ish" or "Grap_Param_Dflt".
std::string LoadGraphParams(GraphFields& f, const std::string& model_dir);
// Writes the 30 lines of Grap_Param.ish: field texts unchanged, lines 6, 16,
// 23 and 30 empty.
void WriteGraphParams(const GraphFields& f, const std::string& path);

}  // namespace bl
