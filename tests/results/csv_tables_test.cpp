// The CSV files beside the tables: shortest round-trip numbers, the header
// rows, the long format of the profiles and the branch row that is completed
// after BIFC.
#include "results/csv_tables.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "params/text_file.h"
#include "state/run_state.h"
#include "state/run_views.h"
#include "support/test_support.h"

namespace bl {
namespace {

using test::ReadFile;
using test::TempDir;

TEST(CsvNumber, IsTheShortestTextThatReadsBackExactly) {
  const double values[] = {0.0,     -0.0,  1.0,       0.1,           -3.5138293,
                           1e-300,  1e300, 2.0 / 3.0, 123456789.125, std::nextafter(1.0, 2.0),
                           4.9e-324};
  for (double x : values) {
    const std::string text = CsvNumber(x);
    double back = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << text;
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    EXPECT_EQ(std::signbit(back), std::signbit(x)) << text;
    EXPECT_EQ(back, x) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;
  }
  EXPECT_EQ(CsvNumber(0.1), "0.1");
  EXPECT_EQ(CsvNumber(2.5e-7), "2.5e-07");
}

class CsvTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRunArrays(s, 2, 1, 4, 10);
    s.NDEL = 2;
    s.N5 = 3;
    for (int i = 1; i <= 3; ++i) {
      s.D[i] = 0.5 * (i - 1);
      s.V[i][1] = i + 0.1;
      s.V[i][2] = -i / 3.0;
      PreviousPointRow(s, i)[1] = 10 * i;  // the interpolated point of a special point
      PreviousPointRow(s, i)[2] = 0.25;
    }
    s.QMOD = 1.2;
    s.INACC = 3e-9;
  }
  std::vector<std::string> Lines(const char* name) {
    return SplitLines(ReadFile(dir.path() / name));
  }
  RunState s;
  TempDir dir;
};

TEST_F(CsvTablesTest, RowsOfTheThreeFiles) {
  CsvTables csv;
  csv.Open(dir.str(), 2);
  // Step 0 with the node value V[3][1] as current parameter, then a restart.
  s.ISTEP = 0, s.IIND = 3, s.JIND = 1;
  csv.WriteSolution(s);
  s.BF1[1] = 0.5, s.BF2[1] = -2, s.BFX[1] = 1.25;
  s.IIND = 4, s.JIND = 0;  // the next current parameter, chosen after the record
  csv.FinishBranchRow(s, true);
  // Step 1 with QMOD current; a switch point before it.
  s.ISTEP = 1;
  s.QMODPP = 3.25;
  csv.WriteSpecialPoint(s, "switch", 1, s.QMODPP);
  csv.WriteSolution(s);
  s.BF1[2] = 7, s.BF2[2] = 8, s.BFX[2] = 1.5;
  csv.FinishBranchRow(s, false);
  csv.FinishBranchRow(s, false);  // no second row without a solution
  csv.Close();

  EXPECT_EQ(Lines("branch.csv"),
            (std::vector<std::string>{"step,QMOD,IIND,JIND,current,INACC,N5,restart,BF1,BF2,BFX",
                                      "0,1.2,3,1,3.1,3e-09,3,1,0.5,-2,1.25",
                                      "1,1.2,4,0,1.2,3e-09,3,0,7,8,1.5"}));
  const std::vector<std::string> sol = Lines("solutions.csv");
  ASSERT_EQ(sol.size(), 7u);
  EXPECT_EQ(sol[0], "step,node,x,y1,y2");
  EXPECT_EQ(sol[1], "0,1,0,1.1," + CsvNumber(-1 / 3.0));
  EXPECT_EQ(sol[6], "1,3,1,3.1,-1");
  EXPECT_EQ(
      Lines("special_points.csv"),
      (std::vector<std::string>{"kind,number,QMOD,step_before,step_after,node,x,y1,y2",
                                "switch,1,3.25,0,1,1,0,10,0.25", "switch,1,3.25,0,1,2,0.5,20,0.25",
                                "switch,1,3.25,0,1,3,1,30,0.25"}));
  // RFC 4180 line ends.
  EXPECT_NE(ReadFile(dir.path() / "branch.csv").find("BFX\r\n0,"), std::string::npos);
}

TEST_F(CsvTablesTest, AMissingDirectoryIsAFileErrorAndLeavesNothingOpen) {
  CsvTables csv;
  EXPECT_NE(test::ErrorText([&] { csv.Open((dir.path() / "absent").string(), 2); }), "(no error)");
  EXPECT_FALSE(csv.is_open());
}

}  // namespace
}  // namespace bl
