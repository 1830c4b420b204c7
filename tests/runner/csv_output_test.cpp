// The CSV files of a real run of the Bratu example, made in this process so
// that the run state can be compared with what was written: every branch row
// agrees with the tables to their printed digits, the values read back are the
// run's doubles exactly, the switch point is the fold, and a locale with a
// decimal comma changes nothing.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/driver_test_host.h"
#include "core/run_command.h"
#include "model/model_library.h"
#include "params/number_text.h"
#include "params/parameter_sets.h"
#include "params/text_file.h"
#include "results/csv_tables.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

double Number(const std::string& text) {
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
  return v;
}

// The text after `key` on every line that starts with it.
std::vector<std::string> Values(const std::vector<std::string>& lines, const std::string& key) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(key, 0) == 0) out.push_back(l.substr(key.size()));
  return out;
}

class BratuCsv : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = PrepareExampleModel("Bratu", project_.path());
    ASSERT_FALSE(HasFailure());
  }

  // Runs the model with CSV on; returns the three files' texts.
  std::vector<std::string> Run() {
    TextReader dims((dir_ / "Dimens.ish").string());
    int d[4];
    for (int& v : d) v = dims.ReadInteger(), dims.SkipLine();
    state_ = std::make_unique<RunState>();
    AllocateRunArrays(*state_, d[0], d[1], d[2], d[3]);
    LoadParameterSets(sets_, dir_.string(), d[0], d[1], std::vector<std::string>(d[1] + 1, ""));
    RunInputs in;
    in.model_name = "Bratu";
    in.model_dir = dir_.string();
    in.sets = &sets_;
    in.write_csv = true;
    ModelLibrary lib;
    DriverTestHost host;
    EXPECT_EQ(RunCommand(*state_, lib, host.rec, host, in), RunEnd::kPlanned);
    std::vector<std::string> texts;
    for (const char* name : kCsvFileNames) texts.push_back(ReadFile(dir_ / name));
    return texts;
  }
  std::vector<std::string> Table(const char* name) { return ReadLines((dir_ / name).string()); }

  TempDir project_;
  fs::path dir_;
  ParameterSets sets_;
  std::unique_ptr<RunState> state_;
};

TEST_F(BratuCsv, AgreesWithTheTablesAndTheRunState) {
  const std::vector<std::string> csv = Run();
  const RunState& s = *state_;
  const std::vector<std::string> branch = SplitLines(csv[0]);
  ASSERT_GT(branch.size(), 10u);
  EXPECT_EQ(branch[0], "step,QMOD,IIND,JIND,current,INACC,N5,restart,BF1,BF2,BFX");

  // One branch row per solution record, in the same order, to the printed digits.
  const std::vector<std::string> steps = Values(Table("fTABL_Sol.rsl"), "  ISTEP = ");
  const std::vector<std::string> qmods = Values(Table("fTABL_Sol.rsl"), "  QMOD  = ");
  ASSERT_EQ(branch.size() - 1, steps.size());
  std::vector<std::vector<std::string>> rows;
  for (std::size_t k = 1; k < branch.size(); ++k) {
    rows.push_back(CsvFields(branch[k]));
    ASSERT_EQ(rows.back().size(), 11u) << branch[k];
    EXPECT_EQ(rows.back()[0], steps[k - 1]);
    EXPECT_EQ(FormatE(Number(rows.back()[1]), 6), qmods[k - 1]) << branch[k];
  }

  // The multiplicity rows: step i shows the point of step i - 1; the CSV also
  // holds the last point, which the table never shows. Values read back are
  // the run's doubles exactly.
  std::vector<std::vector<std::string>> points;  // rows not followed by a restart
  for (const auto& r : rows)
    if (r[7] == "0") points.push_back(r);
  std::vector<std::vector<double>> mul;
  for (const std::string& l : Table("fTABL_Mul.rsl")) {
    std::vector<double> v;
    std::istringstream in(l);
    double x;
    while (in >> x) v.push_back(x);
    if (v.size() == 4) mul.push_back(v);
  }
  ASSERT_EQ(mul.size() + 1, points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int step = std::stoi(points[i][0]);
    EXPECT_EQ(step, static_cast<int>(i));
    EXPECT_EQ(Number(points[i][8]), s.BF1[step + 1]) << "BF1 of step " << step;
    EXPECT_EQ(Number(points[i][9]), s.BF2[step + 1]) << "BF2 of step " << step;
    EXPECT_EQ(Number(points[i][10]), s.BFX[step + 1]) << "BFX of step " << step;
    if (i + 1 < points.size()) {
      EXPECT_EQ(FormatE(Number(points[i][8]), 6), FormatE(mul[i][2], 6)) << step;
    }
  }

  // The switch point is the fold.
  const std::vector<std::string> special = SplitLines(csv[2]);
  ASSERT_GT(special.size(), 1u);
  std::vector<std::string> fold;
  for (const std::string& l : special)
    if (l.rfind("switch,", 0) == 0) fold = CsvFields(l);
  ASSERT_FALSE(fold.empty());
  EXPECT_EQ(FormatE(Number(fold[2]), 6), "3.51383E+00");
  EXPECT_EQ(Values(Table("fTABL_Bif.rsl"), "  QMOD  = ").front(), "3.51383E+00");

  // solutions.csv: every node of every record; its last profile is the
  // last recorded solution's.
  const std::vector<std::string> sol = SplitLines(csv[1]);
  EXPECT_EQ(sol[0], "step,node,x,y1,y2");
  EXPECT_EQ(sol.size() - 1, steps.size() * static_cast<std::size_t>(s.N5));
}

TEST_F(BratuCsv, ADecimalCommaLocaleChangesNothing) {
  const std::vector<std::string> plain = Run();
  // A private German locale (no system locale needs to be installed).
  const fs::path locales = project_.path() / "locales";
  fs::create_directories(locales);
  const std::string make =
      "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "localedef";
  setenv("LOCPATH", locales.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  const std::vector<std::string> german = Run();
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  EXPECT_EQ(german, plain);
}

}  // namespace
}  // namespace bl::test
