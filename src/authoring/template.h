// The model source template: the complete Object Pascal source of a model
// library, filled in with the parameter names and the number of equations,
// and the "Template" action that asks for the names first.
#pragma once

#include <string>
#include <vector>

#include "authoring/dimensions.h"

namespace bl {

// The template's lines for ndim >= 0 equations and npar >= 0 parameters
// named names[1..npar] (entry 0 unused). names[1] is the parameter of the
// continuation: it appears in the header comment and is assigned from QMOD
// in JACOB. With npar = 0 QMOD itself is that parameter: the header comment
// names QMOD, and the text declares no variables (no "var" block) and
// assigns nothing from QMOD. With ndim = 0 both case statements are empty.
// The names go into the text unchanged.
std::vector<std::string> GenerateTemplate(int ndim, int npar,
                                          const std::vector<std::string>& names);

// "Template", before the names table opens: the four dimension texts
// converted and checked (Error("'{text}' is not a valid integer value") or a
// dimension outside its range; NDIM = 0 and NPAR = 0 are allowed), and the
// names table's default names "SP1".."SP{NPAR}" (element i - 1 is row i).
struct TemplateRequest {
  Dimensions dims;
  std::vector<std::string> default_names;
};
TemplateRequest BeginTemplate(const DimensionTexts& fields);

// OK of the names table opened for dims: the parameter names (entry 0
// unused, entry i := row_names[i - 1] unchanged, i = 1..NPAR) and the
// template written with them.
struct TemplateText {
  std::vector<std::string> names;
  std::vector<std::string> lines;
};
TemplateText AcceptTemplateNames(const Dimensions& dims, const std::vector<std::string>& row_names);

}  // namespace bl
