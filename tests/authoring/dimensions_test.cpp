#include "authoring/dimensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/source_editor.h"
#include "authoring/template.h"
#include "common/error.h"
#include "support/test_support.h"

namespace bl {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RecordingHost;
using test::TempDir;
using test::WriteFile;
using Lines = std::vector<std::string>;

TEST(LoadDimensions, ReadsOneValuePerLineAndRewritesTheFields) {
  struct Case {
    const char* text;
    int ndim, npar, nmax, nbif;
    const char* ed_NDIM;
  };
  const Case cases[] = {
      {"3\r\n5\r\n200\r\n1000\r\n", 3, 5, 200, 1000, "3"},
      {"3  word\r\n5\n200 \t x\r\n1000", 3, 5, 200, 1000, "3"},
      {"\r\n  007\r\n5\r\n200\r\n1000\r\n", 7, 5, 200, 1000, "7"},
      {"4\r\n2\r\n", 4, 2, 0, 0, "4"},  // values missing at the end read as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    WriteFile(dir.path() / "Dimens.ish", c.text);
    Session s;
    RecordingHost host;
    LoadDimensions(s, dir.path() / "Dimens.ish", host);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(s.NDIM, c.ndim);
    EXPECT_EQ(s.NPAR, c.npar);
    EXPECT_EQ(s.NMAX, c.nmax);
    EXPECT_EQ(s.NBIF, c.nbif);
    EXPECT_EQ(s.ed_NDIM, c.ed_NDIM);
    EXPECT_EQ(s.ed_NBIF, std::to_string(c.nbif));
  }
}

TEST(LoadDimensions, MissingFileOnlyReports) {
  TempDir dir;
  Session s;
  s.NDIM = 9;
  RecordingHost host;
  const fs::path path = dir.path() / "Dimens.ish";
  LoadDimensions(s, path, host);
  EXPECT_EQ(host.log, Lines{"message: File  \"" + path.string() + "\"  does not exist"});
  EXPECT_EQ(s.NDIM, 9);
  EXPECT_EQ(s.ed_NDIM, "3");
}

TEST(LoadDimensions, InvalidValueStopsWithEarlierValuesKept) {
  TempDir dir;
  WriteFile(dir.path() / "Dimens.ish", "6\r\nfive\r\n200\r\n1000\r\n");
  Session s;
  s.NPAR = 8;
  RecordingHost host;
  try {
    LoadDimensions(s, dir.path() / "Dimens.ish", host);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Invalid numeric input");
  }
  EXPECT_EQ(s.NDIM, 6);
  EXPECT_EQ(s.ed_NDIM, "6");
  EXPECT_EQ(s.NPAR, 8);
  EXPECT_EQ(s.ed_NPAR, "3");
}

TEST(WriteDimensions, WritesTheTextsAsTheyStand) {
  TempDir dir;
  WriteFile(dir.path() / "Dimens.ish", "old content that is longer than the new one\r\n");
  WriteDimensions(dir.path() / "Dimens.ish", {"3", " 12", "abc", "1000"});
  EXPECT_EQ(ReadFile(dir.path() / "Dimens.ish"), "3\r\n 12\r\nabc\r\n1000\r\n");
  EXPECT_THROW(WriteDimensions(dir.path() / "no" / "Dimens.ish", {"1", "1", "1", "1"}), Error);
}

TEST(SplitString, CutsAtEveryComma) {
  const std::pair<std::string, Lines> cases[] = {
      {"  SP1, SP2, ", {"  SP1", " SP2", " "}}, {"SP1", {"SP1"}},     {"", {""}},
      {",a,,b,", {"", "a", "", "b", ""}},       {"a;b c", {"a;b c"}},
  };
  for (const auto& [line, parts] : cases) EXPECT_EQ(SplitString(line), parts) << line;
}

// A source whose variable block is the template's for npar default names.
Lines TemplateSource(int npar) {
  std::vector<std::string> names(npar + 1);
  for (int i = 1; i <= npar; ++i) names[i] = "SP" + std::to_string(i);
  return GenerateTemplate(3, npar, names);
}

TEST(ParNamSave, ReadsTenNamesToALineAfterVar) {
  for (int npar : {1, 3, 10, 20, 23}) {
    SCOPED_TRACE(npar);
    Session s;
    s.NPAR = npar;
    s.Memo_Equa = TemplateSource(npar);
    Par_Nam_Save(s);
    ASSERT_EQ(static_cast<int>(s.ParamNames.size()), npar + 1);
    for (int i = 1; i <= npar; ++i) EXPECT_EQ(s.ParamNames[i], "SP" + std::to_string(i));
  }
}

TEST(ParNamSave, RenamedNameInTheSourceIsReadBack) {
  Session s;
  s.NPAR = 3;
  s.Memo_Equa = TemplateSource(3);
  for (std::string& l : s.Memo_Equa)
    if (l == "  SP1, SP2, SP3") l = "  SP1,\tGamma  , SP3";
  Par_Nam_Save(s);
  EXPECT_EQ(s.ParamNames, (Lines{"", "SP1", "Gamma", "SP3"}));
}

TEST(ParNamSave, MissingPartsKeepTheirNames) {
  struct Case {
    const char* what;
    Lines text;
    int npar;
    Lines before, after;
  };
  const Case cases[] = {
      {"no var line", {"library Special;", "  var", "  A, B"}, 2, {"", "x", "y"}, {"", "x", "y"}},
      {"short line", {"var", "  A, B"}, 4, {"", "p", "q", "r"}, {"", "A", "B", "r", ""}},
      {"empty line", {"var", ""}, 2, {"", "p", "q"}, {"", "", "q"}},
      {"text ends after var", {"x", "var"}, 2, {"", "p", "q"}, {"", "p", "q"}},
      {"second line missing",
       {"var", "  A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, "},
       12,
       {"", "p"},
       {"", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "", ""}},
      {"more parts than names", {"var", "  A, B, C, D"}, 2, {}, {"", "A", "B"}},
      {"first var line counts", {"var", "  A", "var", "  B"}, 1, {}, {"", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.NPAR = c.npar;
    s.ParamNames = c.before;
    s.Memo_Equa = c.text;
    Par_Nam_Save(s);
    EXPECT_EQ(s.ParamNames, c.after);
  }
}

TEST(SaveSource, WritesTheProjectCopyAndReadsTheNames) {
  TempDir dir;
  Session s;
  s.ProjectDir = dir.path();
  s.NPAR = 2;
  s.Memo_Equa = {"var", "  Mu, Nu", "  : Double;"};
  RecordingHost host;
  ASSERT_TRUE(SaveSource(s, host));
  EXPECT_EQ(ReadFile(dir.path() / "Special.dpr"), "var\r\n  Mu, Nu\r\n  : Double;\r\n");
  EXPECT_EQ(
      host.log,
      (Lines{"message: 0_1) File  \"Special.dpr\"  is saved in directory of the project",
             "message: Par_Nam_Save", "message: 0_2) Parameters names are preserved in array"}));
  EXPECT_EQ(s.ParamNames, (Lines{"", "Mu", "Nu"}));
  EXPECT_TRUE(s.Buttons.Cmpl);

  Session bad;
  bad.ProjectDir = dir.path() / "missing";
  bad.NPAR = 1;
  bad.Memo_Equa = {"var", "  Mu"};
  RecordingHost bad_host;
  EXPECT_FALSE(SaveSource(bad, bad_host));
  ASSERT_EQ(bad_host.log.size(), 1u);
  EXPECT_EQ(bad_host.log[0].rfind("error: ", 0), 0u);
  EXPECT_TRUE(bad.ParamNames.empty());
  EXPECT_FALSE(bad.Buttons.Cmpl);
}

TEST(ReadSource, ReadsSpecialDprAndDimensionsFromTheChosenFolders) {
  TempDir dir;
  fs::create_directory(dir.path() / "m");
  WriteFile(dir.path() / "m" / "Special.dpr", "library Special;\r\nbegin\r\nend.\r\n");
  WriteFile(dir.path() / "m" / "Other.dpr", "library Other;\r\n");
  WriteFile(dir.path() / "m" / "Dimens.ish", "2\r\n4\r\n60\r\n500\r\n");
  Session s;
  s.ProjectDir = dir.path();
  s.cb_Equa_Text = "m";
  RecordingHost host;
  ReadSource(
      s, host, [&] { return std::optional<fs::path>(dir.path() / "m" / "Other.dpr"); },
      [&] { return std::optional<fs::path>(dir.path() / "m" / "Dimens_old.ish"); });
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(s.Memo_Equa, (Lines{"library Special;", "begin", "end."}));
  EXPECT_EQ(s.NPAR, 4);
  EXPECT_EQ(s.ed_NMAX, "60");
  EXPECT_TRUE(s.Buttons.Save);
  EXPECT_TRUE(s.Buttons.Del);
}

TEST(ReadSource, StopsEarlyOrGoesOnAsTheChoicesSay) {
  TempDir dir;
  WriteFile(dir.path() / "Dimens.ish", "5\r\n1\r\n10\r\n10\r\n");
  Session s;
  s.ProjectDir = dir.path();
  s.Memo_Equa = {"kept"};
  s.Buttons.Del = false;
  int dimension_dialogs = 0;
  const FileChooser cancelled = [] { return std::optional<fs::path>(); };
  const FileChooser dims = [&] {
    ++dimension_dialogs;
    return std::optional<fs::path>(dir.path() / "x.ish");
  };

  // No model name in the list: refused before any dialog.
  RecordingHost host;
  ReadSource(s, host, cancelled, dims);
  EXPECT_EQ(host.log, Lines{"message: Set a  Model Name,  press \"ENTER\" and try once again"});
  EXPECT_EQ(dimension_dialogs, 0);

  // A chosen folder without Special.dpr ends Read silently.
  s.cb_Equa_Text = "name";
  host.log.clear();
  ReadSource(
      s, host, [&] { return std::optional<fs::path>(dir.path() / "x" / "a.dpr"); }, dims);
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(dimension_dialogs, 0);
  EXPECT_FALSE(s.Buttons.Save);

  // A cancelled source dialog goes on to the dimensions.
  ReadSource(s, host, cancelled, dims);
  EXPECT_EQ(dimension_dialogs, 1);
  EXPECT_EQ(s.NDIM, 5);
  EXPECT_EQ(s.Memo_Equa, Lines{"kept"});
  EXPECT_TRUE(s.Buttons.Save);
  EXPECT_TRUE(s.Buttons.Del);
}

TEST(SourceEncoding, Windows1251SourceIsSavedBackInWindows1251) {
  TempDir dir;
  const std::string cp1251 = "// \xCC\xEE\xE4\xE5\xEB\xFC\r\nvar\r\n  A\r\n";  // "Модель"
  fs::create_directory(dir.path() / "m");
  WriteFile(dir.path() / "m" / "Special.dpr", cp1251);
  Session s;
  s.ProjectDir = dir.path();
  s.cb_Equa_Text = "m";
  s.NPAR = 1;
  RecordingHost host;
  ReadSource(
      s, host, [&] { return std::optional<fs::path>(dir.path() / "m" / "Special.dpr"); },
      [] { return std::optional<fs::path>(); });
  EXPECT_EQ(s.Memo_Equa.front(), "// \u041C\u043E\u0434\u0435\u043B\u044C");
  ASSERT_TRUE(SaveSource(s, host));
  EXPECT_EQ(ReadFile(dir.path() / "Special.dpr"), cp1251);
}

TEST(EditorCommands, ClearAllClearAndCaret) {
  Session s;
  s.Memo_Equa = {"a"};
  s.cb_Equa_Text = "m";
  s.ModelName = "m";
  s.ed_NDIM = "4";
  s.StartPanels = {"0", "1", "2", "3", "4", "5", "date", "time"};
  ClearEditor(s);
  EXPECT_TRUE(s.Memo_Equa.empty());
  EXPECT_EQ(s.cb_Equa_Text, "m");
  s.Memo_Equa = {"a"};
  AllClear(s);
  EXPECT_TRUE(s.Memo_Equa.empty());
  EXPECT_EQ(s.cb_Equa_Text, "");
  EXPECT_EQ(s.StartPanels, (StatusPanels{"", "", "", "", "", "", "date", "time"}));
  EXPECT_EQ(s.ModelName, "m");
  EXPECT_EQ(s.ed_NDIM, "4");

  EXPECT_EQ(CaretText(0, 0), "1 : 1");
  EXPECT_EQ(CaretText(1, 2), "2 : 3");  // before the third character of the second line
}

}  // namespace
}  // namespace bl
