// The model parameter grid: layout from NPAR and the names, defaults, and
// Modl_Param.ish read as one stream of numbers.
#include "params/model_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/error.h"
#include "support/test_support.h"

namespace bl {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;

// Collects column 1, the value column, for rows 1 to rows()-1. Row 0 is the header, so for NPAR =
// 3 the result holds the values of rows 1..3 in order.
std::vector<std::string> Values(const StringGrid& g) {
  std::vector<std::string> v;
  for (int r = 1; r < g.rows(); ++r) v.push_back(g.Cell(1, r));
  return v;
}

TEST(ModelGrid, LayoutDefaultsAndRoundTrip) {
  test::TempDir dir;
  StringGrid g;
  // The grid starts with another shape and a comment in column 2. This shows that SetupModelGrid
  // reshapes it to NPAR+1 rows by 3 columns and does not keep what the cells held before.
  g.SetSize(3, 9);
  g.Cell(2, 1) = "a user's comment";
  // The name list begins with an empty entry for header row 0. The names land in column 0 of rows
  // 1..NPAR.
  SetupModelGrid(g, 3, {"", "Lambda", "Alpha", "Beta"});
  EXPECT_EQ(g.rows(), 4);
  EXPECT_EQ(g.cols(), 3);
  EXPECT_EQ(g.col_widths, (std::vector<int>{64, 140, 550}));
  EXPECT_EQ(g.Cell(2, 0), "\xD0\xA1omment");
  EXPECT_EQ(g.Cell(0, 1), "Lambda");
  EXPECT_EQ(g.Cell(0, 3), "Beta");
  EXPECT_EQ(g.Cell(2, 1), "");  // comments are not kept across a setup

  EXPECT_EQ(LoadModelParams(g, 3, dir.str()), "Modl_Param_Dflt");
  EXPECT_EQ(Values(g), (std::vector<std::string>(3, "1.00000E+00")));
  EXPECT_TRUE(fs::is_empty(dir.path()));

  // The edited cell is saved exactly as typed, not reformatted. Each value goes on its own line
  // ending in CR LF.
  g.Cell(1, 2) = "-2.5e-3";
  WriteModelParams(g, 3, (dir.path() / "Modl_Param.ish").string());
  EXPECT_EQ(test::ReadFile(dir.path() / "Modl_Param.ish"),
            "1.00000E+00\r\n-2.5e-3\r\n1.00000E+00\r\n");
  // Now that the file exists the load reads it, and reading reformats every number: the saved
  // -2.5e-3 comes back as -2.50000E-03.
  EXPECT_EQ(LoadModelParams(g, 3, dir.str()), "Modl_Param.ish");
  EXPECT_EQ(Values(g), (std::vector<std::string>{"1.00000E+00", "-2.50000E-03", "1.00000E+00"}));
}

TEST(ModelGrid, NoParametersGiveAHeaderOnlyGridAndAnEmptyFile) {
  test::TempDir dir;
  StringGrid g;
  // With NPAR = 0 only the header row remains. Reading the defaults and writing must still
  // succeed, and the written file is empty.
  SetupModelGrid(g, 0, {""});
  EXPECT_EQ(g.rows(), 1);
  ReadModelParams(g, 0, "Dflt");
  WriteModelParams(g, 0, (dir.path() / "m.ish").string());
  EXPECT_EQ(test::ReadFile(dir.path() / "m.ish"), "");
}

TEST(ModelGrid, ReadingUnusualFiles) {
  struct Case {
    const char* what;
    const char* file;
    std::vector<std::string> values;  // rows 1..3 afterwards
    const char* error;
    std::string where = "";  // line, parameter and token of a bad number
  } cases[] = {
      {"all on one line", "1 2 3", {"1.00000E+00", "2.00000E+00", "3.00000E+00"}, nullptr},
      {"blank lines and tabs between",
       "\r\n1\t\r\n\r\n 2\r\n3",
       {"1.00000E+00", "2.00000E+00", "3.00000E+00"},
       nullptr},
      {"fewer values read as 0", "5\r\n", {"5.00000E+00", "0.00000E+00", "0.00000E+00"}, nullptr},
      {"extra values ignored",
       "1\r\n2\r\n3\r\n4\r\n",
       {"1.00000E+00", "2.00000E+00", "3.00000E+00"},
       nullptr},
      // An empty saved cell moves every later value up one row.
      {"empty line passed over",
       "1\r\n\r\n3\r\n",
       {"1.00000E+00", "3.00000E+00", "0.00000E+00"},
       nullptr},
      {"bad token stops the read",
       "1\r\nx\r\n3\r\n",
       {"1.00000E+00", "old", "old"},
       "Invalid numeric input",
       " (line 2, SPar[2]: 'x')"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const fs::path file = dir.path() / "Modl_Param.ish";
    test::WriteFile(file, c.file);
    StringGrid g;
    // An empty name list leaves column 0 of the parameter rows unnamed, so errors name a row as
    // SPar[n].
    SetupModelGrid(g, 3, {});
    // Filling every value cell with "old" shows which cells a failing read leaves alone. In the
    // bad-token case row 1 is already replaced while rows 2 and 3 keep "old".
    for (int r = 1; r <= 3; ++r) g.Cell(1, r) = "old";
    const std::string err = ErrorText([&] { ReadModelParams(g, 3, file.string()); });
    // The expected text is the case's message, then ": " and the file path, then the case's
    // location suffix. That suffix is empty when the case gives none.
    EXPECT_EQ(err, c.error ? c.error + (": " + file.string()) + c.where : "(no error)") << c.what;
    EXPECT_EQ(Values(g), c.values) << c.what;
  }
}

TEST(ModelGrid, ACellWithTwoNumbersIsReadBackAsTwoRows) {
  test::TempDir dir;
  StringGrid g;
  SetupModelGrid(g, 3, {});
  ReadModelParams(g, 3, "Dflt");
  // Two numbers in one cell are saved on one line, "4 5". The file is read back as one stream of
  // numbers, so 4 fills row 1 and 5 fills row 2. The old row 2 value lands in row 3, and the saved
  // row 3 value becomes an extra value that is ignored.
  g.Cell(1, 1) = "4 5";
  const std::string file = (dir.path() / "m.ish").string();
  WriteModelParams(g, 3, file);
  ReadModelParams(g, 3, file);
  EXPECT_EQ(Values(g), (std::vector<std::string>{"4.00000E+00", "5.00000E+00", "1.00000E+00"}));
}

}  // namespace
}  // namespace bl
