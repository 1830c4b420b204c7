/*
 * Builds one flat list of entries over all four parameter sets, each holding a name, an alias and
 * a pointer to a cell, and assigns a script's NAME=VALUE to the first entry that matches.
 * NamedCells collects the method, problem, graph and model cells in that order, so when names
 * collide the earlier set wins. The pointers point into the grids and graph fields of the sets
 * passed in. The list holds only while those shapes stay unchanged, and SetNamedParameter rebuilds
 * it on every call.
 */
#include "params/named_parameters.h"

#include <cctype>

#include "common/error.h"
#include "common/messages.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/number_text.h"
#include "params/problem_params.h"

namespace bl {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

void AddMethodCells(std::vector<NamedCell>& cells, StringGrid& g) {
  for (int row = 1; row < kMethodGridRows; ++row) {
    const MethodGridRow& r = MethodRowAt(row);
    if (r.IsParameter()) cells.push_back({r.name, "", &g.Cell(1, row), r.IsInteger()});
  }
}

void AddProblemCells(std::vector<NamedCell>& cells, StringGrid& g, int NDIM) {
  for (int col = kColHV; col <= kColHY; ++col) {
    const ProblemColumnText& c = kProblemColumns[col];
    for (int j = 1; j <= NDIM; ++j) {
      const std::string name = c.name, index = std::to_string(j);
      // Component j sits in grid row j + 1, so HV[2] (alias HV2) is cell (1, 3).
      cells.push_back({name + "[" + index + "]", name + index, &g.Cell(col, j + 1), false});
    }
    if (c.HasQmodRow()) cells.push_back({c.qmod_name, "", &g.Cell(col, NDIM + 2), false});
  }
}

void AddGraphCells(std::vector<NamedCell>& cells, GraphFields& f) {
  for (const GraphField& field : kGraphFields) {
    cells.push_back({field.name, field.value_name ? field.value_name : "", &f.line[field.line],
                     field.kind == GraphFieldKind::kNumber});
  }
}

void AddModelCells(std::vector<NamedCell>& cells, StringGrid& g, int NPAR) {
  for (int r = 1; r <= NPAR; ++r) {
    const std::string alias = "P" + std::to_string(r);
    const std::string& name = g.Cell(0, r);
    // A named row answers to its name or to P<r>. An unnamed row goes by P<r> alone and has no
    // alias.
    cells.push_back({name.empty() ? alias : name, name.empty() ? "" : alias, &g.Cell(1, r), false});
  }
}

std::string NameList(const std::vector<NamedCell>& cells) {
  std::string list;
  for (const NamedCell& c : cells) list += (list.empty() ? "" : ", ") + c.name;
  return list;
}

}  // namespace

std::vector<NamedCell> NamedCells(ParameterSets& sets, int NDIM, int NPAR) {
  std::vector<NamedCell> cells;
  AddMethodCells(cells, sets.method);
  AddProblemCells(cells, sets.problem, NDIM);
  AddGraphCells(cells, sets.graph);
  AddModelCells(cells, sets.model, NPAR);
  return cells;
}

void SetNamedParameter(ParameterSets& sets, int NDIM, int NPAR, const std::string& assignment) {
  const std::size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) throw Error(msg::SetNeedsNameAndValue(assignment));
  const std::string name = assignment.substr(0, eq);
  const std::string value = assignment.substr(eq + 1);
  const std::vector<NamedCell> cells = NamedCells(sets, NDIM, NPAR);
  for (const NamedCell& c : cells) {
    if (!SameIgnoringCase(name, c.name) && !(c.alias.size() && SameIgnoringCase(name, c.alias)))
      continue;
    // The conversion a run makes of this cell, so a refused text is refused now.
    if (c.integer) {
      // The result is discarded. The conversion is there only to throw before the cell is written,
      // so a value that does not convert leaves the sets unchanged.
      StrToInt(value);
    } else {
      StrToFloat(value);
    }
    *c.text = value;
    return;
  }
  throw Error(msg::UnknownParameterName(name, NameList(cells)));
}

}  // namespace bl
