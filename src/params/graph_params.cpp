#include "params/graph_params.h"

#include <vector>

#include "params/number_text.h"
#include "params/text_file.h"

namespace bl {

namespace {

constexpr int kLines = 30;

// Default texts by line; nullptr for the lines without a field.
constexpr const char* kDefaults[kLines + 1] = {
    nullptr,  "0.00000E+00", "1.00000E+00", "0.00000E+00", "1.00000E+00", "5.00000E-01",  // 1-5
    nullptr,                                                                              // 6
    "     1", "0.00000E+00", "1.00000E+00",                                               // 7-9
    "     2", "0.00000E+00", "1.00000E+00",                                               // 10-12
    "     3", "0.00000E+00", "1.00000E+00",                                               // 13-15
    nullptr,                                                                              // 16
    "     0", "0.00000E+00", "0.00000E+00",                                               // 17-19
    "     0", "0.00000E+00", "0.00000E+00",                                               // 20-22
    nullptr,                                                                              // 23
    "     1", "0.00000E+00", "1.00000E+00",                                               // 24-26
    "     2", "0.00000E+00", "1.00000E+00",                                               // 27-29
    nullptr,                                                                              // 30
};

void ReadReal(TextReader& in, GraphFields& f, int line) {
  f.line[line] = ExpText(in.ReadReal());
  in.SkipLine();
}

// A number field and its Min and Max fields. A switchable group (curves 2..5,
// BF2) whose number reads as 0 discards its two range lines unread.
void ReadGroup(TextReader& in, GraphFields& f, int line, bool switchable) {
  const int number = in.ReadInteger();
  in.SkipLine();
  f.line[line] = Int6(number);
  if (switchable && number == 0) {
    in.SkipLine();
    f.line[line + 1] = ExpText(0);
    in.SkipLine();
    f.line[line + 2] = ExpText(0);
    return;
  }
  ReadReal(in, f, line + 1);
  ReadReal(in, f, line + 2);
}

}  // namespace

bool IsGraphFieldLine(int line) {
  return line >= 1 && line <= kLines && kDefaults[line] != nullptr;
}

void ReadGraphParams(GraphFields& f, const std::string& source) {
  if (source == kDefaultSource) {
    for (int line = 1; line <= kLines; ++line)
      if (kDefaults[line]) f.line[line] = kDefaults[line];
    return;
  }
  TextReader in(source);
  for (int line = kLineXMin; line <= kLineQSolv; ++line) ReadReal(in, f, line);
  in.SkipLine();  // line 6
  ReadGroup(in, f, kCurveLine[1], false);
  ReadGroup(in, f, kCurveLine[2], true);
  ReadGroup(in, f, kCurveLine[3], true);
  in.SkipLine();  // line 16
  ReadGroup(in, f, kCurveLine[4], true);
  ReadGroup(in, f, kCurveLine[5], true);
  in.SkipLine();  // line 23
  ReadGroup(in, f, kBFLine[1], false);
  ReadGroup(in, f, kBFLine[2], true);
  // Line 30 is not read.
}

std::string LoadGraphParams(GraphFields& f, const std::string& model_dir) {
  return LoadParamFile(model_dir, "Grap_Param",
                       [&f](const std::string& source) { ReadGraphParams(f, source); });
}

void WriteGraphParams(const GraphFields& f, const std::string& path) {
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int line = 1; line <= kLines; ++line)
    lines.push_back(IsGraphFieldLine(line) ? f.line[line] : std::string());
  WriteLines(path, lines);
}

}  // namespace bl
