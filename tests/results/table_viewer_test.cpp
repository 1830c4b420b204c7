/*
 * Tests ReadTableForViewer, which reads a table file into lines without their line ends and builds
 * a panel text by cutting the path by the model directory's length. The cases cover CRLF and empty
 * lines, a 600-character line, model directories that are not a prefix of the path, eight-bit text
 * turned into UTF-8, and files that cannot be opened, which throw Error with the path and the
 * system's reason.
 */
#include "results/table_viewer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/error.h"
#include "support/test_support.h"

namespace bl {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(TableViewerTest, ReadsLinesAndNamesTheFileRelativeToTheModel) {
  TempDir dir;
  const std::string model_dir = (dir.path() / "Bratu").string();
  std::filesystem::create_directory(model_dir);
  const std::string long_line(600, '7');
  WriteFile(dir.path() / "Bratu" / "fTABL_Sol.rsl", "a\r\n\r\n  b  c\r\n" + long_line + "\r\n");
  const TableView v = ReadTableForViewer(model_dir + "/fTABL_Sol.rsl", model_dir);
  EXPECT_EQ(v.lines, (std::vector<std::string>{"a", "", "  b  c", long_line}));
  EXPECT_EQ(v.panel_text, "fTABL_Sol.rsl");
}

TEST(TableViewerTest, PanelTextCutsAnyPathByTheModelDirectoryLength) {
  TempDir dir;
  WriteFile(dir.path() / "x.txt", "one\ntwo");
  const std::string path = (dir.path() / "x.txt").string();
  struct Case {
    std::string model_dir, panel;
  };
  // The cut counts characters plus one for the separator: both "/abc" and the five-byte
  // "/ab\xD0\x96" have four characters, so each removes five bytes; a directory longer than the
  // path leaves the panel text empty.
  const Case cases[] = {
      {"/abc", path.substr(5)},                           // another directory: just cut
      {"/ab\xD0\x96", path.substr(5)},                    // four characters in five bytes
      {std::string(path.size() + 3, 'm'), std::string()}  // longer than the path
  };
  for (const Case& c : cases) {
    const TableView v = ReadTableForViewer(path, c.model_dir);
    EXPECT_EQ(v.panel_text, c.panel) << c.model_dir;
    EXPECT_EQ(v.lines, (std::vector<std::string>{"one", "two"}));
  }
}

// Each byte above 0x7F becomes a two-byte UTF-8 character, so six bytes become twelve; the ASCII
// parts pass through and the CRLF is stripped.
TEST(TableViewerTest, EightBitTextIsDecoded) {
  TempDir dir;
  WriteFile(dir.path() / "t.rsl", " --- \xCC\xEE\xE4\xE5\xEB\xFC --- \r\n");
  const TableView v = ReadTableForViewer((dir.path() / "t.rsl").string(), dir.str());
  ASSERT_EQ(v.lines.size(), 1u);
  EXPECT_EQ(v.lines[0], " --- \xD0\x9C\xD0\xBE\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8C --- ");
}

TEST(TableViewerTest, UnreadableFilesNameThePathAndTheReason) {
  TempDir dir;
  struct Case {
    std::string path;
    int err;
  };
  // A missing file gives ENOENT and a directory gives EISDIR; the message ends with strerror's
  // text for that code.
  const Case cases[] = {{(dir.path() / "gone.rsl").string(), ENOENT}, {dir.str(), EISDIR}};
  for (const Case& c : cases) {
    try {
      ReadTableForViewer(c.path, dir.str());
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot open file \"" + c.path + "\". " + std::strerror(c.err));
    }
  }
}

}  // namespace
}  // namespace bl
