// What travels in the frames of a run: the request that starts it, and the
// parts of the run state that the window's diagrams, read-outs, pictures and
// list of special points read. The run encodes them from its state; the
// window applies them to its own copy of the run state (sized for the same
// dimensions), so its drawing code reads exactly what an in-process run
// would have left there.
#pragma once

#include <string>

#include "params/parameter_sets.h"
#include "relay/relay_frames.h"
#include "state/run_state.h"

namespace bl {
struct RunState;
struct SpecialMark;
}  // namespace bl

namespace bl::relay {

// Everything a run needs, as the window holds it when Run is pressed.
struct RunRequest {
  std::string model_name, model_dir;
  int NDIM = 0, NPAR = 0, NMAX = 0, NBIF = 0;
  ParameterSets sets;
  std::string initial_table_path;  // absolute: the project's fTABL.rsl
  bool write_csv = false;
  AccuracySettings accuracy;
  bool notices_do_not_stop = false;
};

Frame EncodeRunRequest(const RunRequest& r);
// Throws Error when the payload is not a complete request.
RunRequest DecodeRunRequest(const Frame& f);

// The accepted point's profile: the counters and read-out values, the
// diagram scales and curve settings, the grid D[1..N5] and the columns of V
// and WD that the curves show.
Frame EncodeComponent(const RunState& s);
// The multiplicity path: the counters and scales and BFX, BF1, BF2 from
// index `from` to ISTEP + 1 (as far as the arrays reach).
Frame EncodeMultiplicity(const RunState& s, int from);
// QMOD, ISTEP, IIND, JIND and INACC.
Frame EncodeReadouts(const RunState& s);
Frame EncodeSpecialPoint(const SpecialMark& m);

// Apply a frame of that kind to the window's copy of the run state. Throw
// Error when the frame does not fit the copy's arrays (nothing is written
// outside them).
void ApplyComponent(const Frame& f, RunState& s);
void ApplyMultiplicity(const Frame& f, RunState& s);
void ApplyReadouts(const Frame& f, RunState& s);
SpecialMark DecodeSpecialPoint(const Frame& f);

// A frame holding one text (messages, notices, reports) and, for a notice,
// whether it is placed at the run position.
Frame TextFrame(FrameKind kind, const std::string& text, int flag = 0);
std::string FrameText(const Frame& f, int* flag = nullptr);

}  // namespace bl::relay
