// The drawing of both diagrams per point against the computing of that
// point: the Bratu run at NDEL = 1000 in this process, three times, with
// both diagrams drawn at every point; prints drawing and computing per point
// and `draw/point:` (drawing over computing); then once more with two kept
// runs overlaid in the multiplicity diagram, `overlay/draw:` (drawing with
// them over drawing without).
#include "authoring/dimensions.h"
#include "bench/bench.h"
#include "bench/measurements.h"
#include "core/run_command.h"
#include "params/parameter_sets.h"
#include "results/draw/diagram_images.h"
#include "results/kept_branch.h"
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
  KeptBranch kept;  // the first run's path, to overlay on the last one
  double plain_drawing = 0;
  int plain_points = 0;
  for (int rep = 0; rep < 4; ++rep) {
    if (rep == 3) {
      // The last run with two kept runs overlaid.
      plain_drawing = host.drawing, plain_points = host.points;
      KeptBranch other = kept;
      other.run = 2;
      for (double& y : other.bf1) y *= 0.8;
      host.images.SetOverlays({kept, other});
    }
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
    if (rep < 3) total += CpuSeconds() - t0;
    if (rep == 0) {
      kept.run = 1;
      for (int i = 1; i <= s.ISTEP; ++i) {
        kept.step.push_back(i - 1);
        kept.x.push_back(s.BFX[i]);
        kept.bf1.push_back(s.BF1[i]);
        kept.bf2.push_back(s.BF2[i]);
      }
    }
  }
  fs::current_path(cwd);
  std::error_code ec;
  fs::remove_all(dir, ec);
  const double draw = plain_drawing / plain_points;
  const double compute = (total - plain_drawing) / plain_points;
  const double overlaid = (host.drawing - plain_drawing) / (host.points - plain_points);
  std::printf(
      "\ndrawing, Bratu at NDEL = 1000 (%d points): %.1f us per point drawing, "
      "%.1f us per point computing; %.1f us per point drawing with two kept runs overlaid\n",
      plain_points, draw * 1e6, compute * 1e6, overlaid * 1e6);
  std::printf("draw/point: %.3f\n", draw / compute);
  std::printf("overlay/draw: %.3f\n", overlaid / draw);
}

}  // namespace bl::bench
