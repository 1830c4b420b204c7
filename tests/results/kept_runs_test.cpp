// The layout of the kept runs: folder names, the listing (numbered folders
// only, oldest first) and the file look-up with its errors.
#include "results/kept_runs.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace bl::test {
namespace {

// RunFolderName pads to four digits. The cases check that RunNumberOf accepts only a name in that
// form: "007" is too short, "0000" is run zero, and "00012" has more padding than RunFolderName
// would give.
TEST(KeptRuns, FolderNamesAndTheirNumbers) {
  EXPECT_EQ(RunFolderName(7), "0007");
  EXPECT_EQ(RunFolderName(12345), "12345");
  const struct {
    const char* name;
    std::optional<int> number;
  } cases[] = {{"0007", 7},
               {"12345", 12345},
               {"007", std::nullopt},
               {"0000", std::nullopt},
               {"00012", std::nullopt},
               {"00a1", std::nullopt},
               {"-001", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(RunNumberOf(c.name), c.number) << c.name;
}

TEST(KeptRuns, ListsNumberedFoldersOldestFirstAndFindsTheirFiles) {
  TempDir model;
  EXPECT_TRUE(KeptRuns(model.path()).empty());
  EXPECT_EQ(LatestKeptRun(model.path()), std::nullopt);
  // "tmp" and "0003.new" are not run names and "0004" is a plain file, so only 2, 9 and 10 count.
  // They are listed in rising order, not in the order they were created.
  for (const char* name : {"0010", "0002", "0009", "tmp", "0003.new"})
    fs::create_directories(RunsDir(model.path()) / name);
  WriteFile(RunsDir(model.path()) / "0004", "a file, not a run");
  WriteFile(RunDir(model.path(), 9) / "branch.csv", "step\r\n");
  EXPECT_EQ(KeptRuns(model.path()), (std::vector<int>{2, 9, 10}));
  EXPECT_EQ(LatestKeptRun(model.path()), 10);
  EXPECT_EQ(KeptRunFile(model.path(), 9, "branch.csv"), RunDir(model.path(), 9) / "branch.csv");
  // A kept run without the file and a run that is not kept give different texts. The second one
  // names the runs directory.
  EXPECT_EQ(ErrorText([&] { KeptRunFile(model.path(), 9, "run.json"); }), "Run 9 has no run.json");
  EXPECT_EQ(ErrorText([&] { KeptRunFile(model.path(), 5, "run.json"); }),
            "Run 5 is not kept in " + RunsDir(model.path()).string());
}

}  // namespace
}  // namespace bl::test
