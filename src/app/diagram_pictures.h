// The runner's diagram pictures, drawn by a module that is loaded only when
// pictures are wanted, so that a run without pictures loads no drawing code
// (the module brings the painter and its toolkit with it).
#pragma once

#include <memory>
#include <string>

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
  // Write one picture as a PNG file; false when it cannot be written.
  virtual bool SaveComponentPng(const char* path) = 0;
  virtual bool SaveMultiplicityPng(const char* path) = 0;
};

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
