// The Run command: from the Run button to the end of the run. Loads the
// model library, opens the result tables, sets the run up from the four
// parameter sets, builds the initial approximation, checks it and runs the
// continuation; every end, planned or through an error, closes the tables.
#pragma once

#include <string>

#include "core/run_host.h"
#include "params/parameter_sets.h"
#include "state/run_state.h"

namespace bl {

class ModelLibrary;

// What a run reads: the model, the four parameter sets as the windows hold
// them, and the initial-approximation table for INAP = 1 (a relative path is
// resolved against the process's current directory).
struct RunInputs {
  std::string model_name, model_dir;
  const ParameterSets* sets = nullptr;
  std::string initial_table_path = "fTABL.rsl";
  bool write_csv = false;  // also branch.csv, solutions.csv, special_points.csv
  AccuracySettings accuracy;
  // The solution-found notice does not wait for OK (the model's setting).
  bool notices_do_not_stop = false;
  // A process that serves several runs of one model keeps the library it
  // loaded for an earlier run of that model (the model's own variables live
  // on); otherwise every run loads the library afresh.
  bool keep_loaded_library = false;
  // Keep the run in the model's history (MODEL_DIR/runs, core/kept_run.h)
  // once it starts computing.
  bool keep_history = false;
};

// The run, in this order: ClearMultiplicityDiagram; LoadModelLibrary (on
// failure the tables are not touched); setup (SetupRun); the four tables
// opened with their headers; the continuation loop (RunContinuation). A run
// that the setup refuses or ends leaves the tables of the previous run as
// they were. The tables are closed at every end. An Error raised anywhere
// after the load (conversion, refusal of a parameter, file I/O, floating
// point, the step-limit answer) closes the tables and is shown with
// ShowError. A stop asked for by the display closes the tables and shows
// nothing. The run's boxes go to `boxes`, what it shows to `display`; every
// end that returns is also told to display.RunEnded.
RunEnd RunCommand(RunState& s, ModelLibrary& lib, Host& boxes, RunDisplay& display,
                  const RunInputs& in);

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
