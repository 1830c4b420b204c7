// Run limits: the step limit NEND, raised by the user at the limit, and its
// relation to NBIF, the capacity of the multiplicity-diagram arrays BFX, BF1,
// BF2 (indexes 0..NBIF; BIFC stores point ISTEP+1).
#pragma once

namespace bl {

class Host;
struct RunState;

// The start check: a run whose NEND exceeds NBIF is not started.
bool NendExceedsNbif(const RunState& s);

// Whether BIFC may store the present point at index ISTEP+1 (<= NBIF).
bool BifcIndexFits(const RunState& s);

enum class StepLimit { kGoOn, kEnd };

// Tested after every recorded point, with ISTEP already increased. Nothing
// while ISTEP <= NEND. Otherwise, when NBIF < NEND: the message "NEND > NBIF"
// and the run ends. Otherwise the input box "   NBIF = .., NEND = .." asks for
// dNEND (default and cancel: "0"); 0 ends the run without a message, a
// positive value is added to NEND. A negative answer, or one that would carry
// NEND past the largest int, is refused with a message giving the allowed
// range and asked again. An answer that is not an integer throws the
// conversion error.
StepLimit CheckStepLimit(RunState& s, Host& host);

}  // namespace bl
