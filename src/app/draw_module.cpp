// The drawing module of branchline-run: the diagram pictures of the working
// window (results/draw) behind the runner's DiagramPictures interface, and
// their PNG and SVG files. Built as a loadable module; the runner opens it
// only for --png and --svg.
#include <exception>
#include <string>
#include <vector>

#include "app/diagram_pictures.h"
#include "results/axes_plot.h"
#include "results/draw/axes_drawing.h"
#include "results/draw/diagram_images.h"
#include "results/draw/picture_files.h"
#include "results/kept_branch.h"

namespace bl {
namespace {

class ModulePictures : public DiagramPictures {
 public:
  void ClearComponent() override { images_.ClearComponent(); }
  void ClearMultiplicity() override { images_.ClearMultiplicity(); }
  void DrawComponent(const RunState& s) override { images_.DrawComponent(s); }
  void ExtendMultiplicity(const RunState& s) override { images_.ExtendMultiplicity(s); }
  bool SaveComponentPng(const char* path) override {
    return Saved([&] { SavePng(images_.component(), path); });
  }
  bool SaveMultiplicityPng(const char* path) override {
    return Saved([&] { SavePng(images_.shown_multiplicity(), path); });
  }
  bool SaveAxesPictures(const RunState& s, const char* marks, const char* prefix,
                        const char* q_name) override {
    const std::string p = prefix;
    return Saved([&] {
      SaveAxesPlot(ComponentAxesPlot(s), p + "-components");
      SaveAxesPlot(MultiplicityAxesPlot(s, ParseMarksText(marks), q_name, images_.overlays()),
                   p + "-multiplicity");
    });
  }
  bool SetOverlays(const char* model_dir, const char* runs) override {
    return Saved([&] {
      std::vector<KeptBranch> kept;
      const std::string text = runs;
      if (!text.empty())
        for (int run : ParseRunList(text).value_or(std::vector<int>{}))
          kept.push_back(ReadKeptBranch(model_dir, run));
      images_.SetOverlays(std::move(kept));
    });
  }
  const char* LastError() const override { return error_.c_str(); }

 private:
  // Runs an action; a failure's text is kept for LastError, since no exception
  // crosses the module's boundary.
  template <class F>
  bool Saved(F action) {
    error_.clear();
    try {
      action();
      return true;
    } catch (const std::exception& e) {
      error_ = e.what();
      return false;
    }
  }

  DiagramImages images_;
  std::string error_;
};

}  // namespace
}  // namespace bl

extern "C" bl::DiagramPictures* bl_create_diagram_pictures() { return new bl::ModulePictures; }
