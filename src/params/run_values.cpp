#include "params/run_values.h"

#include <cmath>
#include <string>
#include <variant>

#include "common/error.h"
#include "common/fp_check.h"
#include "common/messages.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/number_text.h"
#include "params/problem_params.h"

namespace bl {

namespace {

std::string RangeText(int lo, int hi, const char* hi_name) {
  return std::to_string(lo) + ".." + std::to_string(hi) + " (" + hi_name + ")";
}

void CheckRange(const std::string& name, int value, int lo, int hi, const char* hi_name) {
  if (value < lo || value > hi)
    throw Error(msg::OutsideAllowedRange(name, std::to_string(value), RangeText(lo, hi, hi_name)));
}

// A parameter's run value as a number and as the text a refusal shows.
struct ParamValue {
  double number;
  std::string text;
};

ParamValue ValueOf(const MethodGridRow& r, const RunState& v) {
  if (const auto* m = std::get_if<int RunState::*>(&r.member))
    return {static_cast<double>(v.**m), std::to_string(v.**m)};
  const double x = v.*std::get<double RunState::*>(r.member);
  return {x, ExpText(x)};
}

bool NumericalDerivatives(const RunState& v) { return v.BON != 0 || v.JAC != 0; }

void CheckCurrentParameter(const RunState& v, int ndim) {
  const bool node_value = v.IIND >= 1 && v.IIND <= v.NDEL + 1 && v.JIND >= 1 && v.JIND <= ndim;
  const bool qmod = v.IIND == v.NDEL + 2 && v.JIND == 0;
  if (!node_value && !qmod) throw Error(msg::NotACurrentParameter(v.IIND, v.JIND, v.NDEL, ndim));
}

// Throws the refusal when the row's value lies outside its allowed range.
void CheckMethodRow(const MethodGridRow& r, const RunState& v, int ndim, int nmax) {
  const std::string name = r.name;
  std::string allowed;
  bool inside = true;
  switch (r.range) {
    case MethodRange::kAny:
      return;
    case MethodRange::kCurrentParameter:
      CheckCurrentParameter(v, ndim);
      return;
    case MethodRange::kOneToNmax:
      CheckRange(name, v.*std::get<int RunState::*>(r.member), 1, nmax, "NMAX");
      return;
    case MethodRange::kOneToNdim:
      CheckRange(name, v.*std::get<int RunState::*>(r.member), 1, ndim, "NDIM");
      return;
    case MethodRange::kAtLeastOne:
      inside = ValueOf(r, v).number >= 1;
      allowed = name + " >= 1";
      break;
    case MethodRange::kPositive:
      inside = ValueOf(r, v).number > 0;
      allowed = name + " > 0";
      break;
    case MethodRange::kNonZero:
      inside = std::fabs(ValueOf(r, v).number) > 0;
      allowed = "|" + name + "| > 0";
      break;
    case MethodRange::kPositiveIfNumerical:
      inside = !NumericalDerivatives(v) || ValueOf(r, v).number > 0;
      allowed = name + " > 0 when BON or JAC is not 0";
      break;
  }
  if (!inside) throw Error(msg::OutsideAllowedRange(name, ValueOf(r, v).text, allowed));
}

// The captions of the grids, as a conversion error names them.
constexpr const char* kMethodGrid = "Method Parameters";
constexpr const char* kModelGrid = "Model Parameters";
constexpr const char* kProblemGrid = "Problem Parameters";
constexpr const char* kGraphGrid = "Graph Parameters";

// A cell's text converted; a text that does not convert is refused with the
// conversion's text followed by the grid, the row's name and the text.
int CellInt(const std::string& text, const char* grid, const std::string& row) {
  try {
    return StrToInt(text);
  } catch (const Error& e) {
    throw Error(msg::InCell(e.what(), grid, row, text));
  }
}
double CellFloat(const std::string& text, const char* grid, const std::string& row) {
  try {
    return StrToFloat(text);
  } catch (const Error& e) {
    throw Error(msg::InCell(e.what(), grid, row, text));
  }
}

// A model parameter's row is named by its Name cell, or by its SPar element
// when the source gave it no name.
std::string ModelRowName(const StringGrid& g, int r) {
  const std::string& name = g.Cell(0, r);
  return name.empty() ? "SPar[" + std::to_string(r) + "]" : name;
}

// A graph field is named by its run value, or the edit field's name.
std::string GraphName(int line) {
  const GraphField* f = GraphFieldAt(line);
  return f->value_name ? f->value_name : f->name;
}

}  // namespace

void ConvertMethodParams(const StringGrid& g, RunState& out) {
  for (int row = 1; row < kMethodGridRows; ++row) {
    const MethodGridRow& r = MethodRowAt(row);
    const MethodMember& m = r.member;
    if (const auto* i = std::get_if<int RunState::*>(&m))
      out.** i = CellInt(g.Cell(1, row), kMethodGrid, r.name);
    if (const auto* x = std::get_if<double RunState::*>(&m))
      out.** x = CellFloat(g.Cell(1, row), kMethodGrid, r.name);
  }
}

void CopyMethodValues(const RunState& from, RunState& to) {
  for (int row = 1; row < kMethodGridRows; ++row) {
    const MethodMember& m = MethodRowAt(row).member;
    if (const auto* i = std::get_if<int RunState::*>(&m)) to.** i = from.**i;
    if (const auto* x = std::get_if<double RunState::*>(&m)) to.** x = from.**x;
  }
}

void ValidateMethodValues(const RunState& v, int ndim, int nmax) {
  for (int row = 1; row < kMethodGridRows; ++row) CheckMethodRow(MethodRowAt(row), v, ndim, nmax);
}

void ConvertModelParams(const StringGrid& g, int npar, std::vector<double>& spar) {
  if (spar.size() < static_cast<std::size_t>(npar) + 1) spar.resize(npar + 1);
  for (int r = 1; r <= npar; ++r) spar[r] = CellFloat(g.Cell(1, r), kModelGrid, ModelRowName(g, r));
}

void ConvertProblemParams(const StringGrid& g, int ndim, RunState& out) {
  for (int col = 1; col <= 5; ++col) {
    FpcVector& values = out.*kProblemColumns[col].values;
    if (values.size() < static_cast<std::size_t>(ndim) + 1) values.Resize(ndim + 1);
  }
  for (int col = 1; col <= 5; ++col) {
    const ProblemColumnText& c = kProblemColumns[col];
    for (int j = 1; j <= ndim; ++j)
      (out.*c.values)[j] = CellFloat(g.Cell(col, j + 1), kProblemGrid,
                                     std::string(c.name) + "[" + std::to_string(j) + "]");
    if (c.HasQmodRow())
      out.*c.qmod_value = CellFloat(g.Cell(col, ndim + 2), kProblemGrid, c.qmod_name);
  }
}

void CopyProblemValues(const RunState& from, RunState& to, int ndim) {
  for (int col = 1; col <= 5; ++col) {
    const ProblemColumnText& c = kProblemColumns[col];
    for (int j = 1; j <= ndim; ++j) (to.*c.values)[j] = (from.*c.values)[j];
    if (c.HasQmodRow()) to.*c.qmod_value = from.*c.qmod_value;
  }
}

void ConvertGraphParams(const GraphFields& f, RunState& out) {
  for (const GraphField& field : kGraphFields)
    if (field.value)
      out.*field.value = CellFloat(f.line[field.line], kGraphGrid, GraphName(field.line));
  for (const GraphGroup& g : kGraphGroups) {
    const GraphGroupValues v = ValuesOf(g, out);
    v.number = CellInt(f.line[g.line], kGraphGrid, GraphName(g.line));
    // A switchable group whose number field reads exactly "0" keeps its range unread.
    if (g.switchable && f.line[g.line] == "0") continue;
    v.min = CellFloat(f.line[g.line + 1], kGraphGrid, GraphName(g.line + 1));
    v.max = CellFloat(f.line[g.line + 2], kGraphGrid, GraphName(g.line + 2));
  }
}

void ValidateGraphValues(const RunState& v, int ndim) {
  for (const GraphGroup& g : kGraphGroups)
    CheckRange(GraphFieldAt(g.line)->name, ValuesOf(g, v).number, g.lowest, ndim, "NDIM");
}

namespace {

constexpr const char* kProblemFile = kProblemParamFile;
constexpr const char* kGraphFile = "Grap_Param.ish";

[[noreturn]] void ThrowCausedBy(const char* text, const std::string& what) {
  throw Error(msg::With(text, what));
}

// The scales of the current parameter's choice (step control) divide at
// every accepted point: YS[j] whenever the choice is free among the node
// values (IPAR neither NDIM+1 nor 1..NDIM), QMODS when QMOD takes part in it
// (IPAR <= 0). The steps HV[j] and HMOD divide only once their parameter is
// current; the step control names them then.
void CheckScales(const RunState& v, int ndim) {
  const bool free_choice = v.IPAR != ndim + 1 && !(v.IPAR >= 1 && v.IPAR <= ndim);
  auto zero = [](const std::string& name, double x) {
    if (x == 0) ThrowCausedBy(msg::kFpDivByZero, msg::ParameterAt(name, ExpText(x), kProblemFile));
  };
  for (int j = 1; j <= ndim && free_choice; ++j) zero("YS[" + std::to_string(j) + "]", v.YS[j]);
  if (v.IPAR <= 0) zero("QMODS", v.QMODS);
}

// The scale of a diagram range as ComputeDiagramScales computes it, with its
// floating-point fault put down to the two fields.
void CheckRange(double pixels, double min, double max, const std::string& min_name,
                const std::string& max_name) {
  ClearFpFlags();
  volatile double scale = pixels / (max - min);
  (void)scale;
  const char* text = TakeFpError();
  if (!text) return;
  const std::string what =
      min == max ? min_name + " = " + max_name + " = " + ExpText(min)
                 : min_name + " = " + ExpText(min) + ", " + max_name + " = " + ExpText(max);
  ThrowCausedBy(text, what + " in " + kGraphFile);
}

void CheckDiagramRanges(const RunState& v) {
  const double width = v.PlotWidth;
  const double height = -static_cast<double>(v.PlotHeight);
  CheckRange(width, v.XMin, v.XMax, "XMin", "XMax");
  for (const GraphGroup& g : kGraphGroups) {
    if (g.diagram != GraphDiagram::kComponents) continue;
    const ConstGraphGroupValues c = ValuesOf(g, v);
    if (g.switchable && c.number == 0) continue;
    CheckRange(height, c.min, c.max, GraphFieldAt(g.line + 1)->name,
               GraphFieldAt(g.line + 2)->name);
  }
  CheckRange(width, v.QMin, v.QMax, "QMin", "QMax");
  for (const GraphGroup& g : kGraphGroups) {
    if (g.diagram != GraphDiagram::kMultiplicity) continue;
    const ConstGraphGroupValues c = ValuesOf(g, v);
    if (g.switchable && c.number == 0) continue;
    CheckRange(height, c.min, c.max, GraphFieldAt(g.line + 1)->name,
               GraphFieldAt(g.line + 2)->name);
  }
}

}  // namespace

void CheckValuesBeforeRun(const RunState& v, int ndim) {
  CheckScales(v, ndim);
  CheckDiagramRanges(v);
  const bool uniform_grid = v.INAP != 1 && v.INAP != 3;
  if (uniform_grid && v.XMin > v.XMax)
    ThrowCausedBy(msg::kFpInvalid, "XMin = " + ExpText(v.XMin) + " > XMax = " + ExpText(v.XMax) +
                                       " in " + kGraphFile +
                                       ": the start grid would run backwards");
}

void CopyGraphValues(const RunState& from, RunState& to) {
  for (const GraphField& field : kGraphFields)
    if (field.value) to.*field.value = from.*field.value;
  for (const GraphGroup& g : kGraphGroups) {
    const ConstGraphGroupValues src = ValuesOf(g, from);
    const GraphGroupValues dst = ValuesOf(g, to);
    dst.number = src.number;
    dst.min = src.min;
    dst.max = src.max;
  }
  to.NKC[0] = 0;
  to.NKC[3] = 0;
}

}  // namespace bl
