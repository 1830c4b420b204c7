// The current model as the authoring actions see it: where the project lies,
// which model is current, its four dimensions and its parameter names. The
// windows hold one such record; the actions take it (or the part they need)
// and never see a widget.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bl {

// The four sizes of a model, in the order of Dimens.ish.
struct Dimensions {
  int NDIM = 0;  // number of equations
  int NPAR = 0;  // number of model parameters
  int NMAX = 0;  // largest number of grid intervals
  int NBIF = 0;  // capacity of the multiplicity diagram
};

struct CurrentModel {
  std::filesystem::path ProjectDir;     // read once at start; every path is built from it
  std::string ModelName;                // current model name; empty at start
  std::string ModelDir;                 // ProjectDir/ModelName once selected or compiled
  Dimensions dims;                      // set by a selection, Read, Template and Work
  std::vector<std::string> ParamNames;  // model parameter names, entries 1..NPAR (0 unused)
};

// The directory of a model: ProjectDir/name with the platform separator.
inline std::string ModelDirFor(const std::filesystem::path& project_dir, const std::string& name) {
  return (project_dir / name).string();
}

}  // namespace bl
