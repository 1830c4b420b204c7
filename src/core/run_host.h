// The host as a run sees it: the modal interactions of every action plus the
// diagrams and read-outs that a run updates point by point. The working
// window, the headless runner and the tests implement it.
#pragma once

#include "common/host.h"
#include "common/run_watch.h"
#include "results/axes_plot.h"

namespace bl {

struct RunState;

class RunHost : public Host {
 public:
  // Paints the empty multiplicity diagram (first step of every Run).
  virtual void ClearMultiplicityDiagram() = 0;
  // Redraws the component diagram for the accepted point in s.
  virtual void DrawComponentDiagram(const RunState& s) = 0;
  // Adds the QSolv line and the segment(s) ending at point ISTEP+1.
  virtual void ExtendMultiplicityDiagram(const RunState& s) = 0;
  // Shows QMOD, ISTEP, "IIND, JIND" and INACC in the read-outs.
  virtual void UpdateRunReadouts(const RunState& s) = 0;
  // A given-value solution or switch point was recorded (after its table
  // record); hosts that draw pictures with marks keep it.
  virtual void SpecialPointRecorded(const SpecialMark& mark) { (void)mark; }
  // True once a stop was asked for (a signal to the run's process, noted in
  // the run watch); the driver asks before every Newton pass and then ends
  // the run with its tables closed.
  virtual bool StopRequested() const { return CurrentRunWatch().stop_requested != 0; }
};

}  // namespace bl
