// The diagrams of real runs: every example model of the bundled project (and
// the Bratu problem on a fine grid) is run in this process with a host that
// draws each point both ways, stamped from segment footprints and stroked by
// the painter as before, and the pictures must agree pixel for pixel at every
// point. The runner's --png files of the same run are the same pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/run_command.h"
#include "core/run_host.h"
#include "model/model_library.h"
#include "params/parameter_sets.h"
#include "params/text_file.h"
#include "results/diagram_reference.h"
#include "results/draw/diagram_images.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

// Draws every point both ways and counts the points whose pictures differ.
class ComparingHost : public RunDisplay {
 public:
  void ClearMultiplicityDiagram() override {
    images.ClearMultiplicity();
    reference.CopyFrom(images);
  }
  void DrawComponentDiagram(const RunState& s) override {
    images.DrawComponent(s);
    reference.DrawComponent(s);
    ++component_points;
    component_differences += DifferingPixels(images.component(), reference.component()) != 0;
  }
  void ExtendMultiplicityDiagram(const RunState& s) override {
    images.ExtendMultiplicity(s);
    reference.ExtendMultiplicity(s);
    ++multiplicity_points;
    multiplicity_differences +=
        DifferingPixels(images.multiplicity(), reference.multiplicity()) != 0;
  }
  void UpdateRunReadouts(const RunState&) override {}

  DiagramImages images;
  ReferenceImages reference;
  int component_points = 0, component_differences = 0;
  int multiplicity_points = 0, multiplicity_differences = 0;
  RecordingHost boxes;  // the run's boxes; its errors are what the test looks at
};

struct ExampleRun {
  std::string model;
  int ndel;  // 0: the example's own grid
};

void PrintTo(const ExampleRun& e, std::ostream* os) { *os << e.model << " NDEL " << e.ndel; }

// The example's parameter files and compiled model in dir; with ndel > 0 the
// grid has ndel intervals (and QMOD stays the current parameter).
void PrepareExample(const ExampleRun& e, const fs::path& dir) {
  const fs::path source = SourceDir() / "examples" / "project" / e.model;
  fs::create_directories(dir);
  for (const auto& f : fs::directory_iterator(source)) {
    if (f.path().extension() == ".ish") fs::copy_file(f.path(), dir / f.path().filename());
  }
  std::string report;
  ASSERT_TRUE(CompileModel(dir, ReadFile(source / "Special.dpr"), &report)) << report;
  if (e.ndel == 0) return;
  std::vector<std::string> method = ReadLines((dir / "Meth_Param.ish").string());
  std::vector<std::string> dims = ReadLines((dir / "Dimens.ish").string());
  const int old_ndel = std::stoi(method[0]);
  if (std::stoi(method[4]) == old_ndel + 2) method[4] = std::to_string(e.ndel + 2);
  method[0] = std::to_string(e.ndel);
  dims[2] = std::to_string(e.ndel);
  std::string m, d;
  for (const std::string& l : method) m += l + "\r\n";
  for (const std::string& l : dims) d += l + "\r\n";
  WriteFile(dir / "Meth_Param.ish", m);
  WriteFile(dir / "Dimens.ish", d);
}

// Runs the model in dir in this process, as the runner does.
void RunInProcess(const fs::path& dir, ComparingHost& host) {
  std::vector<std::string> dims = ReadLines((dir / "Dimens.ish").string());
  auto state = std::make_unique<RunState>();
  AllocateRunArrays(*state, std::stoi(dims[0]), std::stoi(dims[1]), std::stoi(dims[2]),
                    std::stoi(dims[3]));
  ParameterSets sets;
  LoadParameterSets(sets, dir.string(), state->NDIM, state->NPAR,
                    std::vector<std::string>(state->NPAR + 1));
  ModelLibrary lib;
  RunInputs in;
  in.model_name = dir.filename().string();
  in.model_dir = dir.string();
  in.sets = &sets;
  EXPECT_EQ(RunCommand(*state, lib, host.boxes, host, in), RunEnd::kPlanned);
}

class DiagramPixels : public ::testing::TestWithParam<ExampleRun> {};

TEST_P(DiagramPixels, StampedPicturesAreThePaintersAtEveryPoint) {
  const ExampleRun& e = GetParam();
  TempDir project;
  const fs::path dir = project.path() / e.model;
  PrepareExample(e, dir);
  const fs::path cwd = fs::current_path();
  fs::current_path(project.path());  // where no fTABL.rsl lies
  ComparingHost host;
  RunInProcess(dir, host);
  fs::current_path(cwd);
  for (const std::string& line : host.boxes.log) EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
  EXPECT_GE(host.component_points, 5);
  EXPECT_GE(host.multiplicity_points, 5);
  EXPECT_EQ(host.component_differences, 0) << "of " << host.component_points << " points";
  EXPECT_EQ(host.multiplicity_differences, 0) << "of " << host.multiplicity_points << " points";

  // The runner's pictures of the same run are the painter's last pictures.
  const std::string cmd = "cd '" + project.str() + "' && '" BL_RUNNER "' --png '" +
                          (project.path() / "pic").string() + "' '" + dir.string() +
                          "' >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0);
  QImage components, multiplicity;
  ASSERT_TRUE(
      components.load(QString::fromStdString((project.path() / "pic-components.png").string())));
  ASSERT_TRUE(multiplicity.load(
      QString::fromStdString((project.path() / "pic-multiplicity.png").string())));
  EXPECT_EQ(
      DifferingPixels(components.convertToFormat(QImage::Format_RGB32), host.reference.component()),
      0);
  EXPECT_EQ(DifferingPixels(multiplicity.convertToFormat(QImage::Format_RGB32),
                            host.reference.multiplicity()),
            0);
}

std::vector<ExampleRun> Runs() {
  std::vector<ExampleRun> runs;
  for (const std::string& l :
       ReadLines((SourceDir() / "examples" / "project" / "ModelsList.txt").string())) {
    if (!l.empty()) runs.push_back({l, 0});
  }
  runs.push_back({"Bratu", 1000});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Project, DiagramPixels, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<ExampleRun>& info) {
                           return info.param.model +
                                  (info.param.ndel ? "_NDEL" + std::to_string(info.param.ndel)
                                                   : "");
                         });

}  // namespace
}  // namespace bl::test
