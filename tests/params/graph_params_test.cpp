// The graph parameter fields: defaults, Grap_Param.ish written and read back,
// and the reader's rule for a curve switched off by the number 0.
#include "params/graph_params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "common/error.h"
#include "params/text_file.h"
#include "support/test_support.h"

namespace bl {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;

bool EmptyLine(int line) { return line == 6 || line == 16 || line == 23 || line == 30; }

GraphFields Marked() {
  GraphFields f;
  for (int line = 1; line <= 30; ++line)
    if (!EmptyLine(line)) f.line[line] = "old";
  return f;
}

// The 30 lines of a file, joined with CR LF.
std::string FileText(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

TEST(GraphFields, DefaultsSavedAndReadBack) {
  test::TempDir dir;
  GraphFields f;
  EXPECT_EQ(LoadGraphParams(f, dir.str(), 3), "Grap_Param_Dflt");
  EXPECT_TRUE(fs::is_empty(dir.path()));
  const std::vector<std::string> expected = {"0.00000E+00",
                                             "1.00000E+00",
                                             "0.00000E+00",
                                             "1.00000E+00",
                                             "5.00000E-01",
                                             "",
                                             "     1",
                                             "0.00000E+00",
                                             "1.00000E+00",
                                             "     2",
                                             "0.00000E+00",
                                             "1.00000E+00",
                                             "     3",
                                             "0.00000E+00",
                                             "1.00000E+00",
                                             "",
                                             "     0",
                                             "0.00000E+00",
                                             "0.00000E+00",
                                             "     0",
                                             "0.00000E+00",
                                             "0.00000E+00",
                                             "",
                                             "     1",
                                             "0.00000E+00",
                                             "1.00000E+00",
                                             "     2",
                                             "0.00000E+00",
                                             "1.00000E+00",
                                             ""};
  for (int line = 1; line <= 30; ++line) EXPECT_EQ(f.line[line], expected[line - 1]) << line;

  f.line[6] = "not a field";  // never written
  WriteGraphParams(f, (dir.path() / "Grap_Param.ish").string());
  EXPECT_EQ(test::ReadFile(dir.path() / "Grap_Param.ish"), FileText(expected));

  GraphFields back = Marked();
  EXPECT_EQ(LoadGraphParams(back, dir.str(), 3), "Grap_Param.ish");
  for (int line = 1; line <= 30; ++line) {
    if (!EmptyLine(line)) {
      EXPECT_EQ(back.line[line], expected[line - 1]) << line;
    }
  }
}

// The line of the number field heading the group that `line` belongs to; 0
// for the single fields.
int GroupStart(int line) {
  for (int start : {27, 24, 20, 17, 13, 10, 7})
    if (line >= start) return line <= start + 2 ? start : 0;
  return 0;
}

// A model with fewer components than a default component number: that curve
// (or BF2) is switched off as a file holding 0 would leave it, so the model
// runs with its defaults; a file is read as it is.
TEST(GraphFields, DefaultsSwitchOffComponentsAModelDoesNotHave) {
  struct Case {
    int ndim;
    std::vector<int> off;  // number lines switched off
  } cases[] = {{1, {10, 13, 27}}, {2, {13}}, {3, {}}, {40, {}}};
  GraphFields all;
  ReadGraphParams(all, "Dflt");
  for (const Case& c : cases) {
    test::TempDir dir;
    GraphFields f = Marked();
    EXPECT_EQ(LoadGraphParams(f, dir.str(), c.ndim), "Grap_Param_Dflt");
    for (int line = 1; line <= 30; ++line) {
      if (EmptyLine(line)) continue;
      const int start = GroupStart(line);
      const bool off = std::find(c.off.begin(), c.off.end(), start) != c.off.end();
      const std::string expected = !off ? all.line[line] : line == start ? "     0" : "0.00000E+00";
      EXPECT_EQ(f.line[line], expected) << "NDIM " << c.ndim << ", line " << line;
    }
    // Saved and read back, the same texts.
    WriteGraphParams(f, (dir.path() / "Grap_Param.ish").string());
    GraphFields back = Marked();
    EXPECT_EQ(LoadGraphParams(back, dir.str(), c.ndim), "Grap_Param.ish");
    EXPECT_EQ(back.line, f.line) << "NDIM " << c.ndim;
  }
  // A file is not adapted: curve 3's "3" stays for a model with one component.
  test::TempDir dir;
  WriteGraphParams(all, (dir.path() / "Grap_Param.ish").string());
  GraphFields f;
  LoadGraphParams(f, dir.str(), 1);
  EXPECT_EQ(f.line[13], "     3");
}

TEST(GraphFields, ReadingUnusualFiles) {
  std::vector<std::string> base(30);
  for (int line = 1; line <= 30; ++line)
    base[line - 1] = EmptyLine(line) ? "" : std::to_string(line);  // every field its line number
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> edits;   // (line, text) changed in base
    std::vector<std::pair<int, const char*>> fields;  // (line, text) after the read
    const char* error;
    std::string where = "";  // after the error and the file: line, field, token
  } cases[] = {
      {"plain file",
       {},
       {{1, "1.00000E+00"}, {7, "     7"}, {19, "1.90000E+01"}, {29, "2.90000E+01"}},
       nullptr},
      {"curve 4 off: its range lines are discarded unread",
       {{17, "0"}, {18, "any text"}, {19, "2.5 x"}},
       {{17, "     0"}, {18, "0.00000E+00"}, {19, "0.00000E+00"}, {20, "    20"}},
       nullptr},
      {"BF2 off",
       {{27, "00 trailing"}, {28, "x"}, {29, "y"}},
       {{27, "     0"}, {28, "0.00000E+00"}, {29, "0.00000E+00"}},
       nullptr},
      {"curve 1 at 0 still reads its range",
       {{7, "0"}, {8, "x"}},
       {{7, "     0"}, {8, "old"}},
       "Invalid numeric input",
       " (line 8, eMin_L1: 'x')"},
      {"real in a number field stops after eight fields",
       {{10, "2.5"}},
       {{5, "5.00000E+00"}, {9, "9.00000E+00"}, {10, "old"}, {11, "old"}, {29, "old"}},
       "Invalid numeric input",
       " (line 10, NuCo_L2: '2.5')"},
      // A number field saved empty: the integer read meets the next line's real.
      {"empty number field",
       {{13, ""}, {14, "1.5"}},
       {{12, "1.20000E+01"}, {13, "old"}},
       "Invalid numeric input",
       " (line 14, NuCo_L3: '1.5')"},
  };
  test::TempDir dir;
  const fs::path file = dir.path() / "g.ish";
  for (const Case& c : cases) {
    std::vector<std::string> lines = base;
    for (const auto& [line, text] : c.edits) lines[line - 1] = text;
    test::WriteFile(file, FileText(lines));
    GraphFields f = Marked();
    EXPECT_EQ(ErrorText([&] { ReadGraphParams(f, file.string()); }),
              c.error ? c.error + (": " + file.string()) + c.where : "(no error)")
        << c.what;
    for (const auto& [line, text] : c.fields)
      EXPECT_EQ(f.line[line], text) << c.what << ": " << line;
  }
}

TEST(GraphFields, AShortFileReadsTheMissingValuesAsZero) {
  test::TempDir dir;
  const fs::path file = dir.path() / "g.ish";
  test::WriteFile(file, "-1\r\n2\r\n");
  GraphFields f = Marked();
  ReadGraphParams(f, file.string());
  EXPECT_EQ(f.line[1], "-1.00000E+00");
  EXPECT_EQ(f.line[3], "0.00000E+00");
  EXPECT_EQ(f.line[7], "     0");
  EXPECT_EQ(f.line[29], "0.00000E+00");

  EXPECT_EQ(ErrorText([&] { ReadGraphParams(f, (dir.path() / "none").string()); }),
            "File not found: " + (dir.path() / "none").string());
  EXPECT_EQ(f.line[1], "-1.00000E+00");
}

}  // namespace
}  // namespace bl
