// The drawing of both diagrams per point against the computing of that
// point: the Bratu run at NDEL = 1000 in this process, three times, with
// both diagrams drawn at every point; prints drawing and computing per point
// and `draw/point:` (drawing over computing).
#include "authoring/dimensions.h"
#include "bench/bench.h"
#include "bench/measurements.h"
#include "core/run_command.h"
#include "params/parameter_sets.h"
#include "results/draw/diagram_images.h"
#include "state/run_state.h"

namespace bl::bench {

namespace {

// A run host that draws both diagrams and adds up the processor time spent
// drawing (component diagram and multiplicity step).
class DrawingTimer : public QuietRunHost {
 public:
  void ClearMultiplicityDiagram() override { images.ClearMultiplicity(); }
  void DrawComponentDiagram(const RunState& s) override {
    const double t0 = CpuSeconds();
    images.DrawComponent(s);
    drawing += CpuSeconds() - t0;
    ++points;
  }
  void ExtendMultiplicityDiagram(const RunState& s) override {
    const double t0 = CpuSeconds();
    images.ExtendMultiplicity(s);
    drawing += CpuSeconds() - t0;
  }

  DiagramImages images;
  double drawing = 0;
  int points = 0;
};

}  // namespace

void MeasureDrawing(Bench&) {
  namespace fs = std::filesystem;
  const fs::path dir = PrepareBratuGrid("drawing", 1000);
  if (dir.empty()) {
    std::printf("draw/point: not measured (the Bratu example did not build)\n");
    return;
  }
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);  // where no initial table lies
  DrawingTimer host;
  double total = 0;
  for (int rep = 0; rep < 3; ++rep) {
    RunState s;
    const Dimensions dims = ReadDimensionsFile(dir / "Dimens.ish");
    AllocateRunArrays(s, dims.NDIM, dims.NPAR, dims.NMAX, dims.NBIF);
    ParameterSets sets;
    LoadParameterSets(sets, dir.string(), s.NDIM, s.NPAR, std::vector<std::string>(s.NPAR + 1));
    ModelLibrary lib;
    RunInputs in;
    in.model_name = "Bratu";
    in.model_dir = dir.string();
    in.sets = &sets;
    const double t0 = CpuSeconds();
    RunCommand(s, lib, host.boxes, host, in);
    total += CpuSeconds() - t0;
  }
  fs::current_path(cwd);
  std::error_code ec;
  fs::remove_all(dir, ec);
  const double draw = host.drawing / host.points;
  const double compute = (total - host.drawing) / host.points;
  std::printf(
      "\ndrawing, Bratu at NDEL = 1000 (%d points): %.1f us per point drawing, "
      "%.1f us per point computing\n",
      host.points, draw * 1e6, compute * 1e6);
  std::printf("draw/point: %.3f\n", draw / compute);
}

}  // namespace bl::bench
