// The runner's diagram pictures, drawn by a module that is loaded only when
// pictures are wanted, so that a run without pictures loads no drawing code
// (the module brings the painter and its toolkit with it).
#pragma once

#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "results/axes_plot.h"

namespace bl {

struct RunState;

// The two diagrams, drawn as the working window draws them. The module has
// its own C++ runtime, so nothing that runtime allocates crosses this
// interface: plain texts in, yes or no out.
class DiagramPictures {
 public:
  virtual ~DiagramPictures() = default;
  virtual void ClearComponent() = 0;
  virtual void ClearMultiplicity() = 0;
  virtual void DrawComponent(const RunState& s) = 0;
  virtual void ExtendMultiplicity(const RunState& s) = 0;
  // Every file is written beside the old and renamed over it.
  // Write one picture as a PNG file; false when it cannot be written.
  virtual bool SaveComponentPng(const char* path) = 0;
  virtual bool SaveMultiplicityPng(const char* path) = 0;
  // Both diagrams with real axes as PREFIX-components.svg,
  // PREFIX-components@2x.png, PREFIX-multiplicity.svg and
  // PREFIX-multiplicity@2x.png. marks: one line per special point,
  // "kind number q step_after". q_name titles the multiplicity diagram's
  // x-axis (empty: "Q"). False when a file cannot be written.
  virtual bool SaveAxesPictures(const RunState& s, const char* marks, const char* prefix,
                                const char* q_name) = 0;
  // Kept runs of the model in model_dir drawn beside the live run in the
  // multiplicity pictures (runs: "1,3"; empty: none). False when a run
  // cannot be read.
  virtual bool SetOverlays(const char* model_dir, const char* runs) = 0;
  // Why the last save or SetOverlays failed, naming the file or the run ("Not a regular file:
  // PATH", "File access denied: PATH"); valid until the next call.
  virtual const char* LastError() const = 0;
};

// The special points as the text SaveAxesPictures takes, and back (both
// sides of the module boundary compile these).
inline std::string MarksText(const std::vector<SpecialMark>& marks) {
  std::string text;
  for (const SpecialMark& m : marks) {
    char q[64];
    const auto r = std::to_chars(q, q + sizeof q, m.q);
    text += m.kind + " " + std::to_string(m.number) + " " + std::string(q, r.ptr) + " " +
            std::to_string(m.step_after) + "\n";
  }
  return text;
}
inline std::vector<SpecialMark> ParseMarksText(const char* text) {
  std::vector<SpecialMark> marks;
  std::istringstream in{std::string(text)};
  std::string kind, number, q, step;
  while (in >> kind >> number >> q >> step) {
    SpecialMark m;
    m.kind = kind;
    std::from_chars(number.data(), number.data() + number.size(), m.number);
    std::from_chars(q.data(), q.data() + q.size(), m.q);
    std::from_chars(step.data(), step.data() + step.size(), m.step_after);
    marks.push_back(m);
  }
  return marks;
}

// The function the drawing module exports under kCreatePicturesSymbol: a new
// pair of blank pictures, owned by the caller.
using CreatePicturesFn = DiagramPictures* (*)();
inline constexpr const char* kCreatePicturesSymbol = "bl_create_diagram_pictures";

// Pictures from the drawing module `module_path`, which stays loaded while
// they live.
class LoadedPictures {
 public:
  LoadedPictures() = default;
  LoadedPictures(const LoadedPictures&) = delete;
  LoadedPictures& operator=(const LoadedPictures&) = delete;
  ~LoadedPictures();

  // Loads the module and creates the pictures; false with the reason in
  // *error when the module cannot be loaded or lacks its entry point.
  bool Load(const std::string& module_path, std::string* error);

  DiagramPictures* get() const { return pictures_.get(); }

 private:
  void* handle_ = nullptr;
  std::unique_ptr<DiagramPictures> pictures_;
};

}  // namespace bl
