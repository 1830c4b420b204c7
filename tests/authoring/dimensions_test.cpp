/*
 * Tests Dimens.ish, which holds NDIM, NPAR, NMAX and NBIF one to a line, and the checks on each
 * value's range. It also covers converting and writing the dimension field texts, splitting comma
 * lists, reading parameter names from the source's var block, and the source's save and read
 * commands. LoadDimensions reports through the host and fills in from the field texts any value it
 * cannot read. ReadDimensionsFile is the strict read and throws. Thrown errors are compared
 * through test::ErrorText.
 */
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

// The dimension fields' texts that stand in for values a file does not give.
const DimensionTexts kFields = {"3", "3", "100", "1000"};

TEST(LoadDimensions, ReadsOneValuePerLine) {
  struct Case {
    const char* text;
    int ndim, npar, nmax, nbif;
  };
  // Each value is the leading integer of its line, and anything after whitespace is ignored. A
  // leading blank line is skipped and "  007" gives 7; TextsOf then gives plain decimal texts such
  // as "7".
  const Case cases[] = {
      {"3\r\n5\r\n200\r\n1000\r\n", 3, 5, 200, 1000},
      {"3  word\r\n5\n200 \t x\r\n1000", 3, 5, 200, 1000},
      {"\r\n  007\r\n5\r\n200\r\n1000\r\n", 7, 5, 200, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    WriteFile(dir.path() / "Dimens.ish", c.text);
    RecordingHost host;
    const std::optional<Dimensions> d = LoadDimensions(dir.path() / "Dimens.ish", kFields, host);
    EXPECT_TRUE(host.log.empty());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->NDIM, c.ndim);
    EXPECT_EQ(d->NPAR, c.npar);
    EXPECT_EQ(d->NMAX, c.nmax);
    EXPECT_EQ(d->NBIF, c.nbif);
    EXPECT_EQ(TextsOf(*d), (DimensionTexts{std::to_string(c.ndim), std::to_string(c.npar),
                                           std::to_string(c.nmax), std::to_string(c.nbif)}));
  }
}

TEST(LoadDimensions, MissingFileOnlyReports) {
  TempDir dir;
  RecordingHost host;
  const fs::path path = dir.path() / "Dimens.ish";
  // A missing file gives only a message and an empty result, while the strict read throws "File
  // not found".
  EXPECT_FALSE(LoadDimensions(path, kFields, host));
  EXPECT_EQ(host.log, Lines{"message: File  \"" + path.string() + "\"  does not exist"});
  EXPECT_EQ(test::ErrorText([&] { ReadDimensionsFile(path); }), "File not found: " + path.string());
}

// Every dimension is checked, naming it, its value, its range and the file,
// before anything is sized from it.
TEST(LoadDimensions, RefusesBadValuesNamingThem) {
  struct Case {
    const char* text;
    std::string error;  // without the file's path
  };
  // NDIM is allowed 1 to 30000, NPAR 0 to 1000000, and NMAX and NBIF 1 to 100000000. In the first
  // case the file ends after two lines, and NMAX reads as 0 rather than taking a field text. Range
  // errors are thrown, not logged.
  const Case cases[] = {
      {"4\r\n2\r\n", "NMAX = 0 is outside its allowed range 1..100000000"},
      {"-3\r\n2\r\n10\r\n10\r\n", "NDIM = -3 is outside its allowed range 1..30000"},
      {"40000\r\n2\r\n10\r\n10\r\n", "NDIM = 40000 is outside its allowed range 1..30000"},
      {"2\r\n-1\r\n10\r\n10\r\n", "NPAR = -1 is outside its allowed range 0..1000000"},
      {"2\r\n1\r\n1000000000\r\n10\r\n",
       "NMAX = 1000000000 is outside its allowed range 1..100000000"},
      {"2\r\n1\r\n10\r\n0\r\n", "NBIF = 0 is outside its allowed range 1..100000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    const fs::path path = dir.path() / "Dimens.ish";
    WriteFile(path, c.text);
    RecordingHost host;
    const std::string error = test::ErrorText([&] { LoadDimensions(path, kFields, host); });
    EXPECT_EQ(error, c.error + " in " + path.string());
  }
}

// A value that is not a whole number ends the reading with its error (the
// file, the line and the dimension named); the values read before it stay,
// the dimension fields stand in for the rest. Without a field to stand in
// there are no dimensions.
TEST(LoadDimensions, KeepsTheValuesReadBeforeABadOne) {
  TempDir dir;
  const fs::path path = dir.path() / "Dimens.ish";
  WriteFile(path, "6\r\nfive\r\n200\r\n1000\r\n");
  RecordingHost host;
  const std::optional<Dimensions> d = LoadDimensions(path, {"2", "0", "50", "70"}, host);
  EXPECT_EQ(host.log,
            Lines{"error: Invalid numeric input: " + path.string() + " (line 2, NPAR: 'five')"});
  ASSERT_TRUE(d);
  EXPECT_EQ(TextsOf(*d), (DimensionTexts{"6", "0", "50", "70"}));

  WriteFile(path, "x\r\n");
  host.log.clear();
  EXPECT_EQ(test::ErrorText([&] {
              LoadDimensions(path, {"2x", "0", "50", "70"}, host);
            }),
            "'2x' is not a valid integer value");
  EXPECT_EQ(host.log,
            Lines{"error: Invalid numeric input: " + path.string() + " (line 1, NDIM: 'x')"});
  // The runner's strict read refuses the file.
  EXPECT_EQ(test::ErrorText([&] { ReadDimensionsFile(path); }),
            "Invalid numeric input: " + path.string() + " (line 1, NDIM: 'x')");
}

TEST(DimensionTexts, ConvertedAndCheckedInFileOrder) {
  const Dimensions d = ConvertDimensionTexts({"2", " 4", "50", "700"});
  EXPECT_EQ((std::vector<int>{d.NDIM, d.NPAR, d.NMAX, d.NBIF}), (std::vector<int>{2, 4, 50, 700}));
  EXPECT_EQ(test::ErrorText([] {
              // The texts are converted in file order, so the bad NPAR text is reported first,
              // even though NMAX -1 would also be refused.
              ConvertDimensionTexts({"2", "3x", "-1", "1"});
            }),
            "'3x' is not a valid integer value");
  EXPECT_EQ(test::ErrorText([] {
              ConvertDimensionTexts({"2", "3", "-1", "1"});
            }),
            "NMAX = -1 is outside its allowed range 1..100000000");
}

TEST(WriteDimensions, WritesTheTextsAsTheyStand) {
  TempDir dir;
  WriteFile(dir.path() / "Dimens.ish", "old content that is longer than the new one\r\n");
  // The texts go out as they stand, each followed by CRLF, and the longer old content is cut away.
  // A missing directory throws Error.
  WriteDimensions(dir.path() / "Dimens.ish", {"3", " 12", "abc", "1000"});
  EXPECT_EQ(ReadFile(dir.path() / "Dimens.ish"), "3\r\n 12\r\nabc\r\n1000\r\n");
  EXPECT_THROW(WriteDimensions(dir.path() / "no" / "Dimens.ish", {"1", "1", "1", "1"}), Error);
}

TEST(SplitString, CutsAtEveryComma) {
  // Only commas split; spaces stay, an empty text gives one empty part, and empty parts between
  // commas are kept.
  const std::pair<std::string, Lines> cases[] = {
      {"  SP1, SP2, ", {"  SP1", " SP2", " "}}, {"SP1", {"SP1"}},     {"", {""}},
      {",a,,b,", {"", "a", "", "b", ""}},       {"a;b c", {"a;b c"}},
  };
  for (const auto& [line, parts] : cases) EXPECT_EQ(SplitString(line), parts) << line;
}

// A source whose variable block is the template's for npar default names.
Lines TemplateSource(int npar) {
  // Index 0 stays empty, and the template is generated for NDIM 3.
  std::vector<std::string> names(npar + 1);
  for (int i = 1; i <= npar; ++i) names[i] = "SP" + std::to_string(i);
  return GenerateTemplate(3, npar, names);
}

TEST(ParNamSave, ReadsTenNamesToALineAfterVar) {
  // These counts give one partial line, one full line, two full lines, and three lines of ten
  // names each, the last one partial.
  for (int npar : {1, 3, 10, 20, 23}) {
    SCOPED_TRACE(npar);
    Lines names;
    Par_Nam_Save(TemplateSource(npar), npar, names);
    ASSERT_EQ(static_cast<int>(names.size()), npar + 1);
    for (int i = 1; i <= npar; ++i) EXPECT_EQ(names[i], "SP" + std::to_string(i));
  }
}

TEST(ParNamSave, RenamedNameInTheSourceIsReadBack) {
  Lines source = TemplateSource(3);
  // A tab before a name and spaces after it are trimmed away when the name is read back.
  for (std::string& l : source)
    if (l == "  SP1, SP2, SP3") l = "  SP1,\tGamma  , SP3";
  Lines names;
  Par_Nam_Save(source, 3, names);
  EXPECT_EQ(names, (Lines{"", "SP1", "Gamma", "SP3"}));
}

TEST(ParNamSave, MissingPartsKeepTheirNames) {
  struct Case {
    const char* what;
    Lines text;
    int npar;
    Lines before, after;
  };
  // Only a line exactly "var" starts the block, and only the first such line counts. Each line
  // after it gives up to ten names. A name with no part on the line keeps its old value, names is
  // resized to npar + 1 with new entries empty, an empty line gives one empty name, and parts
  // beyond npar are ignored.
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
    Lines names = c.before;
    Par_Nam_Save(c.text, c.npar, names);
    EXPECT_EQ(names, c.after);
  }
}

TEST(SaveSource, WritesTheProjectCopyAndReadsTheNames) {
  TempDir dir;
  CurrentModel m;
  m.ProjectDir = dir.path();
  m.dims.NPAR = 2;
  const SourceText source{{"var", "  Mu, Nu", "  : Double;"}};
  RecordingHost host;
  ASSERT_TRUE(SaveSource(m, source, host));
  // The project copy is written with CRLF, and the names come from NPAR = 2.
  EXPECT_EQ(ReadFile(dir.path() / "Special.dpr"), "var\r\n  Mu, Nu\r\n  : Double;\r\n");
  EXPECT_EQ(
      host.log,
      (Lines{"message: 0_1) File  \"Special.dpr\"  is saved in directory of the project",
             "message: Par_Nam_Save", "message: 0_2) Parameters names are preserved in array"}));
  EXPECT_EQ(m.ParamNames, (Lines{"", "Mu", "Nu"}));

  CurrentModel bad;
  bad.ProjectDir = dir.path() / "missing";
  bad.dims.NPAR = 1;
  RecordingHost bad_host;
  // The write fails in a missing directory, which gives one error line, a false result, and no
  // names read.
  EXPECT_FALSE(SaveSource(bad, SourceText{{"var", "  Mu"}}, bad_host));
  ASSERT_EQ(bad_host.log.size(), 1u);
  EXPECT_EQ(bad_host.log[0].rfind("error: ", 0), 0u);
  EXPECT_TRUE(bad.ParamNames.empty());
}

TEST(ReadSource, ReadsSpecialDprAndDimensionsFromTheChosenFolders) {
  TempDir dir;
  fs::create_directory(dir.path() / "m");
  WriteFile(dir.path() / "m" / "Special.dpr", "library Special;\r\nbegin\r\nend.\r\n");
  WriteFile(dir.path() / "m" / "Other.dpr", "library Other;\r\n");
  WriteFile(dir.path() / "m" / "Dimens.ish", "2\r\n4\r\n60\r\n500\r\n");
  RecordingHost host;
  // The source chooser points at Other.dpr and the dimensions chooser at Dimens_old.ish. Both
  // times it is the folder that counts: Special.dpr and Dimens.ish are read from it.
  const SourceRead read = ReadSource(
      "m", host, [&] { return std::optional<fs::path>(dir.path() / "m" / "Other.dpr"); },
      [&] { return std::optional<fs::path>(dir.path() / "m" / "Dimens_old.ish"); }, kFields);
  EXPECT_TRUE(host.log.empty());
  ASSERT_TRUE(read.source && read.dims);
  EXPECT_EQ(read.source->lines, (Lines{"library Special;", "begin", "end."}));
  EXPECT_EQ(read.dims->NPAR, 4);
  EXPECT_EQ(read.dims->NMAX, 60);
  EXPECT_TRUE(read.completed);
}

TEST(ReadSource, StopsEarlyOrGoesOnAsTheChoicesSay) {
  TempDir dir;
  WriteFile(dir.path() / "Dimens.ish", "5\r\n1\r\n10\r\n10\r\n");
  int dimension_dialogs = 0;
  const FileChooser cancelled = [] { return std::optional<fs::path>(); };
  const FileChooser dims = [&] {
    ++dimension_dialogs;
    return std::optional<fs::path>(dir.path() / "x.ish");
  };

  // No model name in the list: refused before any dialog.
  RecordingHost host;
  // An empty model name is refused with a message before either chooser is called.
  SourceRead read = ReadSource("", host, cancelled, dims, kFields);
  EXPECT_EQ(host.log, Lines{"message: Set a  Model Name,  press \"ENTER\" and try once again"});
  EXPECT_EQ(dimension_dialogs, 0);
  EXPECT_FALSE(read.completed);

  // A chosen folder without Special.dpr ends Read silently.
  host.log.clear();
  read = ReadSource(
      "name", host, [&] { return std::optional<fs::path>(dir.path() / "x" / "a.dpr"); }, dims,
      kFields);
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(dimension_dialogs, 0);
  EXPECT_FALSE(read.completed);

  // A cancelled source dialog goes on to the dimensions.
  read = ReadSource("name", host, cancelled, dims, kFields);
  EXPECT_EQ(dimension_dialogs, 1);
  ASSERT_TRUE(read.dims);
  EXPECT_EQ(read.dims->NDIM, 5);
  EXPECT_FALSE(read.source);
  EXPECT_TRUE(read.completed);
}

TEST(SourceEncoding, Windows1251SourceIsSavedBackInWindows1251) {
  TempDir dir;
  const std::string cp1251 = "// \xCC\xEE\xE4\xE5\xEB\xFC\r\nvar\r\n  A\r\n";  // "Модель"
  fs::create_directory(dir.path() / "m");
  WriteFile(dir.path() / "m" / "Special.dpr", cp1251);
  CurrentModel m;
  m.ProjectDir = dir.path();
  m.dims.NPAR = 1;
  RecordingHost host;
  // The file is read in its single-byte encoding into UTF-8 lines, and saving writes the same
  // bytes back.
  const SourceRead read = ReadSource(
      "m", host, [&] { return std::optional<fs::path>(dir.path() / "m" / "Special.dpr"); },
      [] { return std::optional<fs::path>(); }, kFields);
  ASSERT_TRUE(read.source);
  EXPECT_EQ(read.source->lines.front(), "// \u041C\u043E\u0434\u0435\u043B\u044C");
  ASSERT_TRUE(SaveSource(m, *read.source, host));
  EXPECT_EQ(ReadFile(dir.path() / "Special.dpr"), cp1251);
}

TEST(EditorCommands, Caret) {
  // Both arguments count from zero, and the text shows the line and then the column, each counting
  // from one.
  EXPECT_EQ(CaretText(0, 0), "1 : 1");
  EXPECT_EQ(CaretText(1, 2), "2 : 3");  // before the third character of the second line
}

}  // namespace
}  // namespace bl
