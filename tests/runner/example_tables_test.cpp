// Regression guard of every printed digit: each example model of the bundled
// project is run headless and its four result tables are compared byte for
// byte with the copies kept in tests/golden/<model>/, the date line aside.
//
// A change of a printed digit must be explained in the commit that makes it;
// running this test with BL_UPDATE_GOLDEN=1 writes the new tables over the
// kept copies so that the difference shows in that commit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "params/text_file.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

const char* const kTables[] = {"fTABL_Sol.rsl", "fTABL_Qsl.rsl", "fTABL_Bif.rsl", "fTABL_Mul.rsl"};

// The table without its first line (" --- date --- time --- "), which
// depends on when and in which locale the run was made.
std::string WithoutDateLine(const std::string& table) {
  const std::size_t eol = table.find('\n');
  return eol == std::string::npos ? std::string() : table.substr(eol + 1);
}

std::vector<std::string> ListedModels() {
  std::vector<std::string> listed;
  for (const std::string& l :
       ReadLines((SourceDir() / "examples" / "project" / "ModelsList.txt").string())) {
    if (!l.empty()) listed.push_back(l);
  }
  return listed;
}

class ExampleTables : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleTables, AreTheKeptCopies) {
  const std::string name = GetParam();
  const fs::path golden = SourceDir() / "tests" / "golden" / name;
  TempDir project;
  const fs::path dir = PrepareExampleModel(name, project.path());
  ASSERT_FALSE(::testing::Test::HasFailure());

  // The run starts in the project directory, where no fTABL.rsl lies.
  const std::string cmd =
      "cd '" + project.str() + "' && '" BL_RUNNER "' '" + dir.string() + "' >/dev/null 2>/dev/null";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "branchline-run failed on " << name;

  const bool update = std::getenv("BL_UPDATE_GOLDEN") != nullptr;
  for (const char* table : kTables) {
    const std::string produced = WithoutDateLine(ReadFile(dir / table));
    ASSERT_FALSE(produced.empty()) << name << "/" << table;
    if (update) {
      fs::create_directories(golden);
      WriteFile(golden / table, produced);
      continue;
    }
    ASSERT_TRUE(fs::exists(golden / table)) << "no kept copy of " << name << "/" << table;
    EXPECT_EQ(produced, ReadFile(golden / table)) << name << "/" << table << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Project, ExampleTables, ::testing::ValuesIn(ListedModels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace bl::test
