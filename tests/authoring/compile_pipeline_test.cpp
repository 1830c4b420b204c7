/*
 * Tests the compile pipeline for a model's Special.dpr. SaveSource writes the project copy and
 * reads its parameter names. CompileModel copies the source into BAT_DCU and runs compilSpec.bat
 * there. Once the "Continue?" question is answered yes, it creates or reuses the model directory,
 * catalogues a new one, and copies the source, the library and Dimens.ish into it before clearing
 * BAT_DCU. The fixture builds a project with BAT_DCU, a one-model list and a source. Each test
 * then installs a short shell script, or the real compiler script for the round trip. Report-line
 * parsing and CopyFileTo are tested separately.
 */
#include "authoring/compile_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/catalogue.h"
#include "authoring/compiler_report.h"
#include "authoring/source_editor.h"
#include "authoring/template.h"
#include "model/model_library.h"
#include "support/test_support.h"

namespace bl {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RecordingHost;
using test::TempDir;
using test::WriteFile;
using Lines = std::vector<std::string>;

// A stand-in for the compiler script: "compiles" by copying the source, and
// writes its report, both relative to the directory it is started in.
constexpr const char* kCopyingScript =
    "cp Special.dpr Special.dll\n"
    "echo \"compiled in $(basename \"$(pwd)\")\" > Syntax.txt\n";

class PipelineTest : public ::testing::Test {
 protected:
  // The list holds only "Existing", and no Demo directory exists, so each test can see the
  // pipeline create or reuse it.
  void SetUp() override {
    m.ProjectDir = project.path();
    fs::create_directory(bat());
    WriteFile(project.path() / "ModelsList.txt", "Existing\r\n");
    WriteFile(project.path() / "Special.dpr", "source text\r\n");
    m.ModelName = "Demo";
  }
  fs::path bat() const { return project.path() / "BAT_DCU"; }
  void UseScript(const std::string& text) { WriteFile(bat() / "compilSpec.bat", text); }
  // The round trip loads the result with ModelLibrary, so it needs the script from the source tree
  // to build a real library; any script already in BAT_DCU is overwritten.
  void UseRealCompiler() {
    fs::copy_file(test::SourceDir() / "BAT_DCU" / "compilSpec.bat", bat() / "compilSpec.bat",
                  fs::copy_options::overwrite_existing);
  }
  std::string Msg(const std::string& text) const { return "message: " + text; }

  TempDir project;
  CurrentModel m;
  // These texts are written to Dimens.ish as they stand at the final step; they are not converted
  // there.
  DimensionTexts fields{"3", "3", "100", "1000"};
  RecordingHost host;
};

TEST_F(PipelineTest, AuthoringRoundTrip) {
  UseRealCompiler();
  const std::string proj = project.str();
  const std::string model_dir = (project.path() / "Demo").string();

  // Name the model, generate the template with a renamed first parameter, save.
  ASSERT_TRUE(ConfirmModelName(m, "Demo", host));
  // BeginTemplate converts the fields to dimensions and gives default names, here SP1 to SP3. Only
  // the first name is renamed.
  const TemplateRequest request = BeginTemplate(fields);
  m.dims = request.dims;
  const TemplateText text =
      AcceptTemplateNames(m.dims, {"Alpha", request.default_names[1], request.default_names[2]});
  // SaveSource writes the project's Special.dpr and reads the names back from its var block; index
  // 0 stays empty.
  ASSERT_TRUE(SaveSource(m, SourceText{text.lines}, host));
  EXPECT_EQ(m.ParamNames, (Lines{"", "Alpha", "SP2", "SP3"}));

  host.log.clear();
  const CompileOutcome out = CompileModel(m, fields, host);
  ASSERT_TRUE(out.completed);
  // Step 4_1 means the directory was created, while 4_2 in the recompile test means it existed.
  // Steps 5 and 6 catalogue the model and update the list.
  const Lines expected = {
      "message: 1) File  \"Special.dpr\"  is copied to the subdirectory  \"\\BAT_DCU\"",
      "message: 2) CurDir =  " + (project.path() / "BAT_DCU").string(),
      "message: 3) Compiling is finished",
      "syntax",
      "confirm: Continue?",
      "message: 4_0) ModelDir = " + model_dir,
      "message: 4_1) We create directory  \"" + model_dir + "\"",
      "message: 5) File  \"ModelsList.txt\"  is complemented",
      "message: 6) List  \"ComboBox\"  is updated",
      "message: 7_1) File  \"Special.dpr\"  is copied to ModelDir",
      "message: 7_2) File  \"Special.dll\"  is copied to ModelDir",
      "message: 8) Files  \"Special.dll\"  and  \"Special.dpr\"  are removed from directory "
      "\"\\BAT_DCU\"",
      "message: 9) File  \"Dimens.ish\"  is copied to ModelDir",
  };
  ASSERT_EQ(host.log.size(), expected.size());
  // The compiler's report line differs from one compiler to another. It is checked only for its
  // prefix and for not being the empty-report form, then replaced by a fixed text so the whole log
  // can be compared.
  EXPECT_EQ(host.log[3].rfind("syntax: ", 0), 0u) << host.log[3];
  EXPECT_NE(host.log[3], "syntax: 0 bytes");
  host.log[3] = "syntax";
  EXPECT_EQ(host.log, expected);
  EXPECT_EQ(m.ModelDir, model_dir);
  EXPECT_EQ(ReadFile(project.path() / "ModelsList.txt"), "Existing\r\nDemo\r\n");
  EXPECT_EQ(out.models_list, (Lines{"Existing", "Demo"}));
  EXPECT_EQ(ReadFile(project.path() / "Demo" / "Special.dpr"),
            ReadFile(project.path() / "Special.dpr"));
  EXPECT_EQ(ReadFile(project.path() / "Demo" / "Dimens.ish"), "3\r\n3\r\n100\r\n1000\r\n");
  // The hand-over source and library leave BAT_DCU, but the report Syntax.txt stays.
  EXPECT_FALSE(fs::exists(bat() / "Special.dpr"));
  EXPECT_FALSE(fs::exists(bat() / "Special.dll"));
  EXPECT_TRUE(fs::exists(bat() / "Syntax.txt"));
  {
    // The braces end lib's lifetime before the model directory is deleted further down.
    ModelLibrary lib;
    const LoadStatus st = lib.Load("Demo", model_dir);
    ASSERT_TRUE(st.ok) << st.message << " " << st.detail;
    // Each of these eight members of the loaded library must test true.
    EXPECT_TRUE(lib.RENAM && lib.BOND && lib.LISTB && lib.JACOB && lib.LISTJ && lib.BIFC &&
                lib.INAPP && lib.ADFUN);
  }

  // A fresh start lists and selects the model.
  CurrentModel w;
  w.ProjectDir = project.path();
  RecordingHost h2;
  const auto list = LoadModelsList(w.ProjectDir, h2);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->back(), "Demo");
  // Dimens.ish exists now, so the "1" field texts are not used.
  const auto sel = SelectModel(w, "Demo", {"1", "1", "1", "1"}, h2);
  ASSERT_TRUE(sel);
  EXPECT_TRUE(h2.log.empty()) << h2.log.front();
  EXPECT_TRUE(sel->source_present && sel->dimensions_read);
  EXPECT_EQ(sel->model.ModelDir, model_dir);
  const Dimensions& d = sel->model.dims;
  EXPECT_EQ((std::vector<int>{d.NDIM, d.NPAR, d.NMAX, d.NBIF}),
            (std::vector<int>{3, 3, 100, 1000}));
  EXPECT_EQ(sel->source, text.lines);
  EXPECT_EQ(sel->model.ParamNames, (Lines{"", "Alpha", "SP2", "SP3"}));
  // A header row plus one row for each of the three parameters. Column 1 holds each value, here
  // the default 1.00000E+00.
  ASSERT_EQ(sel->params.model.rows(), 4);
  EXPECT_EQ(sel->params.model.Cell(0, 1), "Alpha");
  EXPECT_EQ(sel->params.model.Cell(1, 1), "1.00000E+00");
  EXPECT_EQ(sel->params.method.rows(), 33);
  EXPECT_EQ(sel->params.problem.rows(), 6);
  // Only Dimens.ish and the source were copied, so every parameter set comes from its default.
  EXPECT_EQ(sel->sources.method, "Meth_Param_Dflt");
  EXPECT_EQ(sel->sources.model, "Modl_Param_Dflt");
  EXPECT_EQ(sel->sources.problem, "Prob_Param_Dflt");
  EXPECT_EQ(sel->sources.graph, "Grap_Param_Dflt");

  // Deleting removes the directory and the catalogue line.
  h2.confirm_answers = {true};
  const auto after = DeleteModel(sel->model, h2);
  ASSERT_TRUE(after);
  EXPECT_EQ(h2.log.back(), "message: Directory  \"Demo\"  is deleted");
  EXPECT_FALSE(fs::exists(project.path() / "Demo"));
  EXPECT_EQ(ReadFile(project.path() / "ModelsList.txt"), "Existing\r\n");
  EXPECT_EQ(*after, Lines{"Existing"});
}

TEST_F(PipelineTest, RecompilingReusesTheDirectoryAndLeavesTheCatalogue) {
  UseScript(kCopyingScript);
  // The library file in Demo is also hard-linked as "mapped" in the project, so the test can tell
  // a replaced file from one rewritten in place.
  fs::create_directory(project.path() / "Demo");
  WriteFile(project.path() / "Demo" / "Special.dll", "old library");
  WriteFile(project.path() / "Demo" / "Meth_Param.ish", "kept");
  fs::create_hard_link(project.path() / "Demo" / "Special.dll", project.path() / "mapped");
  // A non-numeric text shows that Dimens.ish receives the field texts without any check.
  fields[1] = "abc";
  ASSERT_TRUE(CompileModel(m, fields, host).completed);
  const std::string model_dir = (project.path() / "Demo").string();
  // Log positions 5 to 7: the existing directory gives step 4_2, and steps 5 and 6 are skipped, so
  // the list is not touched.
  EXPECT_EQ(host.log[5], Msg("4_0) ModelDir = " + model_dir));
  EXPECT_EQ(host.log[6], Msg("4_2) Directory  \"" + model_dir + "\"  already exists"));
  EXPECT_EQ(host.log[7], Msg("7_1) File  \"Special.dpr\"  is copied to ModelDir"));
  EXPECT_EQ(ReadFile(project.path() / "ModelsList.txt"), "Existing\r\n");
  // The script copies the source as the library, so the new library holds the source text.
  EXPECT_EQ(ReadFile(project.path() / "Demo" / "Special.dll"), "source text\r\n");
  EXPECT_EQ(ReadFile(project.path() / "Demo" / "Meth_Param.ish"), "kept");
  EXPECT_EQ(ReadFile(project.path() / "Demo" / "Dimens.ish"), "3\r\nabc\r\n100\r\n1000\r\n");
  // The old library file was replaced, not rewritten: a mapping of it keeps its content.
  EXPECT_EQ(ReadFile(project.path() / "mapped"), "old library");
  // The script ran in the compile directory.
  EXPECT_EQ(ReadFile(bat() / "Syntax.txt"), "compiled in BAT_DCU\n");
}

TEST_F(PipelineTest, AnsweringNoLeavesTheHandOverFiles) {
  UseScript(kCopyingScript);
  // Answering no stops right after the question: the hand-over files stay in BAT_DCU, no model
  // directory exists, and ModelDir stays empty.
  host.confirm_answers = {false};
  EXPECT_FALSE(CompileModel(m, fields, host).completed);
  EXPECT_EQ(host.log.back(), "confirm: Continue?");
  EXPECT_TRUE(fs::exists(bat() / "Special.dpr"));
  EXPECT_TRUE(fs::exists(bat() / "Special.dll"));
  EXPECT_FALSE(fs::exists(project.path() / "Demo"));
  EXPECT_EQ(m.ModelDir, "");
}

TEST_F(PipelineTest, FailedCompilationStopsAtTheLibraryCopyAfterCataloguing) {
  // The script writes an error report and exits without making Special.dll.
  UseScript("echo 'Special.dpr(3,1) Error: syntax error' > Syntax.txt\nexit 1\n");
  // The pipeline still asks, creates and catalogues Demo, and copies the source. It stops with
  // "Copy Failed" at the library copy, before Dimens.ish is written.
  ASSERT_FALSE(CompileModel(m, fields, host).completed);
  ASSERT_GE(host.log.size(), 2u);
  EXPECT_EQ(host.log[host.log.size() - 2],
            Msg("7_1) File  \"Special.dpr\"  is copied to ModelDir"));
  EXPECT_EQ(host.log.back(), Msg("Copy Failed"));
  EXPECT_TRUE(fs::is_directory(project.path() / "Demo"));
  EXPECT_EQ(ReadFile(project.path() / "ModelsList.txt"), "Existing\r\nDemo\r\n");
  EXPECT_FALSE(fs::exists(project.path() / "Demo" / "Dimens.ish"));
}

// A host that keeps the numbered steps apart from what must always show.
class QuietStepsHost : public RecordingHost {
 public:
  void ShowStep(const std::string& text) override { steps.push_back(text); }
  Lines steps;
};

TEST_F(PipelineTest, StepsGoTheirOwnWayWhileErrorsAndQuestionsStillShow) {
  UseScript("echo 'Special.dpr(3,1) Error: syntax error' > Syntax.txt\nexit 1\n");
  QuietStepsHost quiet;
  ASSERT_TRUE(SaveSource(m, SourceText{{"var", "  A", "  : Double;"}}, quiet));
  // All three of SaveSource's log lines are numbered steps, so none of them reaches the log.
  EXPECT_EQ(quiet.steps.size(), 3u);
  EXPECT_TRUE(quiet.log.empty());

  quiet.steps.clear();
  const CompileOutcome out = CompileModel(m, fields, quiet);
  EXPECT_TRUE(out.compiler_ran && out.continued && !out.completed);
  // Every numbered step up to the failed library copy, and only those.
  ASSERT_EQ(quiet.steps.size(), 8u);
  EXPECT_EQ(quiet.steps.front(),
            "1) File  \"Special.dpr\"  is copied to the subdirectory  \"\\BAT_DCU\"");
  EXPECT_EQ(quiet.steps.back(), "7_1) File  \"Special.dpr\"  is copied to ModelDir");
  ASSERT_EQ(quiet.log.size(), 3u);
  EXPECT_EQ(quiet.log[0].rfind("syntax: ", 0), 0u);
  EXPECT_EQ(quiet.log[1], "confirm: Continue?");
  EXPECT_EQ(quiet.log[2], Msg("Copy Failed"));
}

// Each line should give a file and a (row, column) place, with the column 1 when only a row is
// given. error is true for Error and Fatal lines and false for Warning and Note lines.
// InModelSource is true for Special.dpr in any directory, including a backslash path. A line has
// no place when the row is 0, the column is empty, nothing follows the place, or no file is named.
TEST(CompilerReport, LinesThatNameAPlace) {
  const struct {
    const char* line;
    const char* file;  // nullptr: the line names no place
    int row, col;
    bool error, in_source;
  } cases[] = {
      {"Special.dpr(60,3) Fatal: Syntax error, \"BEGIN\" expected", "Special.dpr", 60, 3, true,
       true},
      {"Special.dpr(92,13) Error: Identifier not found \"x\"", "Special.dpr", 92, 13, true, true},
      {"/p/BAT_DCU/Special.dpr(7) Warning: unused", "/p/BAT_DCU/Special.dpr", 7, 1, false, true},
      {"C:\\m\\Special.dpr(4,2) Error: x", "C:\\m\\Special.dpr", 4, 2, true, true},
      {"system.pp(12,1) Error: in a unit", "system.pp", 12, 1, true, false},
      {"Special.dpr(5,2) Note: Local variable not used", "Special.dpr", 5, 2, false, true},
      {"Error: /usr/bin/ppcx64 returned an error exitcode", nullptr, 0, 0, false, false},
      {"Compiling Special.dpr", nullptr, 0, 0, false, false},
      {"Special.dpr(0,3) Error: no line 0", nullptr, 0, 0, false, false},
      {"Special.dpr(4,) Error: no column", nullptr, 0, 0, false, false},
      {"Special.dpr(4,2)", nullptr, 0, 0, false, false},
      {"(4,2) Error: no file", nullptr, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<SourcePlace> p = ParseReportLine(c.line);
    ASSERT_EQ(p.has_value(), c.file != nullptr);
    if (!p) continue;
    EXPECT_EQ(p->file, c.file);
    EXPECT_EQ(p->line, c.row);
    EXPECT_EQ(p->column, c.col);
    EXPECT_EQ(p->error, c.error);
    EXPECT_EQ(InModelSource(*p), c.in_source);
  }
  // The first error in the model source, past warnings and other files' errors.
  EXPECT_EQ(FirstSourceError({"Compiling Special.dpr", "Special.dpr(5,2) Warning: w",
                              "unit.pas(3,3) Error: e", "Special.dpr(9,4) Error: e",
                              "Special.dpr(10,1) Fatal: f"}),
            3);
  EXPECT_EQ(FirstSourceError({"Special.dpr(5,2) Hint: h", "Fatal: Compilation aborted"}), -1);
}

TEST_F(PipelineTest, EarlyStops) {
  // No report: the file-open error, nothing after it.
  UseScript("true\n");
  EXPECT_FALSE(CompileModel(m, fields, host).completed);
  EXPECT_EQ(host.log.back(), "error: Cannot open file \"" + (bat() / "Syntax.txt").string() +
                                 "\". No such file or directory");
  EXPECT_EQ(host.log.size(), 4u);

  // No source in the project: the first copy fails.
  fs::remove(project.path() / "Special.dpr");
  host.log.clear();
  EXPECT_FALSE(CompileModel(m, fields, host).completed);
  EXPECT_EQ(host.log, Lines{Msg("Copy Failed")});

  // A model name that is not a directory name: nothing touched.
  WriteFile(project.path() / "Special.dpr", "x");
  fs::remove(bat() / "Special.dpr");
  for (const std::string name : {"", "..", "a/b"}) {
    m.ModelName = name;
    host.log.clear();
    EXPECT_FALSE(CompileModel(m, fields, host).completed);
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_NE(host.log[0].find("Invalid model name"), std::string::npos);
    EXPECT_FALSE(fs::exists(bat() / "Special.dpr"));
  }
}

// The copy keeps the file name, replaces an existing file, and leaves no ".new" file. It fails for
// a missing source or a missing target directory.
TEST(CopyFileTo, CopiesUnderTheSameNameOrFails) {
  TempDir dir;
  WriteFile(dir.path() / "a.txt", "new");
  fs::create_directory(dir.path() / "to");
  WriteFile(dir.path() / "to" / "a.txt", "old");
  EXPECT_TRUE(CopyFileTo(dir.path() / "a.txt", dir.path() / "to"));
  EXPECT_EQ(ReadFile(dir.path() / "to" / "a.txt"), "new");
  EXPECT_FALSE(fs::exists(dir.path() / "to" / "a.txt.new"));
  EXPECT_FALSE(CopyFileTo(dir.path() / "missing.txt", dir.path() / "to"));
  EXPECT_FALSE(CopyFileTo(dir.path() / "a.txt", dir.path() / "nowhere"));
}

}  // namespace
}  // namespace bl
