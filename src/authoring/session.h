// The authoring session: the state that the start window and the working
// window show and that the authoring actions change, without any widget. The
// windows copy it into their controls after an action and back before one.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "params/param_grid.h"
#include "params/parameter_sets.h"
#include "params/text_file.h"

namespace bl {

// Enabled flags of the tool buttons of the start window's Equations tab.
// Once enabled, a button is never disabled again.
struct StartButtons {
  bool Work = false;
  bool Read = false;
  bool Clear = true;
  bool Save = false;
  bool Cmpl = false;
  bool Del = true;
};

// Status bar of either main window: eight panels, counted from 0.
using StatusPanels = std::array<std::string, 8>;

struct Session {
  // --- Project and current model ---
  std::filesystem::path ProjectDir;  // read once at start; every path is built from it
  std::string ModelName;             // current model name; empty at start
  std::string ModelDir;              // ProjectDir/ModelName once selected or compiled

  // --- Dimension fields (free text) and their converted values ---
  std::string ed_NDIM = "3";
  std::string ed_NPAR = "3";
  std::string ed_NMAX = "100";
  std::string ed_NBIF = "1000";
  int NDIM = 0;                         // number of equations
  int NPAR = 0;                         // number of model parameters
  int NMAX = 0;                         // largest number of grid intervals
  int NBIF = 0;                         // capacity of the multiplicity diagram
  std::vector<std::string> ParamNames;  // model parameter names, entries 1..NPAR (0 unused)

  // --- Model list cb_Equa ---
  std::vector<std::string> cb_Equa_Items;  // catalogue entries in file order
  std::string cb_Equa_Text;                // the list's edit text

  // --- Model source ---
  std::vector<std::string> Memo_Equa;                 // start window's editor, one entry per line
  std::vector<std::string> EquationsCopy;             // working window's Equations tab (not saved)
  TextEncoding SourceEncoding = TextEncoding::kUtf8;  // encoding Memo_Equa was read in

  // --- Parameter tables of the working window ---
  ParameterSets Params;

  // --- Status bars and buttons ---
  StatusPanels StartPanels;
  StatusPanels WorkPanels;
  StartButtons Buttons;
  bool RunEnabled = true;  // Run on the working window
};

// The directory of a model: ProjectDir/name with the platform separator.
inline std::string ModelDirFor(const Session& s, const std::string& name) {
  return (s.ProjectDir / name).string();
}

}  // namespace bl
