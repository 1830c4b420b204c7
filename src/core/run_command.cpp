#include "core/run_command.h"

#include <exception>
#include <vector>

#include "common/error.h"
#include "common/fp_check.h"
#include "common/messages.h"
#include "core/continuation_driver.h"
#include "core/run_host.h"
#include "core/run_limits.h"
#include "model/model_library.h"
#include "params/run_values.h"
#include "results/initial_table.h"
#include "results/result_tables.h"
#include "state/diagram_scales.h"
#include "state/run_state.h"

namespace bl {

namespace {

void TakeMethodValues(RunState& s, const MethodValues& m) {
  s.NDEL = m.NDEL;
  s.QMOD = m.QMOD;
  s.QSTEP = m.QSTEP;
  s.DIREC = m.DIREC;
  s.IIND = m.IIND;
  s.JIND = m.JIND;
  s.IPAR = m.IPAR;
  s.EMIN = m.EMIN;
  s.ACCEL = m.ACCEL;
  s.EMAX = m.EMAX;
  s.EXACT = m.EXACT;
  s.LIM0 = m.LIM0;
  s.LIM = m.LIM;
  s.NCOM = m.NCOM;
  s.DMAX = m.DMAX;
  s.NSTEP = m.NSTEP;
  s.EX0 = m.EX0;
  s.NEND = m.NEND;
  s.HDIF = m.HDIF;
  s.EXD = m.EXD;
  s.HMIN = m.HMIN;
  s.ITABL = m.ITABL;
  s.BON = m.BON;
  s.JAC = m.JAC;
  s.INAP = m.INAP;
  s.ADF = m.ADF;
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
  CheckFpFlags();
}

void TakeProblemValues(RunState& s, const StringGrid& g) {
  ProblemValues p;
  ConvertProblemParams(g, s.NDIM, p);
  for (int j = 1; j <= s.NDIM; ++j) {
    s.HV[j] = p.HV[j];
    s.YS[j] = p.YS[j];
    s.HL[j] = p.HL[j];
    s.HR[j] = p.HR[j];
    s.HY[j] = p.HY[j];
  }
  s.HMOD = p.HMOD;
  s.QMODS = p.QMODS;
}

void TakeGraphValues(RunState& s, const GraphFields& f) {
  // Ranges of switched-off curves are not read: they keep the run state's values.
  GraphValues g;
  for (int k = 1; k <= 5; ++k) {
    g.CurveMin[k] = s.CurveMin[k];
    g.CurveMax[k] = s.CurveMax[k];
  }
  for (int m = 1; m <= 2; ++m) {
    g.BFMin[m] = s.BFMin[m];
    g.BFMax[m] = s.BFMax[m];
  }
  ConvertGraphParams(f, g);
  ValidateGraphValues(g, s.NDIM);
  s.XMin = g.XMin;
  s.XMax = g.XMax;
  s.QMin = g.QMin;
  s.QMax = g.QMax;
  s.QSolv = g.QSolv;
  for (int k = 1; k <= 5; ++k) {
    s.CurveComponent[k] = g.CurveComponent[k];
    s.CurveMin[k] = g.CurveMin[k];
    s.CurveMax[k] = g.CurveMax[k];
  }
  s.NKC[0] = 0;
  s.NKC[1] = g.NKC1;
  s.NKC[2] = g.NKC2;
  s.NKC[3] = 0;
  for (int m = 1; m <= 2; ++m) {
    s.BFMin[m] = g.BFMin[m];
    s.BFMax[m] = g.BFMax[m];
  }
}

void LayStartGrid(RunState& s) {
  ClearFpFlags();
  for (int i = 1; i <= s.N5; ++i) s.D[i] = (s.XMax - s.XMin) * (i - 1) / s.NDEL + s.XMin;
  CheckFpFlags();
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
      CheckFpFlags();
      break;
    default:
      break;  // V keeps its contents
  }
}

// One "0_IREG = 1" box per start value outside its restriction, node-major;
// QMOD outside [QMin, QMax] counts without a box.
bool StartValuesOutside(RunState& s, RunHost& host) {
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

bool SetupRun(RunState& s, const ModelLibrary& lib, RunHost& host, const RunInputs& in) {
  MethodValues method;
  ConvertMethodParams(in.sets->method, method);
  TakeMethodValues(s, method);
  ValidateMethodValues(method, s.NDIM, s.NMAX);
  if (NendExceedsNbif(s)) {
    host.ShowMessage(msg::kNendNbifExit);
    return false;
  }
  ResetCounters(s);
  TakeModelParams(s, lib, in.sets->model);
  TakeProblemValues(s, in.sets->problem);
  TakeGraphValues(s, in.sets->graph);
  LayStartGrid(s);
  BuildInitialApproximation(s, lib, in.initial_table_path);
  ClearFpFlags();
  ComputeDiagramScales(s);
  CheckFpFlags();
  if (StartValuesOutside(s, host)) {
    host.ShowNotice(msg::kStartIreg, true);
    return false;
  }
  return true;
}

RunEnd RunCommand(RunState& s, ModelLibrary& lib, RunHost& host, const RunInputs& in) {
  host.ClearMultiplicityDiagram();
  if (!LoadModelLibrary(lib, in.model_name, in.model_dir, host)) return RunEnd::kNotStarted;
  ResultTables tables;
  try {
    tables.Open(in.model_name, in.model_dir);
    if (in.write_csv) tables.OpenCsv(in.model_dir, s.NDIM);
    if (SetupRun(s, lib, host, in)) RunContinuation(s, lib, host, tables);
    tables.Close();
    return RunEnd::kPlanned;
  } catch (const Error& e) {
    try {
      tables.Close();
    } catch (const Error&) {
      // The run's own error is the one to show.
    }
    host.ShowError(e.what());
    return RunEnd::kError;
  } catch (const std::exception& e) {
    // Not a failure of the run's input or numerics, but the run must still
    // end with its tables closed and the reason shown.
    try {
      tables.Close();
    } catch (const std::exception&) {
    }
    host.ShowError(e.what());
    return RunEnd::kError;
  }
}

}  // namespace bl
