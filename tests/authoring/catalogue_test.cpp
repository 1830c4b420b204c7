/*
 * Tests the model catalogue: ModelsList.txt in the project directory, model-name checks, deleting
 * a model, and selecting one. Selecting reads Dimens.ish, Special.dpr and the parameter files into
 * a returned selection and leaves the current model unchanged. Each test gets a fresh fixture with
 * its own temporary project, a CurrentModel pointed at it, and a RecordingHost. The host logs each
 * message, error and question as a "kind: text" line, and its queued confirm_answers answer the
 * questions. The four dimension field texts passed to SelectModel fill in any dimensions that
 * Dimens.ish does not give.
 */
#include "authoring/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace bl {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RecordingHost;
using test::TempDir;
using test::WriteFile;
using Lines = std::vector<std::string>;

class CatalogueTest : public ::testing::Test {
 protected:
  // Every catalogue call below finds ModelsList.txt and the model directories through ProjectDir,
  // so they all stay inside the temporary project.
  void SetUp() override { m.ProjectDir = project.path(); }
  // Writes and reads raw text, so the tests compare exact bytes, including every CRLF.
  void WriteList(const std::string& text) { WriteFile(project.path() / "ModelsList.txt", text); }
  std::string List() { return ReadFile(project.path() / "ModelsList.txt"); }

  TempDir project;
  CurrentModel m;
  RecordingHost host;
};

TEST_F(CatalogueTest, ListSkipsBlankLinesAndKeepsNamesWhole) {
  // Mixed CRLF and LF endings and a last line with no ending are all accepted. Only empty lines
  // are dropped; spaces around a name stay part of it, and a clean read logs nothing.
  WriteList("Bratu\r\n\r\n  Gelfand \r\n\nTroesch");
  EXPECT_EQ(LoadModelsList(project.path(), host), (Lines{"Bratu", "  Gelfand ", "Troesch"}));
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CatalogueTest, MissingListIsReported) {
  // With no list file the result is an empty optional, and the error names the full path.
  EXPECT_FALSE(LoadModelsList(project.path(), host));
  EXPECT_EQ(host.log,
            Lines{"error: File not found: " + (project.path() / "ModelsList.txt").string()});
}

TEST_F(CatalogueTest, AppendDropsBlankLinesAndMovesTheNameToTheEnd) {
  struct Case {
    const char* before;
    const char* name;
    const char* after;
  };
  // Blank lines are removed, every line equal to the name is removed, and then the name is added
  // last, with CRLF after each line. In the second case both B lines go and one B is appended,
  // giving A, C, B.
  const Case cases[] = {
      {"A\r\n\r\nB\r\n", "C", "A\r\nB\r\nC\r\n"},
      {"A\r\nB\r\nC\r\nB\r\n", "B", "A\r\nC\r\nB\r\n"},
      {"A\r\n", "a", "A\r\na\r\n"},  // names compare exactly
  };
  for (const Case& c : cases) {
    WriteList(c.before);
    AppendModelToList(project.path(), c.name);
    EXPECT_EQ(List(), c.after) << c.before;
  }
  // With no list file, appending creates it, holding only the name.
  fs::remove(project.path() / "ModelsList.txt");
  AppendModelToList(project.path(), "First");
  EXPECT_EQ(List(), "First\r\n");
}

TEST_F(CatalogueTest, NamingProtocol) {
  // An empty name is refused with a prompt, and that is the only log line.
  EXPECT_FALSE(ConfirmModelName(m, "", host));
  EXPECT_EQ(host.log, Lines{"message: Set a  Model Name, press  \"ENTER\"  and try once again"});

  fs::create_directory(project.path() / "Bratu");
  m.ModelDir = "previous";
  host.log.clear();
  // A directory of that name already existing does not stop confirmation; it only adds a second
  // message. Confirming sets ModelName but leaves ModelDir as it was.
  EXPECT_TRUE(ConfirmModelName(m, "Bratu", host));
  EXPECT_EQ(host.log, (Lines{"message: ModelName = Bratu",
                             "message: Directory  \"Bratu\"  already exists."}));
  EXPECT_EQ(m.ModelName, "Bratu");
  EXPECT_EQ(m.ModelDir, "previous");

  host.log.clear();
  // With no directory of that name, only the name message is logged, and the spaces are kept in
  // ModelName.
  EXPECT_TRUE(ConfirmModelName(m, " New model ", host));
  EXPECT_EQ(host.log, Lines{"message: ModelName =  New model "});
  EXPECT_EQ(m.ModelName, " New model ");
}

TEST_F(CatalogueTest, NamesThatAreNotOneDirectoryAreRefusedEverywhere) {
  fs::create_directory(project.path() / "Keep");
  WriteFile(project.path() / "Keep" / "Special.dpr", "x");
  WriteList("Keep\r\nOther\r\n..\r\n");
  // Each name is empty, a dot name, or holds a path separator. All three operations refuse it:
  // ModelName stays "Keep", SelectModel gives nothing, and DeleteModel never asks its question.
  // After the loop the Keep directory and the list, even its ".." line, are untouched.
  for (const std::string name : {"", ".", "..", "a/b", "../Keep", "a\\b", "/tmp"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsPlainModelName(name));
    CurrentModel t;
    t.ProjectDir = project.path();
    t.ModelName = "Keep";
    RecordingHost h;
    EXPECT_FALSE(ConfirmModelName(t, name, h));
    EXPECT_EQ(t.ModelName, "Keep");

    EXPECT_FALSE(SelectModel(t, name, {"3", "3", "100", "1000"}, h));

    t.ModelName = name;
    EXPECT_FALSE(DeleteModel(t, h));
    // rfind with position 0 tests whether the line starts with the prefix; npos means it does not.
    for (const std::string& line : h.log) EXPECT_EQ(line.rfind("confirm:", 0), std::string::npos);
  }
  EXPECT_TRUE(fs::exists(project.path() / "Keep" / "Special.dpr"));
  EXPECT_EQ(List(), "Keep\r\nOther\r\n..\r\n");
  // Inner spaces, dots inside a name, three dots and non-ASCII letters all count as one plain
  // directory name.
  for (const std::string name : {"Bratu", " a b ", "x.y", "...", "Модель"})
    EXPECT_TRUE(IsPlainModelName(name)) << name;
}

TEST_F(CatalogueTest, DeleteRefusesTheLastModelAndAsksOtherwise) {
  // Blank lines do not count as models, so "Only" is the last listed model. Deleting it is refused
  // before any question is asked.
  WriteList("\r\nOnly\r\n\r\n");
  m.ModelName = "Only";
  EXPECT_FALSE(DeleteModel(m, host));
  EXPECT_EQ(host.log, Lines{"message: The last model cannot be deleted from the list!"});

  // No model listed at all: the question is asked.
  WriteList("\r\n");
  host.log.clear();
  // The queued answer false declines, so DeleteModel returns nothing, and the question is the only
  // log line.
  host.confirm_answers = {false};
  EXPECT_FALSE(DeleteModel(m, host));
  EXPECT_EQ(host.log, Lines{"confirm: Do you want to delete the model  \"Only\"?"});

  // An empty name does nothing at all.
  m.ModelName = "";
  host.log.clear();
  EXPECT_FALSE(DeleteModel(m, host));
  EXPECT_TRUE(host.log.empty());
}

// The deletion has to get past a read-only file and a directory without write permission. A
// directory symlink must be removed without following it, and a hard link must lose only its name
// inside the model directory.
TEST_F(CatalogueTest, DeleteRemovesTheTreeAndEveryCatalogueLine) {
  const fs::path dir = project.path() / "Gone";
  fs::create_directories(dir / "sub" / "deeper");
  WriteFile(dir / "Special.dpr", "x");
  WriteFile(dir / "sub" / "locked.ish", "y");
  WriteFile(dir / "sub" / "deeper" / "z.rsl", "z");
  fs::permissions(dir / "sub" / "locked.ish", fs::perms::owner_read);
  fs::permissions(dir / "sub" / "deeper", fs::perms::owner_read | fs::perms::owner_exec);
  // A link inside the model directory to a directory outside it.
  fs::create_directory(project.path() / "Outside");
  WriteFile(project.path() / "Outside" / "precious.txt", "p");
  fs::create_directory_symlink(project.path() / "Outside", dir / "link");
  // A read-only file outside, hard-linked into the model directory: it loses
  // one name and nothing else.
  WriteFile(project.path() / "Outside" / "shared.ish", "s");
  fs::permissions(project.path() / "Outside" / "shared.ish", fs::perms::owner_read,
                  fs::perm_options::replace);
  fs::create_hard_link(project.path() / "Outside" / "shared.ish", dir / "sub" / "shared.ish");

  // "Gone" is listed twice, and every matching line is removed. The file keeps its blank line,
  // while the returned list drops blanks and so holds only "Stays".
  WriteList("Gone\r\n\r\nStays\r\nGone\r\n");
  m.ModelName = "Gone";
  host.confirm_answers = {true};
  const auto list = DeleteModel(m, host);
  ASSERT_TRUE(list);
  EXPECT_EQ(host.log, (Lines{"confirm: Do you want to delete the model  \"Gone\"?",
                             "message: Directory  \"Gone\"  is deleted"}));
  // symlink_status is used so that even a leftover link named like the directory counts as still
  // existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir)));
  EXPECT_EQ(ReadFile(project.path() / "Outside" / "precious.txt"), "p");
  EXPECT_EQ(fs::status(project.path() / "Outside" / "shared.ish").permissions(),
            fs::perms::owner_read);
  EXPECT_EQ(fs::hard_link_count(project.path() / "Outside" / "shared.ish"), 1u);
  EXPECT_EQ(List(), "\r\nStays\r\n");
  // The rewritten list is also left in ModelsList_temp.txt, with the same bytes.
  EXPECT_EQ(ReadFile(project.path() / "ModelsList_temp.txt"), "\r\nStays\r\n");
  EXPECT_EQ(*list, Lines{"Stays"});
  EXPECT_EQ(m.ModelName, "Gone");  // still names the deleted model
}

TEST_F(CatalogueTest, DeleteOfAnUnlistedNameWithoutDirectoryKeepsTheCatalogue) {
  WriteList("A\r\nB\r\n");
  m.ModelName = "Typed";
  // The question is asked and the deletion succeeds, but the list file keeps its exact bytes.
  ASSERT_TRUE(DeleteModel(m, host));
  EXPECT_EQ(host.log, Lines{"confirm: Do you want to delete the model  \"Typed\"?"});
  EXPECT_EQ(List(), "A\r\nB\r\n");
}

TEST_F(CatalogueTest, DeleteDirTreeRemovesALinkNotItsTarget) {
  fs::create_directory(project.path() / "Target");
  WriteFile(project.path() / "Target" / "f", "f");
  fs::create_directory_symlink(project.path() / "Target", project.path() / "Link");
  // On a symlink, DeleteDirTree removes the link and returns true, and the target's file remains.
  // A missing path and a plain file both return false. None of these cases logs anything.
  EXPECT_TRUE(DeleteDirTree(project.path() / "Link", host));
  EXPECT_TRUE(fs::exists(project.path() / "Target" / "f"));
  EXPECT_FALSE(DeleteDirTree(project.path() / "Nothing", host));
  WriteFile(project.path() / "plain", "x");
  EXPECT_FALSE(DeleteDirTree(project.path() / "plain", host));  // not a directory
  EXPECT_TRUE(fs::exists(project.path() / "plain"));
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CatalogueTest, SelectReadsTheModel) {
  const fs::path dir = project.path() / "M";
  fs::create_directory(dir);
  WriteFile(dir / "Dimens.ish", "2\r\n2\r\n40\r\n300\r\n");
  WriteFile(dir / "Special.dpr", "library Special;\r\nvar\r\n  Mu, Nu\r\n");
  WriteFile(dir / "Meth_Param.ish", "12\r\n");
  m.ParamNames = {"", "old"};
  // Dimens.ish supplies all four dimensions, so the "x" field texts are never converted.
  const auto sel = SelectModel(m, "M", {"x", "x", "x", "x"}, host);
  ASSERT_TRUE(sel);
  EXPECT_TRUE(host.log.empty()) << host.log.front();
  EXPECT_EQ(sel->model.ModelName, "M");
  EXPECT_EQ(sel->model.ModelDir, dir.string());
  EXPECT_EQ(sel->model.ProjectDir, project.path());
  EXPECT_EQ((std::vector<int>{sel->model.dims.NDIM, sel->model.dims.NPAR, sel->model.dims.NMAX,
                              sel->model.dims.NBIF}),
            (std::vector<int>{2, 2, 40, 300}));
  EXPECT_TRUE(sel->dimensions_read && sel->source_present);
  EXPECT_EQ(sel->source, (Lines{"library Special;", "var", "  Mu, Nu"}));
  // The names come from the line after "var" in Special.dpr and replace the old list; index 0
  // stays empty.
  EXPECT_EQ(sel->model.ParamNames, (Lines{"", "Mu", "Nu"}));
  // Cell takes the column first and then the row. Row 0 of the model grid holds the names, so
  // column 0, row 2 holds the second parameter's name.
  EXPECT_EQ(sel->params.model.Cell(0, 2), "Nu");
  EXPECT_EQ(sel->params.problem.rows(), 5);
  // Integers are right-aligned to 11 characters: nine spaces and then "12".
  EXPECT_EQ(sel->params.method.Cell(1, 1), "         12");
  EXPECT_EQ(sel->sources.method, "Meth_Param.ish");
  // sources holds the file each set was read from, or the default set's name when the file is
  // absent.
  EXPECT_EQ(sel->sources.graph, "Grap_Param_Dflt");
  EXPECT_EQ(m.ModelName, "");  // the current model itself is not changed
}

TEST_F(CatalogueTest, SelectWithoutSourceOrDimensions) {
  const fs::path dir = project.path() / "NoSource";
  fs::create_directory(dir);
  WriteFile(dir / "Dimens.ish", "2\r\n1\r\n40\r\n300\r\n");
  // A missing Special.dpr is only a message. The selection still succeeds, with the directory and
  // the dimensions from Dimens.ish.
  auto sel = SelectModel(m, "NoSource", {"3", "3", "100", "1000"}, host);
  EXPECT_EQ(host.log,
            Lines{"message: File  \"" + (dir / "Special.dpr").string() + "\"  does not exist"});
  ASSERT_TRUE(sel);
  EXPECT_FALSE(sel->source_present);
  EXPECT_EQ(sel->model.ModelName, "NoSource");
  EXPECT_EQ(sel->model.ModelDir, dir.string());
  EXPECT_EQ(sel->model.dims.NDIM, 2);

  // Without Dimens.ish the dimension fields' texts stand in.
  fs::remove(dir / "Dimens.ish");
  host.log.clear();
  // The field " 2" converts to 2, so a leading space is accepted.
  sel = SelectModel(m, "NoSource", {"4", " 2", "50", "60"}, host);
  ASSERT_TRUE(sel);
  EXPECT_EQ(host.log.front(),
            "message: File  \"" + (dir / "Dimens.ish").string() + "\"  does not exist");
  EXPECT_FALSE(sel->dimensions_read);
  EXPECT_EQ(sel->model.dims.NDIM, 4);
  EXPECT_EQ(sel->model.dims.NPAR, 2);
}

// Files that do not read do not make a model impossible to select: a bad
// value in Dimens.ish keeps the values before it (the fields stand in for
// the rest); a parameter file keeps the values read before its bad token
// and the defaults after it, and the other sets are read as usual. Each
// error names the file and the line. A model without parameters of its own
// has a model grid of the header row only.
TEST_F(CatalogueTest, SelectionCompletesPastFilesThatDoNotRead) {
  const fs::path dir = project.path() / "M";
  fs::create_directory(dir);
  WriteFile(dir / "Special.dpr", "library Special;\r\nvar\r\n  K\r\n");
  WriteFile(dir / "Dimens.ish", "2\r\n0\r\n4O\r\n300\r\n");
  WriteFile(dir / "Meth_Param.ish", "20\r\n0.5\r\n0.1\r\n1\r\ntwelve\r\n");
  WriteFile(dir / "Grap_Param.ish", "-1\r\n");
  const auto sel = SelectModel(m, "M", {"3", "3", "100", "1000"}, host);
  ASSERT_TRUE(sel);
  const std::string path = dir.string();
  EXPECT_EQ(host.log,
            (Lines{"error: Invalid numeric input: " + path + "/Dimens.ish (line 3, NMAX: '4O')",
                   "error: Invalid numeric input: " + path +
                       "/Meth_Param.ish (line 5, IIND: 'twelve')"}));
  EXPECT_EQ(TextsOf(sel->model.dims), (DimensionTexts{"2", "0", "100", "1000"}));
  EXPECT_TRUE(sel->dimensions_read);
  const StringGrid& meth = sel->params.method;
  EXPECT_EQ(meth.Cell(1, 1), "         20");
  EXPECT_EQ(meth.Cell(1, 4), "1.00000E+00");
  EXPECT_EQ(meth.Cell(1, 5), "         12");  // the default from the bad token on
  EXPECT_EQ(meth.Cell(1, 23), "        800");
  EXPECT_EQ(sel->sources.method, "Meth_Param.ish");
  EXPECT_EQ(sel->params.model.rows(), 1);  // NPAR = 0: the header row only
  EXPECT_EQ(sel->sources.model, "Modl_Param_Dflt");
  EXPECT_EQ(sel->params.problem.rows(), 5);
  EXPECT_EQ(sel->params.graph.line[1], "-1.00000E+00");
  EXPECT_EQ(sel->params.graph.line[2], "0.00000E+00");  // a short file reads 0
  EXPECT_EQ(sel->sources.graph, "Grap_Param.ish");
}

TEST_F(CatalogueTest, FailedSelectionLeavesThePreviousModel) {
  struct Case {
    const char* what;
    const char* dimens;      // nullptr: no file
    const char* meth_param;  // nullptr: no file
    const char* error;       // the start of the error shown
  };
  // Two cases hold a dimension outside its range. In the third there is no Dimens.ish, so the NDIM
  // field text "x" has to be converted and fails. Every case must return no selection, with the
  // error as the last log line.
  const Case cases[] = {
      {"negative NDIM", "-2\r\n1\r\n10\r\n10\r\n", nullptr,
       "NDIM = -2 is outside its allowed range 1..30000 in "},
      {"NMAX 1e9", "2\r\n1\r\n1000000000\r\n10\r\n", nullptr,
       "NMAX = 1000000000 is outside its allowed range 1..100000000 in "},
      {"no dimensions", nullptr, nullptr, "'x' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir proj;
    const fs::path dir = proj.path() / "M";
    fs::create_directory(dir);
    WriteFile(dir / "Special.dpr", "library Special;\r\nvar\r\n  K\r\n");
    if (c.dimens) WriteFile(dir / "Dimens.ish", c.dimens);
    if (c.meth_param) WriteFile(dir / "Meth_Param.ish", c.meth_param);
    CurrentModel t;
    t.ProjectDir = proj.path();
    t.ModelName = "Previous";
    RecordingHost h;
    EXPECT_FALSE(SelectModel(t, "M", {"x", "3", "100", "1000"}, h));
    ASSERT_FALSE(h.log.empty());
    // A position of 0 from rfind(prefix, 0) means the last line starts with "error: " followed by
    // the expected text.
    EXPECT_EQ(h.log.back().rfind("error: " + std::string(c.error), 0), 0u) << h.log.back();
  }
}

}  // namespace
}  // namespace bl
