// scripts/compile_models.sh, the compile step of the run command: it compiles
// the listed models that have no library yet, says which one it is compiling,
// and never follows a catalogue line out of the project.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace bl::test {
namespace {

TEST(CompileModelsScript, CompilesPlainNamesAndSkipsLinesThatLeaveTheProject) {
  TempDir tmp;
  const fs::path project = tmp.path() / "proj";
  fs::create_directories(project / "BAT_DCU");
  fs::copy_file(SourceDir() / "BAT_DCU" / "compilSpec.bat", project / "BAT_DCU" / "compilSpec.bat");
  const std::string source = FixtureModel("drv_fold");
  // Every line below but "Good" names a directory with a source that lies
  // outside the project or is not a model directory of it.
  for (const fs::path& dir :
       {project / "Good", tmp.path() / "outside", project / "a" / "b", project, tmp.path()}) {
    fs::create_directories(dir);
    WriteFile(dir / "Special.dpr", source);
  }
  WriteFile(project / "ModelsList.txt", "../outside\r\na/b\r\n.\r\n..\r\nGood\r\n");

  const std::string cmd = "sh '" + (SourceDir() / "scripts" / "compile_models.sh").string() +
                          "' '" + project.string() + "' >'" + (tmp.path() / "out").string() +
                          "' 2>'" + (tmp.path() / "err").string() + "'";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0);

  EXPECT_TRUE(fs::exists(project / "Good" / "Special.dll"));
  for (const fs::path& dir : {tmp.path() / "outside", project / "a" / "b", project, tmp.path()})
    EXPECT_FALSE(fs::exists(dir / "Special.dll")) << dir;

  const std::string out = ReadFile(tmp.path() / "out");
  EXPECT_NE(out.find("Compiling model Good...\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Compiling model ."), std::string::npos) << out;
  const std::string err = ReadFile(tmp.path() / "err");
  for (const char* line : {"../outside", "a/b", ".", ".."}) {
    EXPECT_NE(err.find("warning: skipping the catalogue line \"" + std::string(line) + "\""),
              std::string::npos)
        << line << "\n"
        << err;
  }
}

}  // namespace
}  // namespace bl::test
