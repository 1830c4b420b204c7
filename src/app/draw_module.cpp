// The drawing module of branchline-run: the diagram pictures of the working
// window (results/draw) behind the runner's DiagramPictures interface, and
// their PNG files. Built as a loadable module; the runner opens it only for
// --png.
#include <QImage>
#include <QString>

#include "app/diagram_pictures.h"
#include "results/axes_plot.h"
#include "results/draw/axes_drawing.h"
#include "results/draw/diagram_images.h"

namespace bl {
namespace {

class ModulePictures : public DiagramPictures {
 public:
  void ClearComponent() override { images_.ClearComponent(); }
  void ClearMultiplicity() override { images_.ClearMultiplicity(); }
  void DrawComponent(const RunState& s) override { images_.DrawComponent(s); }
  void ExtendMultiplicity(const RunState& s) override { images_.ExtendMultiplicity(s); }
  bool SaveComponentPng(const char* path) override {
    return images_.component().save(QString::fromUtf8(path), "PNG");
  }
  bool SaveMultiplicityPng(const char* path) override {
    return images_.multiplicity().save(QString::fromUtf8(path), "PNG");
  }
  bool SaveAxesPictures(const RunState& s, const char* marks, const char* prefix,
                        const char* q_name) override {
    const std::string p = prefix;
    return SaveAxesPlot(ComponentAxesPlot(s), p + "-components") &&
           SaveAxesPlot(MultiplicityAxesPlot(s, ParseMarksText(marks), q_name),
                        p + "-multiplicity");
  }

 private:
  DiagramImages images_;
};

}  // namespace
}  // namespace bl

extern "C" bl::DiagramPictures* bl_create_diagram_pictures() { return new bl::ModulePictures; }
