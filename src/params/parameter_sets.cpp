/*
 * Loads, compares and copies the four parameter sets held in ParameterSets. LoadParameterSets
 * shapes each grid, writes its defaults, then reads its file over them through LoadOverDefaults.
 * ChangedSets compares two snapshots only in the cells each set's file keeps, using one predicate
 * per set. CopySet copies one chosen set whole.
 */
#include "params/parameter_sets.h"

#include <functional>

#include "common/error.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/problem_params.h"

namespace bl {

namespace {

// Loads one set over its defaults, so that a file broken off by a bad token
// leaves the defaults in the cells after it. With errors, a file that does
// not read is noted and named as the set's source.
std::string LoadOverDefaults(const std::function<void()>& defaults,
                             const std::function<std::string()>& load, const char* stem,
                             std::vector<std::string>* errors) {
  defaults();
  // Without an error list, an Error from load propagates and stops LoadParameterSets before the
  // later sets are loaded.
  if (!errors) return load();
  try {
    return load();
  } catch (const Error& e) {
    errors->push_back(e.what());
  }
  return std::string(stem) + ".ish";
}

// The cells a set's file keeps differ (or the shapes do).
bool CellsDiffer(const StringGrid& a, const StringGrid& b,
                 const std::function<bool(int col, int row)>& kept) {
  if (a.cols() != b.cols() || a.rows() != b.rows()) return true;
  for (int r = 0; r < a.rows(); ++r)
    for (int c = 0; c < a.cols(); ++c)
      if (kept(c, r) && a.Cell(c, r) != b.Cell(c, r)) return true;
  return false;
}

bool MethodCellKept(int col, int row) {
  return col == 1 && row >= 1 && row < kMethodGridRows && MethodRowAt(row).IsParameter();
}

// Every row from 1 on counts, but only in column 1, so the names in column 0 never count.
bool ModelCellKept(int col, int row) { return col == 1 && row >= 1; }

// Rows 2..NDIM+1 of every value column and row NDIM+2 of HV and YS.
bool ProblemCellKept(int col, int row, int rows) {
  // The grid has NDIM + 3 rows: two header rows, NDIM component rows and one QMOD row. For
  // example, 7 rows give ndim 4, component rows 2..5 and QMOD row 6.
  const int ndim = rows - 3;
  if (col < 1 || col > 5) return false;
  if (row >= 2 && row <= ndim + 1) return true;
  return row == ndim + 2 && kProblemColumns[col].HasQmodRow();
}

}  // namespace

ParameterSources LoadParameterSets(ParameterSets& sets, const std::string& model_dir, int NDIM,
                                   int NPAR, const std::vector<std::string>& param_names,
                                   std::vector<std::string>* errors) {
  ParameterSources from;
  SetupMethodGrid(sets.method);
  from.method = LoadOverDefaults([&] { ReadMethodParams(sets.method, kDefaultSource); },
                                 [&] { return LoadMethodParams(sets.method, model_dir); },
                                 "Meth_Param", errors);
  // The names go in before reading because ReadModelParams passes each row's name to the reader.
  SetupModelGrid(sets.model, NPAR, param_names);
  from.model = LoadOverDefaults([&] { ReadModelParams(sets.model, NPAR, kDefaultSource); },
                                [&] { return LoadModelParams(sets.model, NPAR, model_dir); },
                                "Modl_Param", errors);
  SetupProblemGrid(sets.problem, NDIM);
  from.problem = LoadOverDefaults([&] { ReadProblemParams(sets.problem, NDIM, kDefaultSource); },
                                  [&] { return LoadProblemParams(sets.problem, NDIM, model_dir); },
                                  "Prob_Param", errors);
  from.graph = LoadOverDefaults([&] { ReadGraphParams(sets.graph, kDefaultSource, NDIM); },
                                [&] { return LoadGraphParams(sets.graph, model_dir, NDIM); },
                                "Grap_Param", errors);
  return from;
}

std::array<bool, 4> ChangedSets(const ParameterSets& kept, const ParameterSets& now) {
  // The row count is taken from now. A kept grid of another shape is caught by the shape check in
  // CellsDiffer before the predicate is used.
  const int problem_rows = now.problem.rows();
  bool graph = false;
  for (const GraphField& f : kGraphFields)
    graph = graph || kept.graph.line[f.line] != now.graph.line[f.line];
  return {CellsDiffer(kept.method, now.method, MethodCellKept),
          CellsDiffer(kept.model, now.model, ModelCellKept),
          CellsDiffer(kept.problem, now.problem,
                      [problem_rows](int c, int r) { return ProblemCellKept(c, r, problem_rows); }),
          graph};
}

void CopySet(int index, const ParameterSets& from, ParameterSets& to) {
  switch (index) {
    case 0:
      to.method = from.method;
      break;
    case 1:
      to.model = from.model;
      break;
    case 2:
      to.problem = from.problem;
      break;
    // Any index other than 0, 1 or 2 copies the graph set.
    default:
      to.graph = from.graph;
      break;
  }
}

}  // namespace bl
