#include "core/run_command.h"

#include <exception>
#include <vector>

#include "common/error.h"
#include "common/fp_check.h"
#include "common/messages.h"
#include "common/run_watch.h"
#include "core/continuation_driver.h"
#include "core/kept_run.h"
#include "core/model_checks.h"
#include "core/run_host.h"
#include "core/run_limits.h"
#include "model/model_library.h"
#include "params/number_text.h"
#include "params/run_values.h"
#include "results/initial_table.h"
#include "results/result_tables.h"
#include "state/diagram_scales.h"
#include "state/run_state.h"

namespace bl {

namespace {

// Each set is converted into a scratch record and copied into the run state
// only when all of it converted (and, for the method values, passed their
// ranges), so a refused cell leaves the run state as it was.
void TakeMethodValues(RunState& s, const StringGrid& g) {
  RunState converted;
  ConvertMethodParams(g, converted);
  ValidateMethodValues(converted, s.NDIM, s.NMAX);
  CopyMethodValues(converted, s);
}

void ResetCounters(RunState& s) {
  s.N5 = s.NDEL + 1;
  s.ITER = 0;
  s.i1 = 0;
  s.KADAP = 0;
  s.IIND0 = s.IIND;
  s.JIND0 = s.JIND;
  s.KPASS = 1;
  s.ISOLV = 0;
  s.IBIF = 0;
  s.ISTEP = 0;
}

void TakeModelParams(RunState& s, const ModelLibrary& lib, const StringGrid& g) {
  std::vector<double> spar;
  ConvertModelParams(g, s.NPAR, spar);
  for (int r = 1; r <= s.NPAR; ++r) s.SPar[r] = spar[r];
  ClearFpFlags();
  lib.RENAM(s.SPar.data());
  CheckModelFpFlags(s, "RENAM");
  CheckRenamResult(s);
}

void TakeProblemValues(RunState& s, const StringGrid& g) {
  RunState converted;
  ConvertProblemParams(g, s.NDIM, converted);
  CopyProblemValues(converted, s, s.NDIM);
}

// Refused component numbers leave the run state as it was. Ranges of
// switched-off curves are not read: they keep the run state's values.
void TakeGraphValues(RunState& s, const GraphFields& f) {
  RunState converted;
  CopyGraphValues(s, converted);
  ConvertGraphParams(f, converted);
  ValidateGraphValues(converted, s.NDIM);
  CopyGraphValues(converted, s);
}

// A grid that overflows comes from its ends; the error names them.
void LayStartGrid(RunState& s) {
  ClearFpFlags();
  for (int i = 1; i <= s.N5; ++i) s.D[i] = (s.XMax - s.XMin) * (i - 1) / s.NDEL + s.XMin;
  if (const char* text = TakeFpError())
    throw Error(msg::With(
        text, "XMin = " + ExpText(s.XMin) + ", XMax = " + ExpText(s.XMax) + " in Grap_Param.ish"));
}

void BuildInitialApproximation(RunState& s, const ModelLibrary& lib, const std::string& table) {
  switch (s.INAP) {
    case 0:
      for (int i = 1; i <= s.N5; ++i) {
        for (int j = 1; j <= s.NDIM; ++j) s.V[i][j] = s.HY[j];
      }
      break;
    case 1:
      ReadInitialTable(s, table);
      break;
    case 2:
    case 3:
      ClearFpFlags();
      lib.INAPP(s.N5, s.NDIM, s.INAP, s.D.ref(), s.V.ref());
      CheckModelFpFlags(s, "INAPP");
      CheckInappResult(s);
      break;
    default:
      break;  // V keeps its contents
  }
}

// One "0_IREG = 1" box per start value outside its restriction, node-major;
// QMOD outside [QMin, QMax] counts without a box.
bool StartValuesOutside(RunState& s, Host& host) {
  s.IREG = 0;
  for (int i = 1; i <= s.N5; ++i) {
    for (int j = 1; j <= s.NDIM; ++j) {
      if (ValueOutsideRestrictions(s, i, j)) {
        s.IREG = 1;
        host.ShowMessage(msg::StartIregBox(s.IREG));
      }
    }
  }
  if (QmodOutsideRange(s)) s.IREG = 1;
  return s.IREG == 1;
}

}  // namespace

bool SetupRun(RunState& s, const ModelLibrary& lib, RunHost& host, const RunInputs& in,
              bool* refused) {
  TakeMethodValues(s, in.sets->method);
  if (NendExceedsNbif(s)) {
    host.boxes.ShowMessage(msg::kNendNbifExit);
    if (refused) *refused = true;
    return false;
  }
  ResetCounters(s);
  PrepareRunRows(s, s.NDEL);
  s.accuracy = in.accuracy;
  TakeModelParams(s, lib, in.sets->model);
  TakeProblemValues(s, in.sets->problem);
  TakeGraphValues(s, in.sets->graph);
  CheckValuesBeforeRun(s, s.NDIM);
  LayStartGrid(s);
  BuildInitialApproximation(s, lib, in.initial_table_path);
  ClearFpFlags();
  ComputeDiagramScales(s);
  CheckFpFlags();
  if (StartValuesOutside(s, host.boxes)) {
    host.boxes.ShowNotice(msg::kStartIreg, true);
    return false;
  }
  return true;
}

namespace {

// The run from its cleared diagram to its end. Every check that can refuse
// the run (conversion, ranges, NEND against NBIF, the start values) comes
// before the tables are opened: a run refused there leaves the previous run's
// tables and CSV files as they were, and adds nothing to the history.
RunEnd RunWithTables(RunState& s, ModelLibrary& lib, RunHost& host, const RunInputs& in,
                     ResultTables& tables, KeptRun& kept) {
  host.display.ClearMultiplicityDiagram();
  const bool loaded = in.keep_loaded_library && lib.LoadedFrom(in.model_dir);
  if (!loaded && !LoadModelLibrary(lib, in.model_name, in.model_dir, host.boxes))
    return RunEnd::kNotStarted;
  try {
    bool refused = false;
    if (!SetupRun(s, lib, host, in, &refused)) return refused ? RunEnd::kRefused : RunEnd::kPlanned;
    tables.Open(in.model_name, in.model_dir);
    tables.OpenBranchPoints(in.model_dir, s.NDIM);
    CurrentRunWatch().tables_opened = 1;
    if (in.write_csv) tables.OpenCsv(in.model_dir, s.NDIM, in.accuracy.EstimateOn());
    kept.Begin(s, tables);
    RunContinuation(s, lib, host, tables);
    tables.Close();
    return RunEnd::kPlanned;
  } catch (const RunStopped&) {
    try {
      tables.Close();
    } catch (const Error& e) {
      host.boxes.ShowError(e.what());
      return RunEnd::kError;
    }
    return RunEnd::kStopped;
  } catch (const Error& e) {
    try {
      tables.Close();
    } catch (const Error&) {
      // The run's own error is the one to show.
    }
    host.boxes.ShowError(e.what());
    return RunEnd::kError;
  } catch (const std::exception& e) {
    // Not a failure of the run's input or numerics, but the run must still
    // end with its tables closed and the reason shown.
    try {
      tables.Close();
    } catch (const std::exception&) {
    }
    host.boxes.ShowError(e.what());
    return RunEnd::kError;
  }
}

}  // namespace

RunEnd RunCommand(RunState& s, ModelLibrary& lib, Host& boxes, RunDisplay& display,
                  const RunInputs& in) {
  KeptRun kept(boxes, display, in);
  RunHost host{kept.boxes(), kept.display(), in.notices_do_not_stop};
  ResultTables tables;
  const RunEnd end = kept.Finish(s, tables, RunWithTables(s, lib, host, in, tables, kept));
  display.RunEnded(end, s.ISTEP);
  return end;
}

}  // namespace bl
