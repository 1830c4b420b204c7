// The drawing module of branchline-run: the diagram pictures of the working
// window (results/draw) behind the runner's DiagramPictures interface, and
// their PNG files. Built as a loadable module; the runner opens it only for
// --png.
#include <QImage>
#include <QString>

#include "app/diagram_pictures.h"
#include "common/error.h"
#include "common/file_safety.h"
#include "results/axes_plot.h"
#include "results/draw/axes_drawing.h"
#include "results/draw/diagram_images.h"

namespace bl {
namespace {

// Writes the picture beside path and renames it over path, so a link there
// is replaced, never followed.
bool SaveReplacing(const QImage& image, const std::string& path) {
  try {
    CheckReplaceable(path);
  } catch (const Error&) {
    return false;
  }
  if (!ClearBeside(path)) return false;
  if (!image.save(QString::fromStdString(BesideName(path)), "PNG")) return false;
  return RenameOver(path);
}

class ModulePictures : public DiagramPictures {
 public:
  void ClearComponent() override { images_.ClearComponent(); }
  void ClearMultiplicity() override { images_.ClearMultiplicity(); }
  void DrawComponent(const RunState& s) override { images_.DrawComponent(s); }
  void ExtendMultiplicity(const RunState& s) override { images_.ExtendMultiplicity(s); }
  bool SaveComponentPng(const char* path) override {
    return SaveReplacing(images_.component(), path);
  }
  bool SaveMultiplicityPng(const char* path) override {
    return SaveReplacing(images_.multiplicity(), path);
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
