// The problem parameter grid: layout from NDIM, defaults, and the column
// blocks of Prob_Param.ish.
#include "params/problem_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/error.h"
#include "params/text_file.h"
#include "support/test_support.h"

namespace bl {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;

// Columns 1..5 of rows 2..rows-1, column by column.
std::vector<std::string> Values(const StringGrid& g) {
  std::vector<std::string> v;
  for (int c = 1; c <= 5; ++c)
    for (int r = 2; r < g.rows(); ++r) v.push_back(g.Cell(c, r));
  return v;
}

TEST(ProblemGrid, LayoutAndDefaultsForThreeComponents) {
  test::TempDir dir;
  StringGrid g;
  // With NDIM = 3 the grid has two header rows, one row per component (rows 2..4) and a last row
  // holding HMOD and QMODS. That makes 6 rows.
  SetupProblemGrid(g, 3);
  EXPECT_EQ(g.rows(), 6);
  EXPECT_EQ(g.cols(), 6);
  EXPECT_EQ(g.col_widths, (std::vector<int>{64, 137, 137, 139, 137, 137}));
  const char* row0[] = {"",
                        "Standart Steps",
                        "Scales",
                        "Left Restrictions",
                        "Right Restrictions",
                        "Initial Approach"};
  const char* row1[] = {"J", "HV[J] & HMOD", "YS[J] & QMODS", "HL[J]", "HR[J]", "HY[J]"};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(g.Cell(c, 0), row0[c]);
    EXPECT_EQ(g.Cell(c, 1), row1[c]);
  }
  // Column 0 numbers rows 2..5 as 1..4, so the HMOD/QMODS row is labelled NDIM+1.
  for (int r = 2; r <= 5; ++r) EXPECT_EQ(g.Cell(0, r), std::to_string(r - 1));

  EXPECT_EQ(LoadProblemParams(g, 3, dir.str()), "Prob_Param_Dflt");
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // Entry 0 is a placeholder, so the index matches the grid column.
  const char* component[] = {nullptr,        "1.00000E-01", "1.00000E+00",
                             "-1.00000E+06", "1.00000E+06", "0.00000E+00"};
  for (int c = 1; c <= 5; ++c)
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(g.Cell(c, r), component[c]) << c << "," << r;
  EXPECT_EQ(g.Cell(1, 5), "1.00000E-02");  // HMOD
  EXPECT_EQ(g.Cell(2, 5), "1.00000E+00");  // QMODS
  // Only columns 1 and 2 of the last row get defaults; columns 3..5 stay empty.
  for (int c = 3; c <= 5; ++c) EXPECT_EQ(g.Cell(c, 5), "");
}

TEST(ProblemGrid, SaveAndReadBackInColumnBlocks) {
  test::TempDir dir;
  StringGrid g;
  SetupProblemGrid(g, 3);
  ReadProblemParams(g, 3, "Dflt");
  for (int c = 3; c <= 5; ++c) g.Cell(c, 5) = "9";  // QMOD row, columns 3..5: never saved
  const fs::path file = dir.path() / "Prob_Param.ish";
  WriteProblemParams(g, 3, file.string());

  const std::string bytes = test::ReadFile(file);
  const auto lines = SplitLines(bytes);
  // For NDIM = 3 the file has 21 lines. Columns 1 and 2 each take 3 component values plus HMOD or
  // QMODS, which is 4 lines each. HL, HR and HY take 3 lines each. One empty line follows each of
  // the first four blocks: 4+1+4+1+3+1+3+1+3 = 21, with the empty lines at 5, 10, 14 and 18.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(bytes.size(), [&] {
    std::size_t n = 0;
    for (const auto& l : lines) n += l.size() + 2;
    return n;
  }());  // every line ends with CR LF
  for (int n = 1; n <= 21; ++n) {
    const bool empty_line = n == 5 || n == 10 || n == 14 || n == 18;
    EXPECT_EQ(lines[n - 1].empty(), empty_line) << "line " << n;
  }
  EXPECT_EQ(lines[3], "1.00000E-02");    // HMOD after HV[1..3]
  EXPECT_EQ(lines[8], "1.00000E+00");    // QMODS
  EXPECT_EQ(lines[10], "-1.00000E+06");  // HL[1]

  StringGrid back;
  SetupProblemGrid(back, 3);
  EXPECT_EQ(LoadProblemParams(back, 3, dir.str()), "Prob_Param.ish");
  // The 9s written into the QMOD row were never saved, so they are cleared in g before it is
  // compared with the read-back grid.
  for (int c = 3; c <= 5; ++c) g.Cell(c, 5) = "";
  EXPECT_EQ(Values(back), Values(g));
}

TEST(ProblemGrid, AFileOfASmallerModelIsReadPositionally) {
  // NDIM = 1 file: HV, HMOD, -, YS, QMODS, -, HL, -, HR, -, HY.
  test::TempDir dir;
  const fs::path file = dir.path() / "p.ish";
  test::WriteFile(file, "1\r\n2\r\n\r\n3\r\n4\r\n\r\n5\r\n\r\n6\r\n\r\n7\r\n");
  StringGrid g;
  SetupProblemGrid(g, 2);
  ReadProblemParams(g, 2, file.string());
  // HV[1], HV[2] take lines 1, 2; HMOD passes the empty line 3 and takes 4;
  // the block's empty line then discards line 5; YS takes 7 and 9, QMODS 11.
  const std::vector<std::string> expected = {
      "1.00000E+00", "2.00000E+00", "3.00000E+00",  // HV, HMOD
      "5.00000E+00", "6.00000E+00", "7.00000E+00",  // YS, QMODS
      "0.00000E+00", "0.00000E+00", "",             // HL (row 4 column 3 unused)
      "0.00000E+00", "0.00000E+00", "",             // HR
      "0.00000E+00", "0.00000E+00", ""};            // HY
  EXPECT_EQ(Values(g), expected);
}

TEST(ProblemGrid, ABadTokenStopsTheReadAtItsCell) {
  test::TempDir dir;
  const fs::path file = dir.path() / "p.ish";
  test::WriteFile(file, "1\r\n2\r\n\r\n3\r\nx\r\n");
  StringGrid g;
  SetupProblemGrid(g, 1);
  for (int c = 1; c <= 5; ++c)
    for (int r = 2; r <= 3; ++r) g.Cell(c, r) = "old";
  // The read stops at the bad token. Cells before it already hold their new values, while QMODS
  // and every later column keep "old". The message gives the line, the row's name and the token.
  EXPECT_EQ(ErrorText([&] { ReadProblemParams(g, 1, file.string()); }),
            "Invalid numeric input: " + file.string() + " (line 5, QMODS: 'x')");
  EXPECT_EQ(g.Cell(1, 2), "1.00000E+00");
  EXPECT_EQ(g.Cell(1, 3), "2.00000E+00");
  EXPECT_EQ(g.Cell(2, 2), "3.00000E+00");
  EXPECT_EQ(g.Cell(2, 3), "old");  // QMODS
  EXPECT_EQ(g.Cell(5, 2), "old");

  // A missing file raises "File not found" with the path and changes no cell.
  EXPECT_EQ(ErrorText([&] { ReadProblemParams(g, 1, (dir.path() / "no").string()); }),
            "File not found: " + (dir.path() / "no").string());
  EXPECT_EQ(g.Cell(2, 3), "old");
}

}  // namespace
}  // namespace bl
