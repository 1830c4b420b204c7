/*
 * Checks ResultTables, which writes the four result tables of a run as CR LF text files in a model
 * directory, named by kResultTableNames. Open writes each table's header, and each Write call then
 * appends one record built from RunState. The tests read the files back both while the tables are
 * open and after Close. Body reads a table, checks every line end and drops the header, so a test
 * compares only the records. The last tests cover the error texts for a missing directory, writing
 * after Close, a full disk and a FIFO, and links that stand in a table's place.
 */
#include "results/result_tables.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error.h"
#include "results/table_files.h"
#include "state/run_state.h"
#include "state/run_views.h"
#include "support/test_support.h"

namespace bl {
namespace {

using test::ReadFile;
using test::TempDir;

// Header lines of tables 0 to 2. The multiplicity table has 8, which its tests pass explicitly.
const int kHeaderLines = 5;

// Splits only at CR LF, so a bare LF stays inside its line. Text that ends in CR LF gives no empty
// last entry: "a\r\nb\r\n" gives {"a", "b"}.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));  // unterminated last line
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Lines of a table after its header; fails when a line end is not CR LF.
std::vector<std::string> Body(const std::filesystem::path& file, int header = kHeaderLines) {
  const std::string text = ReadFile(file);
  // Every LF must come right after a CR, and the file must end with CR LF.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
    }
  }
  EXPECT_TRUE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n");
  std::vector<std::string> lines = SplitCrLf(text);
  EXPECT_GE(lines.size(), static_cast<std::size_t>(header));
  return std::vector<std::string>(lines.begin() + header, lines.end());
}

class ResultTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { AllocateRunArrays(s, 2, 0, 20, 10); }
  // Index 0 is the solution table, 1 the given value table, 2 the switch point table and 3 the
  // multiplicity table, as the titles and writers below show.
  std::filesystem::path File(int t) const { return dir.path() / kResultTableNames[t]; }
  RunState s;
  TempDir dir;
  ResultTables tables;
};

std::string LocalDate() {
  const std::time_t now = std::time(nullptr);
  char buf[128];
  // %x is the locale's date form, the same field the header's first line begins with.
  return std::string(buf, std::strftime(buf, sizeof buf, "%x", std::localtime(&now)));
}

TEST_F(ResultTablesTest, OpenWritesTheHeaderOfEveryTable) {
  tables.Open("Bratu", dir.str());
  EXPECT_TRUE(tables.is_open());
  tables.Close();
  EXPECT_FALSE(tables.is_open());
  const char* titles[4] = {
      "  Solution dependency from parameter Q", "  Solution under given value of parameter Q",
      "  Solution in switchpoint on parameter Q", "  Presentation to multiplicity of solutions"};
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(kResultTableNames[t]);
    const std::vector<std::string> lines = Body(File(t), 0);
    // Five lines for each header, with three more (blank, column heading, rule) for the
    // multiplicity table.
    ASSERT_EQ(lines.size(), t == 3 ? 8u : 5u);
    // " --- date --- time --- "
    const std::string date_prefix = " --- " + LocalDate() + " --- ";
    EXPECT_EQ(lines[0].substr(0, date_prefix.size()), date_prefix);
    // Something, the time, must lie between the date prefix and the closing " --- ".
    EXPECT_GT(lines[0].size(), date_prefix.size() + 5);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), " --- ");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], " --- Bratu --- ");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], titles[t]);
    if (t == 3) {
      EXPECT_EQ(lines[5], "");
      EXPECT_EQ(lines[6], "     i       Q           BF1          BF2");
      EXPECT_EQ(lines[7], "  +----+------------+------------+------------+");
    }
  }
}

TEST_F(ResultTablesTest, SolutionRecordMatchesTheDocumentedExample) {
  // With N5 = 3 and ITABL = 2 the record lists nodes 1 and 3 and skips node 2 (x = 0.5). D is
  // printed with two decimals. A negative V loses one digit (-5.0000E-01) to keep the 12 character
  // column.
  s.NDEL = 2, s.N5 = 3, s.ITABL = 2, s.ISTEP = 4, s.IIND = 4, s.JIND = 0, s.QMOD = 0.125;
  const double d[4] = {0, 0, 0.5, 1};
  const double v[4][3] = {{}, {0, 1, -0.5}, {0, 0.75, 0.25}, {0, 0.5, 1}};
  for (int i = 1; i <= 3; ++i) {
    s.D[i] = d[i];
    for (int j = 1; j <= 2; ++j) s.V[i][j] = v[i][j];
  }
  tables.Open("m", dir.str());
  tables.WriteSolutionRecord(s);
  tables.Close();
  const std::string expected =
      "\r\n"
      "  ISTEP = 4\r\n"
      "  IIND  = 4\r\n"
      "  JIND  = 0\r\n"
      "\r\n"
      "  QMOD  = 1.25000E-01\r\n"
      "\r\n"
      "    D(I)       V(I,1)       V(I,2)\r\n"
      " +---------+------------+------------+\r\n"
      "  0.00E+00  1.00000E+00  -5.0000E-01\r\n"
      "  1.00E+00  5.00000E-01  1.00000E+00\r\n"
      "\r\n"
      "  NDEL  = 2\r\n";
  const std::string text = ReadFile(File(0));
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  // 13 lines: blank, ISTEP, IIND, JIND, blank, QMOD, blank, heading, rule, two rows, blank, NDEL.
  EXPECT_EQ(Body(File(0)).size(), 13u);
}

TEST_F(ResultTablesTest, SolutionRowsFollowTheStride) {
  struct Case {
    int n5, itabl;
    std::vector<int> nodes;
  };
  const Case cases[] = {
      {11, 2, {1, 3, 5, 7, 9, 11}}, {12, 2, {1, 3, 5, 7, 9, 11, 12}}, {11, 3, {1, 4, 7, 10}},
      {4, 1, {1, 2, 3, 4, 4}},      {5, 0, {1, 2, 3, 4, 5, 5}},  // a stride below 1 prints every
                                                                 // node
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("N5 = " + std::to_string(c.n5) + ", ITABL = " + std::to_string(c.itabl));
    s.N5 = c.n5, s.NDEL = c.n5 - 1, s.ITABL = c.itabl;
    for (int i = 1; i <= c.n5; ++i) s.D[i] = i;  // the row's first number names its node
    tables.Open("m", dir.str());
    tables.WriteSolutionRecord(s);
    tables.Close();
    const std::vector<std::string> body = Body(File(0));
    std::vector<int> nodes;
    for (std::size_t l = 9; l + 2 < body.size(); ++l)
      nodes.push_back(static_cast<int>(std::stod(body[l].substr(2, 8)) + 0.5));
    EXPECT_EQ(nodes, c.nodes);
    EXPECT_EQ(body[body.size() - 1], "  NDEL  = " + std::to_string(c.n5 - 1));
  }
}

TEST_F(ResultTablesTest, SolutionColumnsOfOneComponentAndWideValues) {
  AllocateRunArrays(s, 1, 0, 20, 10);
  s.N5 = 3, s.NDEL = 2, s.ITABL = 2;
  // Nodes 1 and 3 are the only rows printed with a stride of 2, so only they are set.
  s.D[1] = 0, s.D[3] = 1;
  s.V[1][1] = -123.456;  // precision 5 keeps the width of a positive value
  s.V[3][1] = 1e-100;    // a three-digit exponent widens its column
  tables.Open("m", dir.str());
  tables.WriteSolutionRecord(s);
  tables.Close();
  const std::vector<std::string> body = Body(File(0));
  ASSERT_EQ(body.size(), 13u);
  EXPECT_EQ(body[7], "    D(I)       V(I,1)");
  EXPECT_EQ(body[8], " +---------+------------+");
  EXPECT_EQ(body[9], "  0.00E+00  -1.2346E+02");
  EXPECT_EQ(body[10], "  1.00E+00  1.00000E-100");
}

// Node i, component j holds i*10+j, so each printed value shows where it came from. Node 2,
// component 1 is made negative to show the narrower negative format.
void FillVp(RunState& s) {
  s.N5 = 2, s.NDEL = 1;
  s.D[1] = 0.125, s.D[2] = 1;
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) PreviousPointRow(s, i)[j] = i * 10 + j;
  PreviousPointRow(s, 2)[1] = -0.5;
}

TEST_F(ResultTablesTest, GivenValueRecordPrintsQSolvAndSelectedColumns) {
  FillVp(s);
  s.ISOLV = 2, s.QMOD = 7, s.QSolv = 0.5;
  // CurveComponent[1..3] picks the printed columns in order, and 0 picks none. Here components 2
  // and 1 give Y(I,2) then Y(I,1). The QMOD line shows QSolv (0.5), not QMOD (7), and D keeps five
  // decimals, unlike in the other records.
  s.CurveComponent[1] = 2, s.CurveComponent[2] = 0, s.CurveComponent[3] = 1;
  tables.Open("m", dir.str());
  tables.WriteGivenValueRecord(s);
  tables.Close();
  const std::vector<std::string> expected = {"",
                                             "  ISOLV = 2",
                                             "",
                                             "  QMOD  = 5.00000E-01",
                                             "",
                                             "    D(I)       Y(I,2)       Y(I,1)",
                                             " +---------+------------+------------+",
                                             "  1.25000E-01  1.20000E+01  1.10000E+01",
                                             "  1.00000E+00  2.20000E+01  -5.0000E-01",
                                             "",
                                             "  NDEL  = 1"};
  EXPECT_EQ(Body(File(1)), expected);
}

TEST_F(ResultTablesTest, SwitchPointRecordsPrintTheirOwnParameter) {
  FillVp(s);
  // The switch record prints QMODPP as its QMOD, and the closing record that follows prints the
  // current QMOD.
  s.IBIF = 1, s.QMOD = 3.25, s.QMODPP = 3.5;
  s.CurveComponent[1] = 1, s.CurveComponent[2] = 2, s.CurveComponent[3] = 0;
  tables.Open("m", dir.str());
  tables.WriteSwitchPointRecord(s);
  tables.WriteClosingSwitchPointRecord(s);
  tables.Close();
  const std::vector<std::string> record = {"",
                                           "  IBIF  = 1",
                                           "",
                                           "  QMOD  = 3.50000E+00",  // the switch point's QMODPP
                                           "",
                                           "    D(I)       Y(I,1)       Y(I,2)",
                                           " +---------+------------+------------+",
                                           "  1.25E-01  1.10000E+01  1.20000E+01",
                                           "  1.00E+00  -5.0000E-01  2.20000E+01",
                                           "",
                                           "  NDEL  = 1"};
  std::vector<std::string> expected = record;
  // The closing record: lines 1..8 with the present QMOD, no empty and NDEL line.
  std::vector<std::string> closing(record.begin(), record.begin() + 9);
  closing[3] = "  QMOD  = 3.25000E+00";
  expected.insert(expected.end(), closing.begin(), closing.end());
  EXPECT_EQ(Body(File(2)), expected);
}

TEST_F(ResultTablesTest, MultiplicityRowHasNoSignDependentWidth) {
  s.ISTEP = 3;
  s.BFX[3] = 0.25, s.BF1[3] = -1.5, s.BF2[3] = 0;
  s.BFX[4] = 9, s.BF1[4] = 9, s.BF2[4] = 9;  // the next step's point is not this row's
  tables.Open("m", dir.str());
  tables.WriteMultiplicityRow(s);
  tables.Close();
  const std::vector<std::string> body = Body(File(3), 8);
  ASSERT_EQ(body.size(), 1u);
  // The step number fills six characters. A negative value widens its field here (-1.50000E+00)
  // instead of dropping a digit as in the solution record.
  EXPECT_EQ(body[0], "     3  2.50000E-01  -1.50000E+00  0.00000E+00");
}

TEST_F(ResultTablesTest, RecordsAreOnDiskWhileTheTablesAreOpen) {
  s.N5 = 2, s.NDEL = 1, s.ITABL = 1, s.QMOD = 2;
  tables.Open("m", dir.str());
  tables.WriteSolutionRecord(s);
  // The record is read before Close, so each write has already reached the file: 9 lines up to the
  // rule, 3 rows, then the blank and NDEL lines.
  EXPECT_EQ(Body(File(0)).size(), 9u + 3u + 2u);  // rows 1, 2 and 2 again
  tables.Close();
  tables.Close();  // a second close does nothing
  // The next run starts every table afresh.
  tables.Open("m", dir.str());
  tables.Close();
  // Only the header is left, so Open truncates each table.
  EXPECT_TRUE(Body(File(0)).empty());
}

TEST_F(ResultTablesTest, FailuresThrowTheFileErrorText) {
  // A missing model directory.
  try {
    // Open fails on the first table it tries, and the text names that table's path.
    tables.Open("m", (dir.path() / "missing").string());
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Invalid filename: " + (dir.path() / "missing" / kResultTableNames[0]).string());
  }
  EXPECT_FALSE(tables.is_open());

  // Writing after the tables were closed.
  EXPECT_THROW(tables.WriteMultiplicityRow(s), Error);

  // A full disk: a write to a device that is always full.
  if (std::filesystem::exists("/dev/full")) {
    // Every write to /dev/full fails with ENOSPC. WriteFlushed turns this into "Disk full:" and
    // the name it was given. Systems without /dev/full skip this part.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(test::ErrorText([&] { WriteFlushed(full, "x", File(0).string()); }),
              "Disk full: " + File(0).string());
    std::fclose(full);
  }

  // A FIFO in a table's place is refused before anything is opened on it.
  ASSERT_EQ(mkfifo(File(2).c_str(), 0600), 0);
  EXPECT_EQ(test::ErrorText([&] { tables.Open("m", dir.str()); }),
            "Not a regular file: " + File(2).string());
  EXPECT_FALSE(tables.is_open());
}

// A table that is a symbolic or a hard link to a file elsewhere is replaced
// by a file of its own; the file elsewhere keeps its bytes.
TEST_F(ResultTablesTest, LinksInPlaceOfTablesAreReplacedNotFollowed) {
  TempDir outside;
  const std::filesystem::path target = outside.path() / "precious.txt";
  test::WriteFile(target, "keep me\n");
  // A symbolic link at table 0 and a hard link at table 3 both point at the outside file.
  std::filesystem::create_symlink(target, File(0));
  std::filesystem::create_hard_link(target, File(3));
  tables.Open("m", dir.str());
  tables.WriteSolutionRecord(s);
  tables.Close();
  EXPECT_EQ(ReadFile(target), "keep me\n");
  EXPECT_FALSE(std::filesystem::is_symlink(File(0)));
  // Both the table's and the target's link counts fall back to 1, so Open removed the hard link
  // instead of truncating through it. The target's bytes are unchanged.
  EXPECT_EQ(std::filesystem::hard_link_count(File(3)), 1u);
  EXPECT_FALSE(Body(File(0)).empty());
  EXPECT_EQ(std::filesystem::hard_link_count(target), 1u);
}

}  // namespace
}  // namespace bl
