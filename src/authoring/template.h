// The model source template: the complete Object Pascal source of a model
// library, filled in with the parameter names and the number of equations,
// and the "Template" action that asks for the names first.
#pragma once

#include <string>
#include <vector>

#include "authoring/session.h"

namespace bl {

// The template's lines for ndim equations and npar >= 1 parameters named
// names[1..npar] (entry 0 unused). names[1] is the parameter of the
// continuation: it appears in the header comment and is assigned from QMOD
// in JACOB. The names go into the text unchanged.
std::vector<std::string> GenerateTemplate(int ndim, int npar,
                                          const std::vector<std::string>& names);

// "Template", before the names table opens: converts the four dimension
// fields into NDIM, NPAR, NMAX, NBIF (in this order; throws Error("'{text}'
// is not a valid integer value") at the first that is not a whole number,
// the ones before keep their new values), refuses NPAR < 1 with an Error,
// empties ParamNames to NPAR + 1 entries and returns the names table's
// default names "SP1".."SP{NPAR}" (element i - 1 is row i).
std::vector<std::string> BeginTemplate(Session& s);

// OK of the names table: ParamNames[i] := row_names[i - 1] unchanged for
// i = 1..NPAR, Memo_Equa := the template, Save and Del enabled.
void AcceptTemplateNames(Session& s, const std::vector<std::string>& row_names);

}  // namespace bl
