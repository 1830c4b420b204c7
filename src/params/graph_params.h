// The graph parameters: the 25 edit fields under the two diagrams (interval,
// QMOD range and solution value, the curves' component numbers and ranges,
// the multiplicity diagram's numbers and ranges), defaults and Grap_Param.ish.
// Fields are held by their line numbers in the file.
//
// kGraphFields describes every field once (line, name, kind, default text,
// and for the five single fields the run value); kGraphGroups describes the
// seven number fields that each head a Min and a Max field (a curve of the
// component diagram or a BF of the multiplicity diagram). The windows, the
// file reading and writing, the conversion at run start, the refusals and the
// runner's dry run all go through these two tables.
#pragma once

#include <array>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "params/param_grid.h"
#include "state/run_state.h"

namespace bl {

enum class GraphFieldKind {
  kNumber,  // an integer shown as "%6d"
  kReal,    // a real shown in the exponent text form
};

struct GraphField {
  int line;             // line in Grap_Param.ish and index into GraphFields::line
  const char* name;     // the edit field's name
  GraphFieldKind kind;  // number field or real field
  const char* deflt;    // default text
  // The run value of a single field (XMin..QSolv) and its name; nullptr for
  // the fields of a group, whose run values kGraphGroups gives.
  double RunState::*value;
  const char* value_name;
};

enum class GraphDiagram { kComponents, kMultiplicity };

// A number field with its Min and Max fields on the two lines below it: curve
// k of the component diagram (CurveComponent[k], CurveMin[k], CurveMax[k])
// or BF m of the multiplicity diagram (NKC[m], BFMin[m], BFMax[m]).
struct GraphGroup {
  int line;  // line of the number field
  GraphDiagram diagram;
  int index;        // k = 1..5 or m = 1..2
  bool switchable;  // a number of 0 switches it off and leaves its range unread
  int lowest;       // lowest number a run accepts; the highest is NDIM
};

namespace graph_table {

using R = RunState;
using enum GraphFieldKind;
using enum GraphDiagram;

// The 25 fields in line order; lines 6, 16, 23 and 30 hold no field.
inline constexpr GraphField kFields[] = {
    {1, "eXMin", kReal, "0.00000E+00", &R::XMin, "XMin"},
    {2, "eXMax", kReal, "1.00000E+00", &R::XMax, "XMax"},
    {3, "eQMin", kReal, "0.00000E+00", &R::QMin, "QMin"},
    {4, "eQMax", kReal, "1.00000E+00", &R::QMax, "QMax"},
    {5, "eQSolv", kReal, "5.00000E-01", &R::QSolv, "QSolv"},
    {7, "NuCo_L1", kNumber, "     1", nullptr, nullptr},
    {8, "eMin_L1", kReal, "0.00000E+00", nullptr, nullptr},
    {9, "eMax_L1", kReal, "1.00000E+00", nullptr, nullptr},
    {10, "NuCo_L2", kNumber, "     2", nullptr, nullptr},
    {11, "eMin_L2", kReal, "0.00000E+00", nullptr, nullptr},
    {12, "eMax_L2", kReal, "1.00000E+00", nullptr, nullptr},
    {13, "NuCo_L3", kNumber, "     3", nullptr, nullptr},
    {14, "eMin_L3", kReal, "0.00000E+00", nullptr, nullptr},
    {15, "eMax_L3", kReal, "1.00000E+00", nullptr, nullptr},
    {17, "NuCo_L4", kNumber, "     0", nullptr, nullptr},
    {18, "eMin_L4", kReal, "0.00000E+00", nullptr, nullptr},
    {19, "eMax_L4", kReal, "0.00000E+00", nullptr, nullptr},
    {20, "NuCo_L5", kNumber, "     0", nullptr, nullptr},
    {21, "eMin_L5", kReal, "0.00000E+00", nullptr, nullptr},
    {22, "eMax_L5", kReal, "0.00000E+00", nullptr, nullptr},
    {24, "NuCo_P1", kNumber, "     1", nullptr, nullptr},
    {25, "eMin_P1", kReal, "0.00000E+00", nullptr, nullptr},
    {26, "eMax_P1", kReal, "1.00000E+00", nullptr, nullptr},
    {27, "NuCo_P2", kNumber, "     2", nullptr, nullptr},
    {28, "eMin_P2", kReal, "0.00000E+00", nullptr, nullptr},
    {29, "eMax_P2", kReal, "1.00000E+00", nullptr, nullptr},
};

// The groups in line order: curves 1..5, then BF1 and BF2.
inline constexpr GraphGroup kGroups[] = {
    {7, kComponents, 1, false, 1},   {10, kComponents, 2, true, 0},
    {13, kComponents, 3, true, 0},   {17, kComponents, 4, true, 0},
    {20, kComponents, 5, true, 0},   {24, kMultiplicity, 1, false, 0},
    {27, kMultiplicity, 2, true, 0},
};

}  // namespace graph_table

inline constexpr auto& kGraphFields = graph_table::kFields;
inline constexpr auto& kGraphGroups = graph_table::kGroups;
// Lines of Grap_Param.ish.
inline constexpr int kGraphFileLines = 30;

// The field on `line`, or nullptr for a line without a field.
constexpr const GraphField* GraphFieldAt(int line) {
  for (const GraphField& f : kGraphFields)
    if (f.line == line) return &f;
  return nullptr;
}
// Lines 6, 16, 23 and 30 hold no field.
constexpr bool IsGraphFieldLine(int line) { return GraphFieldAt(line) != nullptr; }

// The line of the field `name`; used in a constant expression, an unknown
// name does not compile.
constexpr int GraphFieldLine(std::string_view name) {
  for (const GraphField& f : kGraphFields)
    if (name == f.name) return f.line;
  throw std::logic_error("no such graph field");
}

// The line of the number field of each group of a diagram, by its index.
template <GraphDiagram D, std::size_t N>
constexpr std::array<int, N> GroupLines() {
  std::array<int, N> lines{};
  for (const GraphGroup& g : kGraphGroups)
    if (g.diagram == D) lines[g.index] = g.line;
  return lines;
}

// Lines of the single fields.
inline constexpr int kLineXMin = GraphFieldLine("eXMin"), kLineXMax = GraphFieldLine("eXMax"),
                     kLineQMin = GraphFieldLine("eQMin"), kLineQMax = GraphFieldLine("eQMax"),
                     kLineQSolv = GraphFieldLine("eQSolv");
// Line of the number field of curve k (1..5) and of BF m (1..2); its Min
// and Max fields are on the two lines below it.
inline constexpr std::array<int, 6> kCurveLine = GroupLines<GraphDiagram::kComponents, 6>();
inline constexpr std::array<int, 3> kBFLine = GroupLines<GraphDiagram::kMultiplicity, 3>();

// The run values of a group: its number, Min and Max.
template <typename Int, typename Real>
struct GraphGroupRefs {
  Int& number;
  Real& min;
  Real& max;
};
using GraphGroupValues = GraphGroupRefs<int, double>;
using ConstGraphGroupValues = GraphGroupRefs<const int, const double>;
GraphGroupValues ValuesOf(const GraphGroup& g, RunState& s);
ConstGraphGroupValues ValuesOf(const GraphGroup& g, const RunState& s);

// The largest number of components: the defaults switch no curve off.
inline constexpr int kEveryComponent = 2147483647;

// Fills the 25 fields: the defaults when source is exactly "Dflt", otherwise
// the file. Number fields read as "%6d", range fields in the exponent text
// form. For curves 2..5 and BF2 a number read as 0 discards the next two
// lines and sets Min and Max to "0.00000E+00". Errors as for the method
// parameters. The defaults are those of a model with ndim components: a
// switchable group whose default number exceeds ndim is switched off, as a
// file holding 0 there would leave it (number "     0", Min and Max
// "0.00000E+00"); a file is read as it is, whatever ndim.
void ReadGraphParams(GraphFields& f, const std::string& source, int ndim = kEveryComponent);
// Reads model_dir/Grap_Param.ish when it exists, otherwise the defaults of a
// model with ndim components. Returns "Grap_Param.ish" or "Grap_Param_Dflt".
std::string LoadGraphParams(GraphFields& f, const std::string& model_dir, int ndim);
// Writes the 30 lines of Grap_Param.ish: field texts unchanged, lines 6, 16,
// 23 and 30 empty.
void WriteGraphParams(const GraphFields& f, const std::string& path);

}  // namespace bl
