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
  void SetUp() override { s.ProjectDir = project.path(); }
  void WriteList(const std::string& text) { WriteFile(project.path() / "ModelsList.txt", text); }
  std::string List() { return ReadFile(project.path() / "ModelsList.txt"); }

  TempDir project;
  Session s;
  RecordingHost host;
};

TEST_F(CatalogueTest, ListSkipsBlankLinesAndKeepsNamesWhole) {
  WriteList("Bratu\r\n\r\n  Gelfand \r\n\nTroesch");
  s.cb_Equa_Text = "typed";
  ASSERT_TRUE(LoadModelsList(s, host));
  EXPECT_EQ(s.cb_Equa_Items, (Lines{"Bratu", "  Gelfand ", "Troesch"}));
  EXPECT_EQ(s.cb_Equa_Text, "typed");
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CatalogueTest, MissingListIsReportedAndLeavesTheEntries) {
  s.cb_Equa_Items = {"A"};
  EXPECT_FALSE(LoadModelsList(s, host));
  EXPECT_EQ(host.log, Lines{"error: File not found"});
  EXPECT_EQ(s.cb_Equa_Items, Lines{"A"});
}

TEST_F(CatalogueTest, AppendDropsBlankLinesAndMovesTheNameToTheEnd) {
  struct Case {
    const char* before;
    const char* name;
    const char* after;
  };
  const Case cases[] = {
      {"A\r\n\r\nB\r\n", "C", "A\r\nB\r\nC\r\n"},
      {"A\r\nB\r\nC\r\nB\r\n", "B", "A\r\nC\r\nB\r\n"},
      {"A\r\n", "a", "A\r\na\r\n"},  // names compare exactly
  };
  for (const Case& c : cases) {
    WriteList(c.before);
    s.ModelName = c.name;
    AppendModelToList(s);
    EXPECT_EQ(List(), c.after) << c.before;
  }
  fs::remove(project.path() / "ModelsList.txt");
  s.ModelName = "First";
  AppendModelToList(s);
  EXPECT_EQ(List(), "First\r\n");
}

TEST_F(CatalogueTest, NamingProtocol) {
  s.cb_Equa_Text = "";
  ConfirmModelName(s, host);
  EXPECT_EQ(host.log, Lines{"message: Set a  Model Name, press  \"ENTER\"  and try once again"});
  EXPECT_FALSE(s.Buttons.Read);

  fs::create_directory(project.path() / "Bratu");
  s.ModelDir = "previous";
  s.cb_Equa_Text = "Bratu";
  host.log.clear();
  ConfirmModelName(s, host);
  EXPECT_EQ(host.log, (Lines{"message: ModelName = Bratu",
                             "message: Directory  \"Bratu\"  already exists."}));
  EXPECT_EQ(s.ModelName, "Bratu");
  EXPECT_EQ(s.ModelDir, "previous");
  EXPECT_TRUE(s.Buttons.Read);

  s.cb_Equa_Text = " New model ";
  host.log.clear();
  ConfirmModelName(s, host);
  EXPECT_EQ(host.log, Lines{"message: ModelName =  New model "});
  EXPECT_EQ(s.ModelName, " New model ");
}

TEST_F(CatalogueTest, NamesThatAreNotOneDirectoryAreRefusedEverywhere) {
  fs::create_directory(project.path() / "Keep");
  WriteFile(project.path() / "Keep" / "Special.dpr", "x");
  WriteList("Keep\r\nOther\r\n..\r\n");
  for (const std::string name : {"", ".", "..", "a/b", "../Keep", "a\\b", "/tmp"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsPlainModelName(name));
    Session t;
    t.ProjectDir = project.path();
    t.ModelName = "Keep";
    t.cb_Equa_Text = name;
    RecordingHost h;
    ConfirmModelName(t, h);
    EXPECT_EQ(t.ModelName, "Keep");
    EXPECT_FALSE(t.Buttons.Read);

    const SelectOutcome out = SelectModel(t, name, h);
    EXPECT_TRUE(out.refused);
    EXPECT_EQ(t.ModelName, "Keep");
    EXPECT_EQ(t.ModelDir, "");

    t.ModelName = name;
    EXPECT_FALSE(DeleteModel(t, h));
    for (const std::string& line : h.log) EXPECT_EQ(line.rfind("confirm:", 0), std::string::npos);
  }
  EXPECT_TRUE(fs::exists(project.path() / "Keep" / "Special.dpr"));
  EXPECT_EQ(List(), "Keep\r\nOther\r\n..\r\n");
  for (const std::string name : {"Bratu", " a b ", "x.y", "...", "Модель"})
    EXPECT_TRUE(IsPlainModelName(name)) << name;
}

TEST_F(CatalogueTest, DeleteRefusesTheLastModelAndAsksOtherwise) {
  WriteList("\r\nOnly\r\n\r\n");
  s.ModelName = "Only";
  EXPECT_FALSE(DeleteModel(s, host));
  EXPECT_EQ(host.log, Lines{"message: The last model cannot be deleted from the list!"});

  // No model listed at all: the question is asked.
  WriteList("\r\n");
  host.log.clear();
  host.confirm_answers = {false};
  EXPECT_FALSE(DeleteModel(s, host));
  EXPECT_EQ(host.log, Lines{"confirm: Do you want to delete the model  \"Only\"?"});

  // An empty name does nothing at all.
  s.ModelName = "";
  host.log.clear();
  EXPECT_FALSE(DeleteModel(s, host));
  EXPECT_TRUE(host.log.empty());
}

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

  WriteList("Gone\r\n\r\nStays\r\nGone\r\n");
  s.ModelName = "Gone";
  host.confirm_answers = {true};
  ASSERT_TRUE(DeleteModel(s, host));
  EXPECT_EQ(host.log, (Lines{"confirm: Do you want to delete the model  \"Gone\"?",
                             "message: Directory  \"Gone\"  is deleted"}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir)));
  EXPECT_EQ(ReadFile(project.path() / "Outside" / "precious.txt"), "p");
  EXPECT_EQ(List(), "\r\nStays\r\n");
  EXPECT_EQ(ReadFile(project.path() / "ModelsList_temp.txt"), "\r\nStays\r\n");
  EXPECT_EQ(s.cb_Equa_Items, Lines{"Stays"});
  EXPECT_EQ(s.ModelName, "Gone");  // still names the deleted model
}

TEST_F(CatalogueTest, DeleteOfAnUnlistedNameWithoutDirectoryKeepsTheCatalogue) {
  WriteList("A\r\nB\r\n");
  s.ModelName = "Typed";
  ASSERT_TRUE(DeleteModel(s, host));
  EXPECT_EQ(host.log, Lines{"confirm: Do you want to delete the model  \"Typed\"?"});
  EXPECT_EQ(List(), "A\r\nB\r\n");
}

TEST_F(CatalogueTest, DeleteDirTreeRemovesALinkNotItsTarget) {
  fs::create_directory(project.path() / "Target");
  WriteFile(project.path() / "Target" / "f", "f");
  fs::create_directory_symlink(project.path() / "Target", project.path() / "Link");
  EXPECT_TRUE(DeleteDirTree(project.path() / "Link", host));
  EXPECT_TRUE(fs::exists(project.path() / "Target" / "f"));
  EXPECT_FALSE(DeleteDirTree(project.path() / "Nothing", host));
  WriteFile(project.path() / "plain", "x");
  EXPECT_FALSE(DeleteDirTree(project.path() / "plain", host));  // not a directory
  EXPECT_TRUE(fs::exists(project.path() / "plain"));
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CatalogueTest, SelectWithoutSourceOnlyEnablesRead) {
  const fs::path dir = project.path() / "NoSource";
  fs::create_directory(dir);
  WriteFile(dir / "Dimens.ish", "2\r\n1\r\n40\r\n300\r\n");
  s.EquationsCopy = {"old"};
  s.Memo_Equa = {"editor"};
  s.RunEnabled = false;
  const SelectOutcome out = SelectModel(s, "NoSource", host);
  EXPECT_EQ(host.log,
            Lines{"message: File  \"" + (dir / "Special.dpr").string() + "\"  does not exist"});
  EXPECT_TRUE(out.completed);
  EXPECT_TRUE(out.source_missing);
  EXPECT_TRUE(out.recreate_diagrams);
  EXPECT_FALSE(out.clear_results);
  EXPECT_EQ(s.ModelName, "NoSource");
  EXPECT_EQ(s.ModelDir, dir.string());
  EXPECT_EQ(s.NDIM, 2);
  EXPECT_TRUE(s.EquationsCopy.empty());
  EXPECT_EQ(s.Memo_Equa, Lines{"editor"});
  EXPECT_TRUE(s.Buttons.Read);
  EXPECT_FALSE(s.Buttons.Work);
  EXPECT_FALSE(s.Buttons.Save);
  EXPECT_FALSE(s.RunEnabled);
  EXPECT_EQ(s.StartPanels[0], "");
}

TEST_F(CatalogueTest, SelectStopsAtTheFirstError) {
  struct Case {
    const char* what;
    const char* dimens;      // nullptr: no file
    const char* meth_param;  // nullptr: no file
    bool dims_message;
    bool diagrams;
  };
  const Case cases[] = {
      {"malformed dimensions", "3\r\nthree\r\n", nullptr, false, false},
      {"malformed method parameters", "2\r\n1\r\n10\r\n10\r\n", "10\r\nbad\r\n", false, true},
      {"missing dimensions, malformed method parameters", nullptr, "bad\r\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir proj;
    const fs::path dir = proj.path() / "M";
    fs::create_directory(dir);
    WriteFile(dir / "Special.dpr", "library Special;\r\nvar\r\n  K\r\n");
    if (c.dimens) WriteFile(dir / "Dimens.ish", c.dimens);
    if (c.meth_param) WriteFile(dir / "Meth_Param.ish", c.meth_param);
    Session t;
    t.ProjectDir = proj.path();
    RecordingHost h;
    const SelectOutcome out = SelectModel(t, "M", h);
    ASSERT_FALSE(h.log.empty());
    EXPECT_EQ(h.log.back(), "error: Invalid numeric input");
    EXPECT_EQ(h.log.size(), c.dims_message ? 2u : 1u);
    EXPECT_EQ(out.error, "Invalid numeric input");
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.recreate_diagrams, c.diagrams);
    EXPECT_FALSE(out.clear_results);
    EXPECT_EQ(t.ModelName, "M");
    EXPECT_FALSE(t.Buttons.Read);
    EXPECT_FALSE(t.Buttons.Work);
    EXPECT_EQ(t.WorkPanels[2], "");
  }
}

}  // namespace
}  // namespace bl
