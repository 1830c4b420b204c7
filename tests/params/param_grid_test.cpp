// The string grid behind the parameter tables, loading a parameter set from
// the model directory, the status-bar text for a chosen file, and which sets
// hold edits their files do not.
#include "params/param_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "params/parameter_sets.h"
#include "support/test_support.h"

namespace bl {
namespace {

TEST(StringGrid, ResizeKeepsCellsInsideTheNewShapeAndEmptiesNewOnes) {
  StringGrid g;
  g.SetSize(3, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) g.Cell(c, r) = std::to_string(c) + "," + std::to_string(r);
  g.col_widths[1] = 139;

  g.SetSize(2, 6);  // one column fewer, two rows more
  EXPECT_EQ(g.cols(), 2);
  EXPECT_EQ(g.rows(), 6);
  EXPECT_EQ(g.Cell(1, 3), "1,3");
  EXPECT_EQ(g.Cell(0, 5), "");
  g.SetSize(3, 2);  // the dropped column comes back empty
  EXPECT_EQ(g.Cell(2, 1), "");
  EXPECT_EQ(g.Cell(1, 1), "1,1");
  EXPECT_EQ(g.col_widths, (std::vector<int>{64, 139, 64}));

  g.ClearRowsFrom(1);
  EXPECT_EQ(g.Cell(0, 0), "0,0");
  EXPECT_EQ(g.Cell(1, 1), "");
}

TEST(StringGrid, CellsOutsideTheGridAreRefused) {
  StringGrid g;
  g.SetSize(2, 2);
  for (auto [c, r] : {std::pair{2, 0}, {0, 2}, {-1, 0}, {0, -1}})
    EXPECT_THROW(g.Cell(c, r), std::out_of_range) << c << "," << r;
}

TEST(ParamFiles, LoadTakesTheModelFileWhenItExistsAndTheDefaultsOtherwise) {
  test::TempDir dir;
  std::string seen;
  auto read = [&seen](const std::string& source) { seen = source; };
  EXPECT_EQ(LoadParamFile(dir.str(), "Meth_Param", read), "Meth_Param_Dflt");
  EXPECT_EQ(seen, "Dflt");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // defaults write no file

  test::WriteFile(dir.path() / "Meth_Param.ish", "1\r\n");
  EXPECT_EQ(LoadParamFile(dir.str(), "Meth_Param", read), "Meth_Param.ish");
  EXPECT_TRUE(std::filesystem::equivalent(seen, dir.path() / "Meth_Param.ish"));
}

TEST(ParamFiles, PanelTextDropsAsManyLeadingCharactersAsTheModelDirectoryHas) {
  struct Case {
    const char* path;
    const char* model_dir;
    const char* panel;
  } cases[] = {
      {"/p/Bratu/Meth_Param2.ish", "/p/Bratu", "/Meth_Param2.ish"},
      {"/p/Other/Meth_Param.ish", "/p/Bratu", "/Meth_Param.ish"},  // outside: cut all the same
      {"/q/x.ish", "/p/Bratu/long/dir", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PanelTextForChosenFile(c.path, c.model_dir), c.panel);
}

// Only the cells a set's file keeps count as edits: a comment, a Value cell
// of a comment row or the QMOD row's unused cells do not; a reshaped grid does.
TEST(ChangedSets, OnlyTheCellsTheFilesKeepCount) {
  ParameterSets kept;
  LoadParameterSets(kept, "/nonexistent", 2, 1, {"", "LAMBDA"});
  struct Case {
    const char* what;
    std::function<void(ParameterSets&)> edit;
    std::array<bool, 4> changed;
  };
  const Case cases[] = {
      {"nothing", [](ParameterSets&) {}, {false, false, false, false}},
      {"NDEL", [](ParameterSets& p) { p.method.Cell(1, 1) = "20"; }, {true, false, false, false}},
      {"a comment", [](ParameterSets& p) { p.method.Cell(2, 1) = "x"; }, {}},
      {"a comment row", [](ParameterSets& p) { p.method.Cell(1, 7) = "x"; }, {}},
      {"LAMBDA", [](ParameterSets& p) { p.model.Cell(1, 1) = "2"; }, {false, true, false, false}},
      {"a name", [](ParameterSets& p) { p.model.Cell(0, 1) = "MU"; }, {}},
      {"HMOD", [](ParameterSets& p) { p.problem.Cell(1, 4) = "2"; }, {false, false, true, false}},
      {"HL of the QMOD row", [](ParameterSets& p) { p.problem.Cell(3, 4) = "2"; }, {}},
      {"HY[2]", [](ParameterSets& p) { p.problem.Cell(5, 3) = "2"; }, {false, false, true, false}},
      {"QSolv", [](ParameterSets& p) { p.graph.line[5] = "2"; }, {false, false, false, true}},
      {"NPAR", [](ParameterSets& p) { p.model.SetSize(3, 1); }, {false, true, false, false}},
  };
  for (const Case& c : cases) {
    ParameterSets now = kept;
    c.edit(now);
    EXPECT_EQ(ChangedSets(kept, now), c.changed) << c.what;
    for (int i = 0; i < 4; ++i) CopySet(i, now, kept);
    EXPECT_EQ(ChangedSets(kept, now), (std::array<bool, 4>{})) << c.what;
  }
}

}  // namespace
}  // namespace bl
