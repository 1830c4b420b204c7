// The four parameter sets of a model as the working window's tables hold
// them (the master copy of the parameters), and loading all four for a model.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "params/param_grid.h"

namespace bl {

struct ParameterSets {
  StringGrid method;   // method parameters (Meth_Param.ish)
  StringGrid model;    // model parameters (Modl_Param.ish)
  StringGrid problem;  // problem parameters (Prob_Param.ish)
  GraphFields graph;   // graph fields (Grap_Param.ish)
};

// Where each set came from, as the working window's status panels 2..5 show
// it: the file name ("Meth_Param.ish") or the defaults ("Meth_Param_Dflt").
struct ParameterSources {
  std::string method, model, problem, graph;
};

// Shapes the three grids for NDIM components and NPAR parameters named
// param_names[1..NPAR], then fills every set with its defaults and reads its
// file in model_dir over them where the file exists; in this order: method,
// model, problem, graph. The graph defaults switch off the curves whose
// default component number exceeds NDIM. A file that does not read (the file
// error text, or "Invalid numeric input" naming the file and the line)
// leaves its set with the values read before the fault and the defaults
// after it. Without `errors` that ends the loading with the Error (the sets
// read before stay filled); with it, the text is added to *errors, the
// set's source is its file all the same, and the other sets are loaded.
ParameterSources LoadParameterSets(ParameterSets& sets, const std::string& model_dir, int NDIM,
                                   int NPAR, const std::vector<std::string>& param_names,
                                   std::vector<std::string>* errors = nullptr);

// Which of the four sets (method, model, problem, graph) hold, in the cells
// that their files keep, other texts in `now` than in `kept`; a set shaped
// differently differs. Comments and the cells no file keeps do not count.
std::array<bool, 4> ChangedSets(const ParameterSets& kept, const ParameterSets& now);
// Copies set `index` (0 method, 1 model, 2 problem, 3 graph) from `from` to `to`.
void CopySet(int index, const ParameterSets& from, ParameterSets& to);

}  // namespace bl
