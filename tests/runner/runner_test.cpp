// branchline-run as a user calls it: usage, a run with progress lines and
// pictures, the step-limit answer, the dry run, and the exit status of errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/problem_params.h"
#include "params/text_file.h"
#include "results/csv_tables.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
  std::vector<std::string> ErrLines() const { return SplitLines(err); }
  std::vector<std::string> ErrLinesStartingWith(const std::string& p) const {
    std::vector<std::string> v;
    for (const std::string& l : ErrLines()) {
      if (l.rfind(p, 0) == 0) v.push_back(l);
    }
    return v;
  }
};

// Runs `runner` (branchline-run unless given) in cwd; `prefix` goes before
// the program (a `timeout`).
Result RunRunner(const std::string& args, const fs::path& cwd,
                 const std::string& runner = BL_RUNNER, const std::string& prefix = "") {
  TempDir io;
  const std::string cmd = "cd '" + cwd.string() + "' && " + prefix + "'" + runner + "' " + args +
                          " >'" + (io.path() / "out").string() + "' 2>'" +
                          (io.path() / "err").string() + "'";
  const int rc = std::system(cmd.c_str());
  Result r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = ReadFile(io.path() / "out");
  r.err = ReadFile(io.path() / "err");
  return r;
}

// A model directory "fold" for the model y' = y*y + Q, y(0) = y(1), from
// Q = -1 upwards, with its dimensions and parameter files.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path() / "fold";
    InstallFixtureModel("drv_fold", dir_);
    WriteDimensions(100);
    SetupMethodGrid(method_);
    ReadMethodParams(method_, "Dflt");
    for (auto [row, text] : std::vector<std::pair<int, std::string>>{{kRowNDEL, "4"},
                                                                     {kRowQMOD, "-1"},
                                                                     {kRowQSTEP, "0.05"},
                                                                     {kRowIIND, "6"},
                                                                     {kRowEXACT, "1e-9"},
                                                                     {kRowNSTEP, "1000"},
                                                                     {kRowNEND, "100"}}) {
      method_.Cell(1, row) = text;
    }
    SetupProblemGrid(problem_, 1);
    ReadProblemParams(problem_, 1, "Dflt");
    problem_.Cell(kColHV, 2) = "0.05";
    problem_.Cell(kColHY, 2) = "1";
    problem_.Cell(kColHV, 3) = "0.05";
    ReadGraphParams(graph_, "Dflt");
    graph_.line[kLineQMin] = "-2";
    graph_.line[kLineQSolv] = "-0.5";
    graph_.line[kCurveLine[2]] = "0";
    graph_.line[kCurveLine[3]] = "0";
    graph_.line[kBFLine[2]] = "0";
    WriteFiles();
  }

  void WriteDimensions(int nbif) {
    WriteFile(dir_ / "Dimens.ish", "1\r\n1\r\n20\r\n" + std::to_string(nbif) + "\r\n");
  }
  void WriteFiles() {
    WriteFile(dir_ / "Modl_Param.ish", "1.00000E+00\r\n");
    WriteMethodParams(method_, (dir_ / "Meth_Param.ish").string());
    WriteProblemParams(problem_, 1, (dir_ / "Prob_Param.ish").string());
    WriteGraphParams(graph_, (dir_ / "Grap_Param.ish").string());
  }
  std::vector<std::string> Table(const std::string& name) const {
    return ReadLines((dir_ / name).string());
  }
  int Count(const std::string& table, const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : Table(table)) n += l.rfind(prefix, 0) == 0;
    return n;
  }

  TempDir tmp_;
  fs::path dir_;
  StringGrid method_, problem_;
  GraphFields graph_;
};

TEST(RunnerUsage, BadUsageExitsWithTwoAndHelpExplainsEveryOption) {
  TempDir cwd;
  for (const char* args : {"", "--bogus x", "a b", "--extend", "--extend x a", "--png"}) {
    SCOPED_TRACE(args);
    const Result r = RunRunner(args, cwd.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: branchline-run [options] MODEL_DIR"), std::string::npos);
  }
  const Result help = RunRunner("--help", cwd.path());
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--extend N", "--png PREFIX", "--progress", "--dry-run", "--help"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST_F(RunnerTest, RunPrintsReportsAndProgressAndWritesTablesAndPictures) {
  const Result r =
      RunRunner("--progress --png '" + (tmp_.path() / "pic").string() + "' fold", tmp_.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.ErrLinesStartingWith("notice: "),
            (std::vector<std::string>{"notice:  Solution # 1", "notice:  Solution # 2",
                                      "notice: Qmod < Qmin or Qmod > Qmax"}));
  const std::vector<std::string> progress = r.ErrLinesStartingWith("progress: ");
  ASSERT_EQ(static_cast<int>(progress.size()), Count("fTABL_Sol.rsl", "  ISTEP = "));
  EXPECT_EQ(progress[0].rfind("progress: step 1  QMOD -1.0000000000E+00  current 6, 0", 0), 0u)
      << progress[0];
  EXPECT_EQ(Table("fTABL_Sol.rsl")[2], " --- fold --- ");
  EXPECT_EQ(Count("fTABL_Qsl.rsl", "  ISOLV = "), 2);
  EXPECT_EQ(Count("fTABL_Bif.rsl", "  IBIF  = "), 1);
  for (const char* name : {"pic-components.png", "pic-multiplicity.png"}) {
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString((tmp_.path() / name).string()))) << name;
    EXPECT_EQ(image.width(), 423);
    EXPECT_EQ(image.height(), 461);
  }
}

// A model whose only parameter is QMOD (NPAR = 0, an empty Modl_Param.ish)
// runs as the same model with a parameter does.
TEST_F(RunnerTest, ModelWithoutParametersRuns) {
  std::string source = ReadFile(SourceDir() / "tests/fixtures/models/drv_fold.dpr");
  const std::string assignment = "  Q := SPar[1];";
  ASSERT_NE(source.find(assignment), std::string::npos);
  source.replace(source.find(assignment), assignment.size(), "  Q := 0;");
  ASSERT_TRUE(CompileModel(dir_, source));
  WriteFile(dir_ / "Dimens.ish", "1\r\n0\r\n20\r\n100\r\n");
  WriteFile(dir_ / "Modl_Param.ish", "");
  const Result r = RunRunner("fold", tmp_.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.ErrLinesStartingWith("notice: "),
            (std::vector<std::string>{"notice:  Solution # 1", "notice:  Solution # 2",
                                      "notice: Qmod < Qmin or Qmod > Qmax"}));
  EXPECT_EQ(Count("fTABL_Bif.rsl", "  IBIF  = "), 1);
}

TEST_F(RunnerTest, DrawingIsLoadedOnlyForPictures) {
  // The runner itself loads the C library and no toolkit library.
  const fs::path ldd = tmp_.path() / "ldd.txt";
  ASSERT_EQ(std::system(("ldd '" BL_RUNNER "' >'" + ldd.string() + "'").c_str()), 0);
  const std::string linked = ReadFile(ldd);
  EXPECT_NE(linked.find("libc.so"), std::string::npos) << linked;
  EXPECT_EQ(linked.find("libQt"), std::string::npos) << linked;

  // A copy without the drawing module beside it runs, but cannot draw.
  TempDir alone;
  const fs::path runner = alone.path() / "branchline-run";
  fs::copy_file(BL_RUNNER, runner);
  const Result run = RunRunner("fold", tmp_.path(), runner.string());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_GT(Count("fTABL_Sol.rsl", "  ISTEP = "), 1);
  const Result png = RunRunner("--png pic fold", tmp_.path(), runner.string());
  EXPECT_EQ(png.status, 1);
  ASSERT_EQ(png.ErrLines().size(), 1u) << png.err;
  EXPECT_EQ(png.ErrLines()[0].rfind("error: cannot load the drawing module: ", 0), 0u);
  EXPECT_FALSE(fs::exists(tmp_.path() / "pic-components.png"));
}

TEST_F(RunnerTest, ExtendAnswersEveryStepLimitPrompt) {
  WriteDimensions(8);
  method_.Cell(1, kRowNEND) = "3";
  WriteFiles();
  const Result r = RunRunner("--extend 2 fold", tmp_.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // After points 4 and 6 the prompt adds 2; the ninth point would pass NBIF = 8.
  EXPECT_EQ(r.ErrLinesStartingWith("input: "),
            (std::vector<std::string>{"input:    NBIF = 8,   NEND = 3 |   Input dNEND: 2",
                                      "input:    NBIF = 8,   NEND = 5 |   Input dNEND: 2",
                                      "input:    NBIF = 8,   NEND = 7 |   Input dNEND: 2"}));
  EXPECT_EQ(r.ErrLinesStartingWith("message: "),
            (std::vector<std::string>{"message: NEND > NBIF"}));
  EXPECT_EQ(Count("fTABL_Sol.rsl", "  ISTEP = "), 9);

  const Result stop = RunRunner("fold", tmp_.path());  // default answer 0
  EXPECT_EQ(stop.status, 0);
  EXPECT_EQ(stop.ErrLinesStartingWith("input: ").size(), 1u);
  EXPECT_TRUE(stop.ErrLinesStartingWith("message: ").empty());
  EXPECT_EQ(Count("fTABL_Sol.rsl", "  ISTEP = "), 4);

  // A negative answer is added like any other: NEND stays below ISTEP, so
  // the prompt comes after every point until the ninth would pass NBIF = 8.
  const Result negative = RunRunner("--extend -2 fold", tmp_.path());
  EXPECT_EQ(negative.status, 0) << negative.err;
  EXPECT_EQ(negative.ErrLinesStartingWith("input: "),
            (std::vector<std::string>{"input:    NBIF = 8,   NEND = 3 |   Input dNEND: -2",
                                      "input:    NBIF = 8,   NEND = 1 |   Input dNEND: -2",
                                      "input:    NBIF = 8,   NEND = -1 |   Input dNEND: -2",
                                      "input:    NBIF = 8,   NEND = -3 |   Input dNEND: -2",
                                      "input:    NBIF = 8,   NEND = -5 |   Input dNEND: -2"}));
  EXPECT_EQ(negative.ErrLinesStartingWith("message: "),
            (std::vector<std::string>{"message: NEND > NBIF"}));
  EXPECT_EQ(Count("fTABL_Sol.rsl", "  ISTEP = "), 9);

  // An answer that would carry NEND past the largest int, or that is not an
  // integer, is bad usage before the run starts.
  for (const char* extend : {"2147483645", "1.5", "2147483648"}) {
    SCOPED_TRACE(extend);
    fs::remove(dir_ / "fTABL_Sol.rsl");
    const Result r = RunRunner(std::string("--extend ") + extend + " fold", tmp_.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(fs::exists(dir_ / "fTABL_Sol.rsl"));
  }
}

TEST_F(RunnerTest, DryRunShowsTheGridsAndValuesAndRunsNothing) {
  const Result r = RunRunner("--dry-run fold", tmp_.path());
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* text :
       {"Method Parameters", "  NDEL | ", "NDEL = 4  QMOD = -1  QSTEP = 0.05", "SPar[1] = 1",
        "J = 1: HV = 0.05", "QMin = -2", "eQSolv   -5.00000E-01", "NKC[2] = 0"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
  }
  EXPECT_FALSE(fs::exists(dir_ / "fTABL_Sol.rsl"));

  method_.Cell(1, kRowNSTEP) = "0";  // refused
  WriteFiles();
  const Result refused = RunRunner("--dry-run fold", tmp_.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.ErrLinesStartingWith("error: ").size(), 1u);
}

// The tables and CSV files of the model directory, by name.
std::map<std::string, std::string> ResultFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const char* t : {"fTABL_Sol.rsl", "fTABL_Qsl.rsl", "fTABL_Bif.rsl", "fTABL_Mul.rsl"})
    files[t] = ReadFile(dir / t);
  for (const char* c : kCsvFileNames) files[c] = ReadFile(dir / c);
  return files;
}

TEST_F(RunnerTest, ErrorsExitWithOne) {
  WriteFiles();
  ASSERT_EQ(RunRunner("--csv fold", tmp_.path()).status, 0);
  const auto good = ResultFiles(dir_);
  ASSERT_GT(Count("fTABL_Sol.rsl", "  ISTEP = "), 0);
  problem_.Cell(kColYS, 3) = "0";  // QMODS = 0: refused before the run computes
  WriteFiles();
  const Result fp = RunRunner("--csv fold", tmp_.path());
  EXPECT_EQ(fp.status, 1);
  EXPECT_EQ(fp.ErrLinesStartingWith("error: "),
            (std::vector<std::string>{
                "error: Floating point division by zero (QMODS = 0.00000E+00 in Prob_Param.ish)"}));
  // The last good run's results are as they were, to the byte.
  EXPECT_EQ(ResultFiles(dir_), good);

  fs::remove(dir_ / "Special.dll");
  const Result no_lib = RunRunner("fold", tmp_.path());
  EXPECT_EQ(no_lib.status, 1);
  // The library's path and the loader's reason follow the text.
  const std::string lib = (dir_ / "Special.dll").string();
  ASSERT_EQ(no_lib.ErrLines().size(), 1u);
  EXPECT_EQ(no_lib.ErrLines()[0].rfind("message: Не загружается DLL: " + lib + " (", 0), 0u)
      << no_lib.ErrLines()[0];
  EXPECT_NE(no_lib.ErrLines()[0].find("No such file"), std::string::npos) << no_lib.ErrLines()[0];

  fs::remove(dir_ / "Dimens.ish");
  const Result no_dims = RunRunner("fold", tmp_.path());
  EXPECT_EQ(no_dims.status, 1);
  EXPECT_EQ(no_dims.ErrLinesStartingWith("error: ").size(), 1u);
}

// Values a run cannot use (it would never end, flood message boxes or end in
// an unexplained floating-point error) are refused when the run starts: one
// error naming the parameter, exit status 1, the tables not touched.
// `timeout` turns a run that does not end into a failure.
TEST_F(RunnerTest, ValuesARunCannotUseAreRefusedAtTheStart) {
  struct Case {
    std::vector<std::pair<int, std::string>> method;  // rows changed
    const char* error;                                // the error line
  } cases[] = {
      {{{kRowEXACT, "0"}}, "EXACT = 0.00000E+00 is outside its allowed range EXACT > 0"},
      {{{kRowEXACT, "-1e-4"}}, "EXACT = -1.00000E-04 is outside its allowed range EXACT > 0"},
      {{{kRowQSTEP, "0"}}, "QSTEP = 0.00000E+00 is outside its allowed range |QSTEP| > 0"},
      {{{kRowACCEL, "0"}}, "ACCEL = 0.00000E+00 is outside its allowed range |ACCEL| > 0"},
      {{{kRowEMAX, "0"}}, "EMAX = 0.00000E+00 is outside its allowed range |EMAX| > 0"},
      {{{kRowHDIF, "0"}, {kRowJAC, "1"}},
       "HDIF = 0.00000E+00 is outside its allowed range HDIF > 0 when BON or JAC is not 0"},
      {{{kRowHDIF, "-0.1"}, {kRowBON, "1"}},
       "HDIF = -1.00000E-01 is outside its allowed range HDIF > 0 when BON or JAC is not 0"},
      {{{kRowEXD, "0"}, {kRowBON, "1"}, {kRowJAC, "1"}},
       "EXD = 0.00000E+00 is outside its allowed range EXD > 0 when BON or JAC is not 0"},
      {{{kRowEXD, "-0.2"}, {kRowJAC, "1"}},
       "EXD = -2.00000E-01 is outside its allowed range EXD > 0 when BON or JAC is not 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    StringGrid method = method_;
    for (const auto& [row, text] : c.method) method.Cell(1, row) = text;
    WriteMethodParams(method, (dir_ / "Meth_Param.ish").string());
    const Result r = RunRunner("--dry-run fold", tmp_.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.ErrLines(), (std::vector<std::string>{std::string("error: ") + c.error}));

    const Result run = RunRunner("fold", tmp_.path(), BL_RUNNER, "timeout 60 ");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ErrLines(), (std::vector<std::string>{std::string("error: ") + c.error}));
    for (const char* table : {"fTABL_Sol.rsl", "fTABL_Qsl.rsl", "fTABL_Bif.rsl", "fTABL_Mul.rsl"})
      EXPECT_FALSE(fs::exists(dir_ / table)) << table;
  }
}

// --set NAME=VALUE of every kind of name, as the dry run shows the result,
// and the names and values it refuses.
TEST_F(RunnerTest, SetChangesParametersByNameAsATypedCellWould) {
  WriteFile(dir_ / "Special.dpr", "library Special;\r\nvar\r\n  GROWTH\r\n  : Double;\r\n");
  struct Case {
    std::string args;
    int status;
    std::string expected;  // in the dry run's output (status 0) or its error line
  };
  const std::vector<Case> cases = {
      {"--set ndel=6 --set iind=8", 0, "NDEL = 6  QMOD = -1"},
      {"--set NDEL=7 --set Ndel=8 --set IIND=10", 0, "NDEL = 8  QMOD = -1"},
      {"--set EXACT=2.5e-7", 0, "EXACT = 2.5e-07"},
      {"--set 'hv[1]=0.07'", 0, "J = 1: HV = 0.07"},
      {"--set YS1=2", 0, "YS = 2"},
      {"--set hmod=0.003", 0, "HMOD = 0.003"},
      {"--set qsolv=-0.25", 0, "QSolv = -0.25"},
      {"--set eQMin=-3", 0, "QMin = -3"},
      {"--set NuCo_P2=1", 0, "NKC[2] = 1"},
      {"--set growth=2.5", 0, "SPar[1] = 2.5"},
      {"--set P1=3", 0, "SPar[1] = 3"},
      {"--exact-weights --precise", 0,
       "exact weights: on  precise special points: on  error estimate: off"},
      {"--set NDELL=5", 1, "error: --set: there is no parameter NDELL; the names are NDEL, QMOD, "},
      {"--set NDEL=abc", 1, "error: 'abc' is not a valid integer value"},
      {"--set QSolv=1,5", 1, "error: '1,5' is not a valid floating point value"},
      {"--set NDEL=0", 1, "error: NDEL = 0 is outside its allowed range 1..20 (NMAX)"},
      {"--set NDEL", 1, "error: --set NDEL: NAME=VALUE is needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = RunRunner("--dry-run " + c.args + " fold", tmp_.path());
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string& where = c.status == 0 ? r.out : r.err;
    EXPECT_NE(where.find(c.expected), std::string::npos) << where;
  }
  // The unknown name's message lists every kind of name there is.
  const Result unknown = RunRunner("--dry-run --set nothing=1 fold", tmp_.path());
  for (const char* name : {"ADF", "HV[1]", "QMODS", "eQSolv", "eMax_P2", "GROWTH"})
    EXPECT_NE(unknown.err.find(name), std::string::npos) << name;
  // The parameter files stay as they were; a run uses the value set.
  EXPECT_EQ(ReadFile(dir_ / "Grap_Param.ish").find("-7.50000E-01"), std::string::npos);
  const Result run = RunRunner("--set QSolv=-0.75 fold", tmp_.path(), BL_RUNNER, "timeout 60 ");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_GT(Count("fTABL_Qsl.rsl", "  QMOD  = -7.50000E-01"), 0);
  EXPECT_EQ(RunRunner("--estimate fold", tmp_.path()).status, 2);
}

// A new model with two components runs with every default: curve 3's default
// component does not exist, so the defaults switch it off. A 3 that the user
// typed is still refused.
TEST(RunnerDefaults, ATwoComponentModelRunsWithTheDefaults) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "two";
  InstallFixtureModel("bratu", dir);
  WriteFile(dir / "Dimens.ish", "2\r\n1\r\n20\r\n1000\r\n");
  const Result dry = RunRunner("--dry-run two", tmp.path());
  EXPECT_NE(dry.out.find("  NuCo_L3  " + std::string("     0")), std::string::npos) << dry.out;
  const Result r = RunRunner("two", tmp.path(), BL_RUNNER, "timeout 60 ");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.ErrLinesStartingWith("error: ").empty()) << r.err;
  EXPECT_GT(static_cast<int>(ReadLines((dir / "fTABL_Sol.rsl").string()).size()), 5);

  GraphFields graph;
  ReadGraphParams(graph, "Dflt", 2);
  graph.line[kCurveLine[3]] = "     3";
  WriteGraphParams(graph, (dir / "Grap_Param.ish").string());
  const Result refused = RunRunner("two", tmp.path(), BL_RUNNER, "timeout 60 ");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(
      refused.ErrLinesStartingWith("error: "),
      (std::vector<std::string>{"error: NuCo_L3 = 3 is outside its allowed range 0..2 (NDIM)"}));
}

}  // namespace
}  // namespace bl::test
