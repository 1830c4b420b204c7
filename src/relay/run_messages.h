// What travels in the frames of a run, both ways, each encoder beside its
// decoder: the request that starts a run and the answers to its boxes
// (window to run); the parts of the run state that the window's diagrams,
// read-outs, pictures and list of special points read, the boxes and the
// run's end (run to window). Each frame's fields are listed once and the
// same list serves both directions. A decoder reads its frame whole and
// checks it against the window's arrays before it writes anything; a frame
// that is short, longer than its fields, or does not fit is refused with an
// Error and leaves the window's copy of the run state as it was.
#pragma once

#include <optional>
#include <string>

#include "core/run_host.h"
#include "params/parameter_sets.h"
#include "relay/relay_frames.h"
#include "state/run_state.h"

namespace bl {
struct RunState;
struct SpecialMark;
}  // namespace bl

namespace bl::relay {

// --- Window to run ---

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
// Throws Error when the frame is not a complete request.
RunRequest DecodeRunRequest(const Frame& f);

// The window's answers to the run's boxes: a box shown (OK), Yes or No, the
// text of an input box or its cancel.
Frame Acknowledgement();
Frame ConfirmAnswer(bool yes);
Frame InputAnswer(const std::optional<std::string>& text);
// Throw Error when the frame is not an answer of that kind.
void DecodeAcknowledgement(const Frame& f);
bool DecodeConfirmAnswer(const Frame& f);
std::optional<std::string> DecodeInputAnswer(const Frame& f);

// --- Run to window ---

// The accepted point's profile: the counters and read-out values, the
// diagram scales and curve settings, the grid D[1..N5] and the columns of V
// and WD that the curves show.
Frame EncodeComponent(const RunState& s);
// The multiplicity path: the counters and scales and BFX, BF1, BF2 from
// index `from` to ISTEP + 1 (as far as the arrays reach).
Frame EncodeMultiplicity(const RunState& s, int from);
// QMOD, ISTEP, IIND, JIND and INACC (with N5 and NDEL).
Frame EncodeReadouts(const RunState& s);
Frame EncodeSpecialPoint(const SpecialMark& m);

// Apply a frame of that kind to the window's copy of the run state, once it
// has been read whole and found to fit the copy's arrays; otherwise throw
// Error and write nothing.
void ApplyComponent(const Frame& f, RunState& s);
void ApplyMultiplicity(const Frame& f, RunState& s);
void ApplyReadouts(const Frame& f, RunState& s);
SpecialMark DecodeSpecialPoint(const Frame& f);

// A frame holding one text (messages, errors, notices, confirmations, the
// syntax report, the supervisor's reports) and a number (for a notice,
// whether it is placed at the run position; for a report, the last step).
Frame TextFrame(FrameKind kind, const std::string& text, int flag = 0);
std::string FrameText(const Frame& f, int* flag = nullptr);

// The step-limit prompt.
struct InputBoxText {
  std::string caption, prompt, default_text;
};
Frame EncodeInputBox(const InputBoxText& box);
InputBoxText DecodeInputBox(const Frame& f);

// The run returned: how, and ISTEP then.
struct RunReturned {
  RunEnd end = RunEnd::kNotStarted;
  int step = 0;
};
Frame EndFrame(RunEnd end, int step);
RunReturned DecodeEnd(const Frame& f);

}  // namespace bl::relay
