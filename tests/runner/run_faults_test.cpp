// A model that goes wrong ends only its run: branchline-run reports the fault
// with the signal or exit code and the model procedure, exits with 1, and the
// tables keep every record written before. Ctrl+C and SIGTERM stop a run with
// its tables closed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "params/text_file.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

struct Result {
  int status = -1;
  std::vector<std::string> errors;  // the "error: " lines
};

// The Bratu example's parameters with the faulty model: SPar[2] = kind,
// SPar[3] = JACOB calls before it goes wrong, SPar[4] = rounds of a slow call.
class RunFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path() / "Faulty";
    const fs::path bratu = SourceDir() / "examples" / "project" / "Bratu";
    fs::create_directories(dir_);
    for (const char* f : {"Meth_Param.ish", "Prob_Param.ish", "Grap_Param.ish"})
      fs::copy_file(bratu / f, dir_ / f);
    WriteFile(dir_ / "Dimens.ish", "2\r\n4\r\n200\r\n1000\r\n");
    InstallFixtureModel("faulty", dir_);
  }
  void SetFault(int kind, int after, int rounds = 0) {
    WriteFile(dir_ / "Modl_Param.ish", "0.00000E+00\r\n" + std::to_string(kind) + ".00000E+00\r\n" +
                                           std::to_string(after) + ".00000E+00\r\n" +
                                           std::to_string(rounds) + ".00000E+00\r\n");
  }
  // Runs branchline-run on the model; `prefix` goes before it (a timeout).
  Result Run(const std::string& prefix = "timeout 60 ") {
    const fs::path err = tmp_.path() / "err.txt";
    const std::string cmd = "cd '" + tmp_.str() + "' && " + prefix + "'" BL_RUNNER "' Faulty 2>'" +
                            err.string() + "' >/dev/null";
    const int rc = std::system(cmd.c_str());
    Result r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    for (const std::string& l : ReadLines(err.string()))
      if (l.rfind("error: ", 0) == 0) r.errors.push_back(l);
    return r;
  }
  // The step of the last solution record, or 0.
  int LastRecordedStep() const {
    int last = 0;
    for (const std::string& l : ReadLines((dir_ / "fTABL_Sol.rsl").string()))
      if (l.rfind("  ISTEP = ", 0) == 0) last = std::stoi(l.substr(10));
    return last;
  }
  // The point an end report names ("after the point ISTEP = N;").
  static int ReportedStep(const std::string& line) {
    std::smatch m;
    return std::regex_search(line, m, std::regex("after the point ISTEP = ([0-9]+);"))
               ? std::stoi(m[1])
               : -1;
  }

  TempDir tmp_;
  fs::path dir_;
};

TEST_F(RunFaults, AModelFaultIsReportedWithItsProcedureAndTheTablesKeepTheirRecords) {
  struct Case {
    int kind;
    std::string what;  // how the error line starts
  };
  const Case cases[] = {
      {1, "error: SIGSEGV: "},
      {2, "error: SIGFPE: integer division by zero in JACOB."},
      {3,
       "error: The model ended the run's process with exit code 217 (run-time error 217: an "
       "exception that nobody handled) in JACOB."},
      {4, "error: The model ended the run's process with exit code 3 (Halt) in JACOB."},
      {7, "error: "},  // a new length for the host's array: a crash or a run-time error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetFault(c.kind, 3000);
    const Result r = Run();
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.errors.size(), 1u);
    const std::string& line = r.errors[0];
    EXPECT_EQ(line.rfind(c.what, 0), 0u) << line;
    EXPECT_NE(line.find(" in JACOB. The run ended after the point ISTEP = "), std::string::npos)
        << line;
    EXPECT_NE(line.find("; the tables hold the records written up to then."), std::string::npos);
    EXPECT_GT(LastRecordedStep(), 1);
    EXPECT_EQ(ReportedStep(line), LastRecordedStep()) << line;
  }
}

TEST_F(RunFaults, InterruptAndTerminateStopTheRunWithItsTablesClosed) {
  struct Case {
    int kind, rounds;
    const char* signal;
  };
  // An endless loop inside JACOB is ended after the grace; a slow model stops
  // after its Newton pass.
  for (const Case c : {Case{5, 0, "INT"}, Case{6, 200000, "TERM"}}) {
    SCOPED_TRACE(c.kind);
    SetFault(c.kind, 3000, c.rounds);
    const Result r = Run(std::string("timeout --preserve-status -s ") + c.signal + " 4 ");
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].rfind("error: The run was stopped after the point ISTEP = ", 0), 0u)
        << r.errors[0];
    EXPECT_EQ(ReportedStep(r.errors[0]), LastRecordedStep());
    // The last record of the multiplicity table is whole: the file ends with its line.
    const std::string mul = ReadFile(dir_ / "fTABL_Mul.rsl");
    ASSERT_FALSE(mul.empty());
    EXPECT_EQ(mul.back(), '\n');
  }
}

}  // namespace
}  // namespace bl::test
