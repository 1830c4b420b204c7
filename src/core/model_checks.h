// What the run checks after a model procedure returns, and how it says where
// a fault came from: a raised floating-point flag, or a NaN or infinity in a
// result that nothing else checks, ends the run with the error's own text
// followed by the procedure and the point, e.g. "Floating point division by
// zero (in JACOB at x = 2.50000E-01, ISTEP = 3)" or "Invalid floating point
// operation (in BIFC at ISTEP = 7: BF1[8] = nan)".
#pragma once

#include <functional>
#include <string>

#include "common/fp_check.h"
#include "state/run_state.h"

namespace bl {

// Where in the interval a procedure was called: nowhere in particular, or
// at x = DD (the right-hand sides).
enum class ModelPlace { kNone, kAtDD };

// Throws the error of a raised floating-point flag (clearing the flags) with
// "in PROCEDURE at x = DD, ISTEP = n" after it. When the flags were not
// cleared right before the call, `again` repeats the call on the same
// arguments: a flag the repeated call does not raise again came from the
// system's own work before it, and its error is thrown without a place.
[[noreturn]] void ThrowModelFpFault(const RunState& s, const char* procedure, ModelPlace place,
                                    const std::function<void()>& again);

// After a model call: nothing unless a flag is raised (the test costs what
// CheckFpFlags costs; the place is put into words only for the error).
template <class Again>
inline void CheckModelFpFlags(const RunState& s, const char* procedure, ModelPlace place,
                              Again&& again) {
  if (FpFlagsRaised()) ThrowModelFpFault(s, procedure, place, again);
}
// For a call right after ClearFpFlags: every raised flag is the model's.
inline void CheckModelFpFlags(const RunState& s, const char* procedure) {
  if (FpFlagsRaised()) ThrowModelFpFault(s, procedure, ModelPlace::kNone, {});
}

// After RENAM: SPar[1..NPAR] are numbers.
void CheckRenamResult(const RunState& s);
// After INAPP: D[1..N5] (INAP = 3) and V[1..N5][1..NDIM] are numbers.
void CheckInappResult(const RunState& s);
// After ADFUN: WD[1..N5][1..NDIM] are numbers.
void CheckAdfunResult(const RunState& s);
// After BIFC: BFX, BF1, BF2 at index ISTEP+1 are numbers.
void CheckBifcResult(const RunState& s);

}  // namespace bl
