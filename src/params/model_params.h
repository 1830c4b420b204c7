// The model parameters: one real value per model parameter (rows 1..NPAR of
// a 3-column grid under the shared header), defaults and Modl_Param.ish.
#pragma once

#include <string>
#include <vector>

#include "params/param_grid.h"

namespace bl {

// Default value text of every model parameter.
inline constexpr const char* kModelParamDefault = "1.00000E+00";

// Shapes the grid (3 columns, NPAR + 1 rows), empties rows 1..NPAR, sets the
// column widths 64/140/550, writes the header and param_names[r] into column
// 0 of row r (entry 0 unused; a missing entry leaves the name empty). The
// caller refreshes the names from the model source first.
void SetupModelGrid(StringGrid& g, int npar, const std::vector<std::string>& param_names);
// Fills the Value cells of rows 1..NPAR: "1.00000E+00" each when source is
// exactly "Dflt", otherwise NPAR reals read from the file as one stream of
// tokens (line structure does not matter; missing values read as 0). Errors
// as for the method parameters.
void ReadModelParams(StringGrid& g, int npar, const std::string& source);
// Reads model_dir/Modl_Param.ish when it exists, otherwise the defaults.
// Returns "Modl_Param.ish" or "Modl_Param_Dflt".
std::string LoadModelParams(StringGrid& g, int npar, const std::string& model_dir);
// Writes the NPAR Value cells unchanged, one per line.
void WriteModelParams(const StringGrid& g, int npar, const std::string& path);

}  // namespace bl
