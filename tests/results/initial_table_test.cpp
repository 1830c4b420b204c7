/*
 * Tests ReadInitialTable, which fills the node positions D and the component values V of nodes
 * 1..N5 from a text table whose first line is skipped. It also checks the Error texts for a
 * missing file, a token that is not a number and nodes that do not increase. The fixture presets
 * every cell the tests look at to -7, so a cell the reader leaves alone stays visible. Each table
 * is written as fTABL.rsl in a fresh temporary directory.
 */
#include "results/initial_table.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace bl {
namespace {

using test::TempDir;
using test::WriteFile;

class InitialTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRunArrays(s, 2, 0, 10, 5);
    s.NDEL = 2, s.N5 = 3;
    for (int i = 0; i <= 4; ++i) {
      s.D[i] = -7;
      for (int j = 0; j <= 2; ++j) s.V[i][j] = -7;
    }
  }
  std::string Write(const std::string& text) {
    WriteFile(dir.path() / "fTABL.rsl", text);
    return (dir.path() / "fTABL.rsl").string();
  }
  RunState s;
  TempDir dir;
};

TEST_F(InitialTableTest, ReadsNodesAfterTheSkippedFirstLine) {
  // Numbers are read as one token stream, not line by line, three per node. The blank line is
  // passed over, node 2 takes "0.5 2.5e0" plus the "-3" that opens the next line, node 3 takes
  // "1.0 3.5 -4", and "junk after" is never reached.
  ReadInitialTable(
      s, Write("1 2 3 any header\r\n0 1.5\t-2\r\n\r\n  0.5 2.5e0\n-3 1.0 3.5 -4 junk after\n"));
  const double d[4] = {-7, 0, 0.5, 1.0};
  const double v[4][3] = {{}, {-7, 1.5, -2}, {-7, 2.5, -3}, {-7, 3.5, -4}};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(s.D[i], d[i]) << i;
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(s.V[i][j], v[i][j]) << i << "," << j;
  }
  EXPECT_EQ(s.D[4], -7);  // nodes after N5 and column 0 stay untouched
  EXPECT_EQ(s.V[1][0], -7);
}

TEST_F(InitialTableTest, MissingTrailingNumbersReadAsZero) {
  // The stream ends after node 3's first number, so its two values read as 0 instead of failing.
  ReadInitialTable(s, Write("head\n0 1 2\n0.5 7 8\n1"));
  EXPECT_EQ(s.D[2], 0.5);
  EXPECT_EQ(s.V[2][1], 7);
  EXPECT_EQ(s.V[2][2], 8);
  EXPECT_EQ(s.D[3], 1);
  EXPECT_EQ(s.V[3][1], 0);
  EXPECT_EQ(s.V[3][2], 0);
}

TEST_F(InitialTableTest, Failures) {
  struct Case {
    const char* content;  // nullptr: no file
    const char* text;
    std::string where = "";  // the line and the value of a token that does not convert
  };
  // In the fourth case node 2 is "0.5" with zero values and node 3 has no tokens left, so it reads
  // x = 0. That is not beyond 0.5, which gives the expected message.
  const Case cases[] = {
      {nullptr, "File not found"},
      {"head\n0 1,5 2\n", "Invalid numeric input", " (line 2, V[1][1]: '1,5')"},
      {"head\n0 1 2 x\n", "Invalid numeric input", " (line 2, D[2]: 'x')"},
      // Nodes that do not increase strictly: the first one out of order.
      {"head\n0 1 2\n0.5", "node 3 at x = 0.00000E+00 does not lie beyond node 2"},
      {"head\n0 1 2\n0.5 1 2\n0.5 1 2\n", "node 3 at x = 5.00000E-01"},
      {"head\n0.5 1 2\n0 1 2\n1 1 2\n", "node 2 at x = 0.00000E+00"}};
  for (const Case& c : cases) {
    const std::string path =
        c.content ? Write(c.content) : (dir.path() / "absent" / "fTABL.rsl").string();
    try {
      ReadInitialTable(s, path);
      ADD_FAILURE() << "no error for " << (c.content ? c.content : "no file");
    } catch (const Error& e) {
      const std::string what = e.what();
      // Plain texts must match exactly: the message, ": ", the path and the optional where suffix.
      // Node order texts need only start with the path and contain the expected fragment.
      if (what.find("node") == std::string::npos) {
        EXPECT_EQ(what, std::string(c.text) + ": " + path + c.where);  // the text, then the file
      } else {
        EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;  // names the file
        EXPECT_NE(what.find(c.text), std::string::npos) << what;
      }
    }
  }
}

}  // namespace
}  // namespace bl
