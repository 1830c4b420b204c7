// The method parameter grid: layout, defaults, Meth_Param.ish reading and
// writing byte for byte, and the reader's behaviour on unusual files.
#include "params/method_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "common/error.h"
#include "params/number_text.h"
#include "params/text_file.h"
#include "support/test_support.h"

namespace bl {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;

// The texts of the Value column, rows 1..32.
std::vector<std::string> Values(const StringGrid& g) {
  std::vector<std::string> v;
  for (int r = 1; r < g.rows(); ++r) v.push_back(g.Cell(1, r));
  return v;
}

// A grid laid out, with a marker in every parameter's Value cell.
StringGrid MarkedGrid() {
  StringGrid g;
  SetupMethodGrid(g);
  for (int r = 1; r < kMethodGridRows; ++r)
    if (!g.Cell(0, r).empty()) g.Cell(1, r) = "old";
  return g;
}

TEST(MethodGrid, LayoutHeaderNamesAndComments) {
  StringGrid g;
  g.SetSize(5, 3);
  g.Cell(1, 2) = "stale";
  SetupMethodGrid(g);
  EXPECT_EQ(g.cols(), 3);
  EXPECT_EQ(g.rows(), 33);
  EXPECT_EQ(g.col_widths, (std::vector<int>{64, 139, 567}));
  EXPECT_EQ(g.Cell(0, 0), "Name");
  EXPECT_EQ(g.Cell(1, 0), "Value");
  EXPECT_EQ(g.Cell(2, 0), "\xD0\xA1omment");  // Cyrillic Es, then "omment"
  struct Row {
    int row;
    const char* name;
    const char* comment;
  } rows[] = {
      {1, "NDEL", "number of partitions of interval"},
      {6, "JIND", "index of current parameter Y(IIND, JIND):"},
      {7, "", "    IIND = 1, 2, ... , NDEL+1, JIND = 1, 2, ... , NDIM,"},
      {9, "IPAR", "parameter, prescribinging variants of choice of current parameter:"},
      {12, "", "    IPAR = NDEL+1 - indexes are saved on start position"},
      {28, "BON", "parameter of choice of  BOND-procedure (0 - analytical,  1 - numerical)"},
      {31, "", "    0 - numbers, 1 - tables, 2 - formulas without grid, 3 - formulas with grid"},
      {32, "ADF", "parameter of call of ADFUN-procedure (0 - No, 1 - Yes)"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(g.Cell(0, r.row), r.name) << r.row;
    EXPECT_EQ(g.Cell(2, r.row), r.comment) << r.row;
  }
  for (int r = 1; r < 33; ++r) EXPECT_EQ(g.Cell(1, r), "") << r;
  int named = 0;
  for (int r = 1; r < 33; ++r) named += !g.Cell(0, r).empty();
  EXPECT_EQ(named, 26);
}

// The table that describes the rows: each parameter named once, found by its
// name, with a default text in the form the reader writes for its value.
TEST(MethodGrid, EveryParameterRowIsDescribedOnceAndConsistently) {
  std::set<std::string> names;
  for (int row = 1; row < kMethodGridRows; ++row) {
    const MethodGridRow& r = MethodRowAt(row);
    if (!r.IsParameter()) {
      EXPECT_STREQ(r.name, "") << row;
      EXPECT_STREQ(r.deflt, "") << row;
      EXPECT_EQ(r.range, MethodRange::kAny) << row;
      continue;
    }
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    EXPECT_EQ(MethodRowOf(r.name), row);
    EXPECT_TRUE(r.reader_skips_line) << r.name;
    const std::string d = r.deflt;
    EXPECT_EQ(d, r.IsInteger() ? Int11(StrToInt(d)) : ExpText(StrToFloat(d))) << r.name;
  }
  EXPECT_EQ(names.size(), 26u);
  static_assert(kRowNDEL == 1 && kRowJIND == 6 && kRowIPAR == 9 && kRowEMIN == 13 &&
                kRowINAP == 30 && kRowADF == 32 && kMethodGridRows == 33);
}

TEST(MethodGrid, DefaultsSavedAndReadBackGiveTheSameGridAndTheExactFile) {
  test::TempDir dir;
  StringGrid g;
  SetupMethodGrid(g);
  EXPECT_EQ(LoadMethodParams(g, dir.str()), "Meth_Param_Dflt");
  EXPECT_TRUE(fs::is_empty(dir.path()));
  struct Expected {
    int row;
    const char* text;
  } defaults[] = {{kRowNDEL, "         10"}, {kRowQMOD, "0.00000E+00"}, {kRowQSTEP, "2.50000E-02"},
                  {kRowIIND, "         12"}, {kRowJIND, "          0"}, {kRowACCEL, "1.20000E+00"},
                  {kRowNEND, "        800"}, {kRowHMIN, "1.00000E-03"}, {kRowADF, "          0"}};
  for (const Expected& e : defaults) EXPECT_EQ(g.Cell(1, e.row), e.text) << e.row;
  for (int r : {7, 8, 10, 11, 12, 31}) EXPECT_EQ(g.Cell(1, r), "") << r;

  const fs::path file = dir.path() / "Meth_Param.ish";
  WriteMethodParams(g, file.string());
  const std::string bytes = test::ReadFile(file);
  std::string expected;
  for (int r = 1; r <= 32; ++r) {
    const bool empty_line = r == 7 || r == 8 || (r >= 10 && r <= 12) || r == 31;
    expected += (empty_line ? std::string() : g.Cell(1, r)) + "\r\n";
  }
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.substr(0, 13), "         10\r\n");

  StringGrid back = MarkedGrid();
  EXPECT_EQ(LoadMethodParams(back, dir.str()), "Meth_Param.ish");
  EXPECT_EQ(Values(back), Values(g));
}

TEST(MethodGrid, EditedCellsAreSavedAsTyped) {
  test::TempDir dir;
  StringGrid g;
  SetupMethodGrid(g);
  ReadMethodParams(g, "Dflt");
  g.Cell(1, kRowQSTEP) = "0.025";
  g.Cell(1, kRowQMOD) = "";
  g.Cell(1, 7) = "not saved";  // comment continuation rows write empty lines
  const fs::path file = dir.path() / "m.ish";
  WriteMethodParams(g, file.string());
  const auto lines = SplitLines(test::ReadFile(file));
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "0.025");
  EXPECT_EQ(lines[6], "");
}

TEST(MethodGrid, ReadingUnusualFiles) {
  // A well-formed file with text on line 31: the ADF read passes over it
  // only when it is empty, so ADF takes line 31's number here.
  std::string line31_used;
  for (int n = 1; n <= 32; ++n) {
    const bool empty_line = n == 7 || n == 8 || (n >= 10 && n <= 12);
    line31_used += (empty_line ? std::string() : std::to_string(n)) + "\r\n";
  }
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::pair<int, const char*>> cells;  // (row, text) after the read
    const char* error;                               // nullptr: no error
    std::string where = "";                          // line, parameter and token of a bad number
  } cases[] = {
      {"rest of a line ignored", "10\r\n0.025 word\r\n", {{2, "2.50000E-02"}}, nullptr},
      {"short file reads as 0",
       "20",
       {{1, "         20"}, {2, "0.00000E+00"}, {9, "          0"}, {32, "          0"}},
       nullptr},
      {"integer token in a real row", "1\r\n1\r\n", {{2, "1.00000E+00"}}, nullptr},
      {"negative and wide numbers",
       "-5\r\n-1e6\r\n",
       {{1, "         -5"}, {2, "-1.00000E+06"}},
       nullptr},
      {"line 31 is not skipped", line31_used, {{30, "         30"}, {32, "         31"}}, nullptr},
      {"real in an integer row stops at once",
       "10.5\r\n1\r\n",
       {{1, "old"}, {2, "old"}},
       "Invalid numeric input",
       " (line 1, NDEL: '10.5')"},
      // One value per line without the empty lines: two lines after JIND and
      // three after IPAR are discarded whatever they hold.
      {"hand-written file misread",
       "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n"
       "26\n",
       {{6, "          6"},
        {9, "          9"},
        {13, "1.30000E+01"},
        {26, "2.60000E+01"},
        {27, "          0"}},
       nullptr},
      // An empty value line is passed over, so the rows after it take the
      // next values, until an integer row meets a real text.
      {"empty value line shifts the rows",
       "         10\r\n\r\n2.50000E-02\r\n1.00000E+00\r\n         12\r\n          0\r\n\r\n\r\n"
       "          0\r\n\r\n\r\n\r\n1.00000E-05\r\n",
       {{1, "         10"},
        {2, "2.50000E-02"},
        {3, "1.00000E+00"},
        {4, "1.20000E+01"},
        {5, "          0"},
        {6, "          0"},
        {9, "old"},
        {13, "old"}},
       "Invalid numeric input",
       " (line 13, IPAR: '1.00000E-05')"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const fs::path file = dir.path() / "Meth_Param.ish";
    test::WriteFile(file, c.file);
    StringGrid g = MarkedGrid();
    const std::string err = ErrorText([&] { ReadMethodParams(g, file.string()); });
    EXPECT_EQ(err, c.error ? c.error + (": " + file.string()) + c.where : "(no error)") << c.what;
    for (auto [row, text] : c.cells) EXPECT_EQ(g.Cell(1, row), text) << c.what << ", row " << row;
  }
}

TEST(MethodGrid, MissingFileChangesNothing) {
  test::TempDir dir;
  StringGrid g = MarkedGrid();
  const StringGrid before = g;
  EXPECT_EQ(ErrorText([&] { ReadMethodParams(g, (dir.path() / "none.ish").string()); }),
            "File not found: " + (dir.path() / "none.ish").string());
  EXPECT_EQ(Values(g), Values(before));
  // "Dflt" is compared exactly: another spelling is a file name.
  EXPECT_EQ(ErrorText([&] { ReadMethodParams(g, "dflt"); }), "File not found: dflt");
}

}  // namespace
}  // namespace bl
