#include "params/parameter_sets.h"

#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/problem_params.h"

namespace bl {

ParameterSources LoadParameterSets(ParameterSets& sets, const std::string& model_dir, int NDIM,
                                   int NPAR, const std::vector<std::string>& param_names) {
  ParameterSources from;
  SetupMethodGrid(sets.method);
  from.method = LoadMethodParams(sets.method, model_dir);
  SetupModelGrid(sets.model, NPAR, param_names);
  from.model = LoadModelParams(sets.model, NPAR, model_dir);
  SetupProblemGrid(sets.problem, NDIM);
  from.problem = LoadProblemParams(sets.problem, NDIM, model_dir);
  from.graph = LoadGraphParams(sets.graph, model_dir, NDIM);
  return from;
}

}  // namespace bl
