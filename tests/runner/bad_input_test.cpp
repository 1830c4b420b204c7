// Bad input and faulty models, one representative of each kind, run through
// branchline-run: every case ends within seconds (a `timeout` turns a hang
// into a failure), with its exit status and a message that says what and
// where, and nothing outside the model directory changes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "params/text_file.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

// One runner call: status is the exit code, or -1 when the process ended by a signal, and err is
// all of standard error.
struct Outcome {
  int status = -1;
  std::string err;
  long max_rss_kib = 0;  // the largest resident size of the runner and its run
};

// Runs branchline-run with `args` in cwd under a 20 s timeout, measuring the
// memory of the whole process tree.
Outcome RunRunner(const std::string& args, const fs::path& cwd) {
  // The error file goes in a temporary directory of its own, outside cwd and the model directory
  // whose contents the cases inspect.
  TempDir io;
  const std::string err = (io.path() / "err").string();
  // exec lets timeout replace the shell, so the child being waited on is timeout itself, with the
  // runner below it; a run that hangs is ended after 20 s with a nonzero status.
  const std::string cmd = "cd '" + cwd.string() + "' && exec timeout 20 '" BL_RUNNER "' " + args +
                          " >/dev/null 2>'" + err + "'";
  Outcome o;
  // fork and execl are used in place of std::system so that wait4 can return the child's resource
  // usage.
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    // This is reached only when execl fails; _exit leaves the forked copy without running the test
    // process's exit handlers or flushing its buffers.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.err = ReadFile(err);
  // On Linux ru_maxrss is in kilobytes and covers the child and the descendants it waited for,
  // here the runner below timeout.
  o.max_rss_kib = usage.ru_maxrss;
  return o;
}

// The faulty model with the Bratu example's parameters in project/M.
class BadInput : public ::testing::Test {
 protected:
  // Each test starts from a fresh M with the Bratu example's method, problem and graphics
  // parameters, NMAX 200, NBIF 1000, the fault settings of Fault(0, 0) and the fixture model named
  // faulty.
  void SetUp() override {
    dir_ = tmp_.path() / "M";
    const fs::path bratu = SourceDir() / "examples" / "project" / "Bratu";
    fs::create_directories(dir_);
    for (const char* f : {"Meth_Param.ish", "Prob_Param.ish", "Grap_Param.ish"})
      fs::copy_file(bratu / f, dir_ / f);
    Dimensions(200, 1000);
    Fault(0, 0);
    InstallFixtureModel("faulty", dir_);
  }
  // Dimens.ish is four CRLF lines: 2, 4, NMAX and NBIF.
  void Dimensions(int nmax, int nbif) {
    WriteFile(dir_ / "Dimens.ish",
              "2\r\n4\r\n" + std::to_string(nmax) + "\r\n" + std::to_string(nbif) + "\r\n");
  }
  // Modl_Param.ish holds four numbers in E format; the second picks the fault kind and the third
  // when it fires, as in Fault(9, 3), which fails in BIFC at ISTEP = 3.
  void Fault(int kind, int after) {
    WriteFile(dir_ / "Modl_Param.ish", "0.00000E+00\r\n" + std::to_string(kind) + ".00000E+00\r\n" +
                                           std::to_string(after) + ".00000E+00\r\n0.00000E+00\r\n");
  }
  // Replaces line n (1-based) of a parameter file.
  void Line(const char* file, int n, const std::string& text) {
    std::vector<std::string> lines = ReadLines((dir_ / file).string());
    // A file shorter than n is padded with empty lines, so any line can be set; n must be at least
    // 1.
    lines.resize(std::max<std::size_t>(lines.size(), n));
    lines[n - 1] = text;
    WriteLines((dir_ / file).string(), lines);
  }
  // A named pipe replaces the regular file; opening it for reading would block with no writer, so
  // these cases check that the runner refuses it within the timeout.
  void Fifo(const char* name) {
    fs::remove(dir_ / name);
    ASSERT_EQ(mkfifo((dir_ / name).c_str(), 0600), 0);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  TempDir tmp_;
  fs::path dir_;
};

// Every case must end with its exit status, with a standard-error line that starts with the
// expected text, and without the forbidden text when one is given.
TEST_F(BadInput, EachKindEndsWithItsStatusAndSaysWhere) {
  TempDir outside;
  const fs::path precious = outside.path() / "precious.txt";
  struct Case {
    const char* kind;
    std::function<void()> prepare;
    std::string args;  // before the model directory
    int status;
    std::string says;        // a line of standard error, from its start
    std::string never = "";  // text that must not appear
  };
  const std::vector<Case> cases = {
      {"a table stride near the largest int", [&] { Line("Meth_Param.ish", 27, "2147483647"); }, "",
       0, "notice: ireg, abs(H7)<EMIN*H5, end", "error"},
      {"a truncated library",
       [&] { fs::resize_file(dir_ / "Special.dll", fs::file_size(dir_ / "Special.dll") / 2); }, "",
       1,
       "error: SIGBUS: bus error (misaligned or vanished memory) while loading the model library " +
           Path("Special.dll"),
       "the tables hold"},
      {"a FIFO as the dimensions file", [&] { Fifo("Dimens.ish"); }, "", 1,
       "error: Not a regular file: " + Path("Dimens.ish")},
      {"a FIFO as the library", [&] { Fifo("Special.dll"); }, "", 1,
       "message: Не загружается DLL: " + Path("Special.dll") + " (not a regular file)"},
      {"a FIFO as a result table", [&] { Fifo("fTABL_Bif.rsl"); }, "", 1,
       "error: Not a regular file: " + Path("fTABL_Bif.rsl")},
      {"a FIFO as the start table",
       [&] {
         Line("Meth_Param.ish", 30, "          1");
         ASSERT_EQ(mkfifo((tmp_.path() / "fTABL.rsl").c_str(), 0600), 0);
       },
       "", 1, "error: Not a regular file: " + (tmp_.path() / "fTABL.rsl").string()},
      {"a missing start table", [&] { Line("Meth_Param.ish", 30, "          1"); }, "", 1,
       "error: File not found: " + (tmp_.path() / "fTABL.rsl").string()},
      {"result tables and CSV files linked to a file elsewhere",
       [&] {
         // Both symlinks and the hard link lead to precious; the checks after the run require the
         // runner to write new files in their place and leave precious untouched.
         WriteFile(precious, "keep me\n");
         fs::create_symlink(precious, dir_ / "fTABL_Sol.rsl");
         fs::create_hard_link(precious, dir_ / "fTABL_Mul.rsl");
         fs::create_symlink(precious, dir_ / "branch.csv");
       },
       "--csv", 0, "notice: ireg, abs(H7)<EMIN*H5, end", "error"},
      {"pictures linked to a file elsewhere",
       [&] {
         // The picture names are the prefix given to --svg and --png plus a suffix for each
         // diagram; the @2x PNG is the hard-linked one.
         WriteFile(precious, "keep me\n");
         fs::create_symlink(precious, dir_ / "pic-multiplicity.svg");
         fs::create_hard_link(precious, dir_ / "pic-components@2x.png");
         fs::create_symlink(precious, dir_ / "pic-multiplicity.png");
       },
       "--svg '" + Path("pic") + "' --png '" + Path("pic") + "'", 0,
       "notice: ireg, abs(H7)<EMIN*H5, end", "error"},
      {"a FIFO as a picture", [&] { Fifo("pic-multiplicity.svg"); }, "--svg '" + Path("pic") + "'",
       1, "error: Not a regular file: " + Path("pic-multiplicity.svg")},
      {"NaN from BIFC", [&] { Fault(9, 3); }, "", 1,
       "error: Invalid floating point operation (in BIFC at ISTEP = 3: BF1[4] = nan)"},
      {"NaN from ADFUN",
       [&] {
         Fault(10, 0);
         Line("Meth_Param.ish", 32, "          1");
       },
       "", 1, "error: Invalid floating point operation (in ADFUN at ISTEP = 0: WD[1][1] = nan)"},
      {"a floating-point fault inside the model", [&] { Fault(8, 3000); }, "", 1,
       "error: Floating point division by zero (in JACOB at x = "},
      {"NEND above NBIF", [&] { Dimensions(200, 100); }, "", 1, "message: NEND > NBIF,   Exit"},
      {"a zero scale", [&] { Line("Prob_Param.ish", 5, "0.00000E+00"); }, "", 1,
       "error: Floating point division by zero (YS[1] = 0.00000E+00 in Prob_Param.ish)"},
      {"an empty diagram range", [&] { Line("Grap_Param.ish", 4, "0.00000E+00"); }, "", 1,
       "error: Floating point division by zero (QMin = QMax = 0.00000E+00 in Grap_Param.ish)"},
      {"XMin above XMax", [&] { Line("Grap_Param.ish", 1, "2.00000E+00"); }, "", 1,
       "error: Invalid floating point operation (XMin = 2.00000E+00 > XMax = 1.00000E+00 in "
       "Grap_Param.ish"},
      {"an overflowing interval", [&] { Line("Grap_Param.ish", 2, "1.00000E+308"); }, "", 1,
       "error: Floating point overflow (XMin = 0.00000E+00, XMax = 1.00000E+308 in "
       "Grap_Param.ish)"},
      {"a word in the method file", [&] { Line("Meth_Param.ish", 5, "twelve"); }, "", 1,
       "error: Invalid numeric input: " + Path("Meth_Param.ish") + " (line 5, IIND: 'twelve')"},
      {"a missing parameter file", [&] { fs::remove(dir_ / "Grap_Param.ish"); }, "", 0,
       "note: " + Path("Grap_Param.ish") +
           " does not exist: its parameters take their default "
           "values"},
      {"a library that is not a model",
       [&] { ASSERT_TRUE(CompileModel(dir_, "library Special;\nbegin\nend.\n")); }, "", 1,
       "message: Не найдена Renam (" + Path("Special.dll") +
           " does not export RENAM: not a model compiled from the template?)"},
      {"one message for every node", [&] { Line("Prob_Param.ish", 9, "1.00000E+00"); }, "", 0,
       "message: 0_IREG = 1 (repeated 41 times)"},
      {"an --extend past the largest int", [] {}, "--extend 2147483647", 2,
       "branchline-run: --extend 2147483647 would carry NEND = 400 past the largest integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // TearDown and SetUp are called by hand so that each case gets a new model directory; the
    // fixture already ran SetUp once before the loop.
    TearDown();
    fs::remove_all(tmp_.path());
    fs::create_directories(tmp_.path());
    SetUp();
    c.prepare();
    // The model goes last, as M relative to the project directory, after the case's own arguments.
    const Outcome o = RunRunner(c.args + " M", tmp_.path());
    EXPECT_EQ(o.status, c.status) << o.err;
    bool found = false;
    // rfind from position 0 checks only whether the line starts with the expected text.
    for (const std::string& line : SplitLines(o.err)) found = found || line.rfind(c.says, 0) == 0;
    EXPECT_TRUE(found) << o.err;
    if (!c.never.empty()) {
      EXPECT_EQ(o.err.find(c.never), std::string::npos) << o.err;
    }
    // precious exists only after the two link cases, and it is removed after its checks so that
    // the next case starts without it.
    if (fs::exists(precious)) {
      EXPECT_EQ(ReadFile(precious), "keep me\n");
      EXPECT_FALSE(fs::is_symlink(dir_ / "fTABL_Sol.rsl"));
      EXPECT_FALSE(fs::is_symlink(dir_ / "branch.csv"));
      // Had the runner written through the hard link, precious would still have two links; a new
      // file in its place leaves precious with one.
      EXPECT_EQ(fs::hard_link_count(precious), 1u);
      for (const char* picture : {"pic-multiplicity.svg", "pic-multiplicity.png"})
        if (fs::exists(dir_ / picture)) {
          EXPECT_FALSE(fs::is_symlink(dir_ / picture));
          // A picture over 1000 bytes was really drawn, not the eight bytes of precious.
          EXPECT_GT(fs::file_size(dir_ / picture), 1000u);
        }
      fs::remove(precious);
    }
  }
}

// NMAX = 5,000,000 costs a 40-interval run what NMAX = 200 costs: the run
// arrays take memory only for the rows the run uses.
TEST_F(BadInput, AHugeNmaxCostsWhatTheRunUses) {
  // The first run, at NMAX = 200, is the baseline; its solution table is kept to compare with the
  // run at NMAX = 5,000,000.
  const Outcome small = RunRunner("M", tmp_.path());
  ASSERT_EQ(small.status, 0) << small.err;
  const std::string tables = ReadFile(dir_ / "fTABL_Sol.rsl");
  Dimensions(5000000, 1000);
  const Outcome huge = RunRunner("M", tmp_.path());
  ASSERT_EQ(huge.status, 0) << huge.err;
  // The same records (the first line holds the time).
  EXPECT_EQ(ReadFile(dir_ / "fTABL_Sol.rsl").substr(tables.find('\n')),
            tables.substr(tables.find('\n')));
  // The sizes are printed for the log; the check below allows the huge NMAX at most 50 * 1024 KiB,
  // that is 50 MiB, more than the small one.
  std::printf("max resident size: NMAX = 200: %ld KiB, NMAX = 5000000: %ld KiB\n",
              small.max_rss_kib, huge.max_rss_kib);
#if !defined(__SANITIZE_ADDRESS__)
  // (The address sanitizer maps shadow memory for every allocation.)
  EXPECT_LT(huge.max_rss_kib - small.max_rss_kib, 50 * 1024);
#endif
}

}  // namespace
}  // namespace bl::test
