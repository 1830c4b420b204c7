// The window's end of a run in another process: each frame the run sends is
// applied to the window's copy of the run state and shown through the
// window's run host, in the order it came; a box is shown and its answer sent
// back. The end of the run (its own end, a fault, a stop) is kept for the
// window to report.
#pragma once

#include <functional>
#include <string>

#include "core/run_command.h"
#include "relay/relay_frames.h"
#include "relay/run_messages.h"

namespace bl {
class Host;
class RunDisplay;
struct RunState;
}  // namespace bl

namespace bl::relay {

// How the run ended, as far as the frames told.
struct RunOutcome {
  bool ended = false;  // an end frame arrived
  RunEnd end = RunEnd::kNotStarted;
  int step = 0;                     // ISTEP when it ended
  std::string report;               // for a fault or a stop: the text to show
  FrameKind how = FrameKind::kEnd;  // kEnd, kDied or kStopped
};

class RelayClient {
 public:
  // mirror: the window's run state, sized for the run's dimensions; boxes:
  // where the run's boxes are shown; display: the window as the run's
  // display; reply: sends a frame to the run.
  RelayClient(RunState& mirror, Host& boxes, RunDisplay& display,
              std::function<void(const Frame&)> reply)
      : mirror_(mirror), boxes_(boxes), display_(display), reply_(std::move(reply)) {}

  // Shows one frame. A box is shown modally by the display and answered
  // before this returns. Throws Error for a frame that does not fit.
  void Handle(const Frame& f);
  const RunOutcome& outcome() const { return outcome_; }
  // Once the user has asked for a stop, the run's boxes are answered without
  // being shown (OK, No, Cancel), its errors aside.
  void QuietBoxes(bool quiet) { quiet_ = quiet; }

 private:
  void HandleBox(const Frame& f);

  RunState& mirror_;
  Host& boxes_;
  RunDisplay& display_;
  std::function<void(const Frame&)> reply_;
  RunOutcome outcome_;
  bool quiet_ = false;
};

}  // namespace bl::relay
