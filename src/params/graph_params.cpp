#include "params/graph_params.h"

#include <iterator>
#include <vector>

#include "params/number_text.h"
#include "params/text_file.h"

namespace bl {

namespace {

const GraphGroup* GroupAt(int line) {
  for (const GraphGroup& g : kGraphGroups)
    if (g.line == line) return &g;
  return nullptr;
}

// A group switched off, as the reader below leaves it for a number of 0.
void SwitchOff(GraphFields& f, const GraphGroup& g) {
  f.line[g.line] = Int6(0);
  f.line[g.line + 1] = ExpText(0);
  f.line[g.line + 2] = ExpText(0);
}

void WriteDefaults(GraphFields& f, int ndim) {
  for (const GraphField& field : kGraphFields) f.line[field.line] = field.deflt;
  for (const GraphGroup& g : kGraphGroups)
    if (g.switchable && StrToInt(f.line[g.line]) > ndim) SwitchOff(f, g);
}

void ReadReal(TextReader& in, GraphFields& f, int line) {
  f.line[line] = ExpText(in.ReadReal(GraphFieldAt(line)->name));
  in.SkipLine();
}

// A number field and its Min and Max fields. A switchable group whose number
// reads as 0 discards its two range lines unread.
void ReadGroup(TextReader& in, GraphFields& f, const GraphGroup& g) {
  const int number = in.ReadInteger(GraphFieldAt(g.line)->name);
  in.SkipLine();
  f.line[g.line] = Int6(number);
  if (g.switchable && number == 0) {
    in.SkipLine();
    f.line[g.line + 1] = ExpText(0);
    in.SkipLine();
    f.line[g.line + 2] = ExpText(0);
    return;
  }
  ReadReal(in, f, g.line + 1);
  ReadReal(in, f, g.line + 2);
}

// Curve k: CurveComponent[k], CurveMin[k], CurveMax[k]; BF m: NKC[m], BFMin[m], BFMax[m].
template <typename Values, typename State>
Values GroupValuesIn(const GraphGroup& g, State& s) {
  if (g.diagram == GraphDiagram::kComponents)
    return {s.CurveComponent[g.index], s.CurveMin[g.index], s.CurveMax[g.index]};
  return {s.NKC[g.index], s.BFMin[g.index], s.BFMax[g.index]};
}

}  // namespace

GraphGroupValues ValuesOf(const GraphGroup& g, RunState& s) {
  return GroupValuesIn<GraphGroupValues>(g, s);
}

ConstGraphGroupValues ValuesOf(const GraphGroup& g, const RunState& s) {
  return GroupValuesIn<ConstGraphGroupValues>(g, s);
}

void ReadGraphParams(GraphFields& f, const std::string& source, int ndim) {
  if (source == kDefaultSource) {
    WriteDefaults(f, ndim);
    return;
  }
  TextReader in(source);
  // Up to the last field's line: line 30 is not read.
  const int last = std::end(kGraphFields)[-1].line;
  for (int line = 1; line <= last;) {
    if (const GraphGroup* g = GroupAt(line)) {
      ReadGroup(in, f, *g);
      line += 3;
    } else if (IsGraphFieldLine(line)) {
      ReadReal(in, f, line++);
    } else {
      in.SkipLine();  // a line without a field
      ++line;
    }
  }
}

std::string LoadGraphParams(GraphFields& f, const std::string& model_dir, int ndim) {
  return LoadParamFile(model_dir, "Grap_Param",
                       [&f, ndim](const std::string& source) { ReadGraphParams(f, source, ndim); });
}

void WriteGraphParams(const GraphFields& f, const std::string& path) {
  std::vector<std::string> lines;
  lines.reserve(kGraphFileLines);
  for (int line = 1; line <= kGraphFileLines; ++line)
    lines.push_back(IsGraphFieldLine(line) ? f.line[line] : std::string());
  WriteLines(path, lines);
}

}  // namespace bl
