// The Run command: from the Run button to the end of the run. Loads the
// model library, opens the result tables, sets the run up from the four
// parameter sets, builds the initial approximation, checks it and runs the
// continuation; every end, planned or through an error, closes the tables.
#pragma once

#include <string>

#include "params/parameter_sets.h"
#include "state/run_state.h"

namespace bl {

class ModelLibrary;
class RunHost;

// What a run reads: the model, the four parameter sets as the windows hold
// them, and the initial-approximation table for INAP = 1 (a relative path is
// resolved against the process's current directory).
struct RunInputs {
  std::string model_name, model_dir;
  const ParameterSets* sets = nullptr;
  std::string initial_table_path = "fTABL.rsl";
  bool write_csv = false;  // also branch.csv, solutions.csv, special_points.csv
  AccuracySettings accuracy;
  // Keep the run in the model's history (MODEL_DIR/runs, core/kept_run.h)
  // once it starts computing.
  bool keep_history = false;
};

enum class RunEnd {
  kNotStarted,  // the model library did not load (its message was shown)
  kPlanned,     // one of the planned ends, reported through the host
  kError,       // an Error ended the run; shown with host.ShowError
  kStopped,     // the host asked for a stop; nothing was shown
  kRefused,     // the setup refused the run ("NEND > NBIF,   Exit"): no point computed
};

// The run, in this order: ClearMultiplicityDiagram; LoadModelLibrary (on
// failure the tables are not touched); the four tables opened with their
// headers; setup (SetupRun); the continuation loop (RunContinuation). The
// tables are closed at every end. An Error raised anywhere after the load
// (conversion, refusal of a parameter, file I/O, floating point, the
// step-limit answer) closes the tables and is shown with host.ShowError. A
// stop asked for by the host closes the tables and shows nothing.
RunEnd RunCommand(RunState& s, ModelLibrary& lib, RunHost& host, const RunInputs& in);

// The run setup, in this order: method parameters (refused when out of
// range), NEND against NBIF ("NEND > NBIF,   Exit"), the counters, the model
// parameters handed to RENAM, the problem parameters, the graph values
// (component numbers refused when out of range), the uniform start grid on
// [XMin, XMax], the initial approximation by INAP, the diagram scales and the
// check of the start values against their restrictions (one "0_IREG = 1" box
// per value outside, then the notice "i1=0, ireg=1, end"; QMOD outside
// [QMin, QMax] gives the notice without a box). Returns true when the
// continuation may start; false after a planned end it has reported, with
// *refused (when given) set for the refusal "NEND > NBIF,   Exit".
bool SetupRun(RunState& s, const ModelLibrary& lib, RunHost& host, const RunInputs& in,
              bool* refused = nullptr);

}  // namespace bl
