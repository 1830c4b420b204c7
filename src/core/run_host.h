// What a run talks to. Its boxes (messages, notices, questions, the step-limit
// prompt) go to the action's Host, as every action's do; what it shows point
// by point (the diagrams, the read-outs, the special points, its end) goes to
// a RunDisplay. The working window, the headless runner, a run in another
// process and the tests each implement the display; the boxes come from
// whichever Host the action has.
#pragma once

#include <string>

#include "common/host.h"
#include "common/run_watch.h"
#include "results/axes_plot.h"

namespace bl {

struct RunState;

// How a run returned.
enum class RunEnd {
  kNotStarted,  // the model library did not load (its message was shown)
  kPlanned,     // one of the planned ends, reported through the host
  kError,       // an Error ended the run; shown with host.ShowError
  kStopped,     // the host asked for a stop; nothing was shown
  kRefused,     // the setup refused the run before it computed a point
};

class RunDisplay {
 public:
  virtual ~RunDisplay() = default;
  // Paints the empty multiplicity diagram (first step of every Run).
  virtual void ClearMultiplicityDiagram() = 0;
  // Redraws the component diagram for the accepted point in s.
  virtual void DrawComponentDiagram(const RunState& s) = 0;
  // Adds the QSolv line and the segment(s) ending at point ISTEP+1.
  virtual void ExtendMultiplicityDiagram(const RunState& s) = 0;
  // Shows QMOD, ISTEP, "IIND, JIND" and INACC in the read-outs.
  virtual void UpdateRunReadouts(const RunState& s) = 0;
  // A given-value solution or switch point was recorded (after its table
  // record); displays that draw pictures with marks keep it.
  virtual void SpecialPointRecorded(const SpecialMark& mark) { (void)mark; }
  // The solution-found notice of a run whose notices do not stop it: the run
  // goes on at once; the display may show the text where it does not wait.
  virtual void NoticePassed(const std::string& text) { (void)text; }
  // The run returned (every end but a fault that ended its process): how,
  // and ISTEP at that moment.
  virtual void RunEnded(RunEnd end, int step) {
    (void)end;
    (void)step;
  }
  // True once a stop was asked for (a signal to the run's process, noted in
  // the run watch); the driver asks before every Newton pass and then ends
  // the run with its tables closed.
  virtual bool StopRequested() const { return CurrentRunWatch().stop_requested != 0; }
};

// The two sides of a run as its code sees them.
struct RunHost {
  Host& boxes;
  RunDisplay& display;
  // The solution-found notice goes to the display without waiting for OK
  // (the model's setting "Notices do not stop the run").
  bool notices_do_not_stop = false;
};

}  // namespace bl
