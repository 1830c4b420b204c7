#include "core/continuation_driver.h"

#include <cmath>

#include "common/error.h"
#include "common/fp_check.h"
#include "common/messages.h"
#include "common/run_watch.h"
#include "core/branch_points.h"
#include "core/mesh_adaptation.h"
#include "core/model_checks.h"
#include "core/newton_pass.h"
#include "core/precise_points.h"
#include "core/run_host.h"
#include "core/run_limits.h"
#include "core/special_points.h"
#include "core/step_control.h"
#include "core/table_records.h"
#include "model/model_library.h"
#include "params/number_text.h"
#include "params/run_values.h"
#include "results/result_tables.h"
#include "state/run_state.h"

namespace bl {

namespace {

// What the loop does after an accepted point.
enum class Next { kPass, kEnd };

// Adapts the mesh before the first pass at a restart point (or, with
// KADAP = NSTEP from the start, before the first point). A reference
// component chosen at the right grid end follows that end to its new index.
void AdaptMeshForRestart(RunState& s, const ModelLibrary& lib, RunHost& host) {
  const int old_n5 = s.N5;
  const bool reference_at_right_end = s.JIND0 != 0 && s.IIND0 == old_n5;
  AdaptMesh(s, lib, host.boxes);
  if (reference_at_right_end) s.IIND0 = s.N5;
  if (s.ISTEP < 3) host.boxes.ShowMessage(msg::AdaptIstep(s.ISTEP));
}

void CallAdfun(RunState& s, const ModelLibrary& lib) {
  ClearFpFlags();
  lib.ADFUN(s.N5, s.QMOD, s.V.data(), s.WD.ref());
  CheckModelFpFlags(s, "ADFUN");
  CheckAdfunResult(s);
}

void CallBifc(RunState& s, const ModelLibrary& lib) {
  ClearFpFlags();
  lib.BIFC(s.ISTEP, s.N5, s.QMOD, s.V.data(), s.NKC.v, s.BFX.ref(), s.BF1.ref(), s.BF2.ref());
  CheckModelFpFlags(s, "BIFC");
  CheckBifcResult(s);
}

// A standard step of 0 (HV[j] or HMOD, taken when its parameter became
// current) makes the step control divide by zero, and one so large that EMAX
// steps overflow makes it overflow; its error names the step.
template <class F>
auto NamingAZeroStep(const RunState& s, F step_control) {
  try {
    return step_control();
  } catch (const Error& e) {
    const std::string text = e.what();
    const bool fp =
        text == msg::kFpDivByZero || text == msg::kFpInvalid || text == msg::kFpOverflow;
    const bool step_at_fault = s.H5 == 0 || !std::isfinite(s.EMAX * s.H5);
    if (!fp || !step_at_fault) throw;
    const std::string name = s.JIND == 0 ? "HMOD" : "HV[" + std::to_string(s.JIND) + "]";
    throw Error(msg::With(text, msg::ParameterAt(name, ExpText(s.H5), kProblemParamFile)));
  }
}

bool AnyValueOutsideRestrictions(const RunState& s) {
  for (int i = 1; i <= s.N5; ++i) {
    for (int j = 1; j <= s.NDIM; ++j) {
      if (ValueOutsideRestrictions(s, i, j)) return true;
    }
  }
  return false;
}

// The point is accepted by Newton but lies outside the restrictions.
Next RejectPoint(RunState& s, RunHost& host, ResultTables& tables) {
  switch (HalveAfterRejection(s)) {
    case Halving::kAtStartPoint:
      host.boxes.ShowNotice(msg::kStartIreg, false);
      return Next::kEnd;
    case Halving::kStepTooSmall:
      tables.WriteClosingSwitchPointRecord(s);
      host.boxes.ShowNotice(msg::kIregStepTooSmall, false);
      return Next::kEnd;
    case Halving::kPredicted:
      break;
  }
  return Next::kPass;
}

// The accepted-point sequence, in the order in which its effects become visible.
Next RecordAcceptedPoint(RunState& s, const ModelLibrary& lib, RunHost& host, ResultTables& tables,
                         PreciseLocator* precise, BranchPointSearch* branch_points) {
  if (QmodOutsideRange(s)) {
    host.boxes.ShowNotice(msg::kQmodOutOfRange, false);
    return Next::kEnd;
  }
  s.IREG = AnyValueOutsideRestrictions(s) ? 1 : 0;
  if (s.IREG == 1) return RejectPoint(s, host, tables);

  if (s.i1 != 0) FindSpecialPoints(s, tables, host, precise);
  if (branch_points != nullptr) branch_points->AtAcceptedPoint(s, tables);
  if (s.ADF == 1) CallAdfun(s, lib);
  s.KTAB = 2;
  WriteTableRecord(s, tables, host);
  // Whoever watches the run from outside can say up to which point the
  // tables hold its records.
  CurrentRunWatch().step = s.ISTEP;
  if (!BifcIndexFits(s)) {
    host.boxes.ShowMessage(msg::kNendNbif);
    return Next::kEnd;
  }
  CallBifc(s, lib);

  s.KPASS = 1;
  FinishTangentAndChooseParameter(s);
  const bool restart =
      NamingAZeroStep(s, [&] { return StepBookkeeping(s); }) == Bookkeeping::kRestart;
  tables.FinishBranchRow(s, restart);
  if (branch_points != nullptr) branch_points->AfterStep(s, restart);
  if (restart) {
    s.KADAP = s.NSTEP;
    s.ITER = 0;
    s.i1 = 0;
    return Next::kPass;
  }
  s.i1 = s.i1 + 1;
  s.KADAP = 0;

  host.display.ExtendMultiplicityDiagram(s);
  if (s.ISTEP > 0) tables.WriteMultiplicityRow(s);
  s.ISTEP = s.ISTEP + 1;
  host.display.UpdateRunReadouts(s);
  if (s.ISTEP > s.NEND && CheckStepLimit(s, host.boxes) == StepLimit::kEnd) return Next::kEnd;

  NamingAZeroStep(s, [&] { Predict(s); });
  return Next::kPass;
}

}  // namespace

bool ValueOutsideRestrictions(const RunState& s, int i, int j) {
  const double v = s.V[i][j];
  return !(v >= s.HL[j]) || v > s.HR[j];
}

bool QmodOutsideRange(const RunState& s) { return !(s.QMOD >= s.QMin) || s.QMOD > s.QMax; }

void RunContinuation(RunState& s, const ModelLibrary& lib, RunHost& host, ResultTables& tables) {
  PreciseLocator locator(lib, host);
  PreciseLocator* precise = s.accuracy.precise ? &locator : nullptr;
  BranchPointSearch search(lib, host);
  BranchPointSearch* branch_points = s.accuracy.branch_points ? &search : nullptr;
  s.IBPT = 0;
  for (;;) {
    if (host.display.StopRequested()) throw RunStopped{};
    if (s.KADAP == s.NSTEP && s.ITER == 0) AdaptMeshForRestart(s, lib, host);
    NewtonPass(s, lib, host.boxes);
    switch (ConvergenceDecision(s)) {
      case PassOutcome::kPassAgain:
      case PassOutcome::kFinalPass:
        continue;
      case PassOutcome::kFailed:
        if (HalveAfterFailure(s) != Halving::kPredicted) {
          host.boxes.ShowNotice(msg::kIterStepTooSmall, false);
          return;
        }
        continue;
      case PassOutcome::kAccepted:
        if (RecordAcceptedPoint(s, lib, host, tables, precise, branch_points) == Next::kEnd) {
          return;
        }
        continue;
    }
  }
}

}  // namespace bl
