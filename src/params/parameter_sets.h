// The four parameter sets of a model as the working window's tables hold
// them (the master copy of the parameters), and loading all four for a model.
#pragma once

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
// param_names[1..NPAR], then fills every set from its file in model_dir, or
// from its defaults where the file is missing; in this order: method, model,
// problem, graph. The graph defaults switch off the curves whose default
// component number exceeds NDIM. Throws Error with the file error text or "Invalid numeric
// input"; the sets read before stay filled.
ParameterSources LoadParameterSets(ParameterSets& sets, const std::string& model_dir, int NDIM,
                                   int NPAR, const std::vector<std::string>& param_names);

}  // namespace bl
