// A run display for driver tests, with a recording host for the run's boxes
// (`rec`): records every interaction in one log
// ("message: ...", "notice: ...", "input: ...", "error: ...", and "draw N",
// "extend N", "readouts N" with the ISTEP of the moment), answers input boxes
// from a queue, and calls an observer at every diagram call so a test can
// look at the run state and the tables on disk at that moment.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/run_host.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace bl::test {

class DriverTestHost : public RunDisplay {
 public:
  void ClearMultiplicityDiagram() override { rec.log.push_back("clear"); }
  void DrawComponentDiagram(const RunState& s) override { Event("draw", s); }
  void ExtendMultiplicityDiagram(const RunState& s) override { Event("extend", s); }
  void UpdateRunReadouts(const RunState& s) override { Event("readouts", s); }

  // Log entries starting with prefix.
  std::vector<std::string> Entries(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& e : rec.log) {
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
  }

  RecordingHost rec;
  // The run's two sides for the driver's own functions.
  RunHost run{rec, *this};
  std::function<void(const std::string& event, const RunState& s)> observer;

 private:
  void Event(const std::string& name, const RunState& s) {
    rec.log.push_back(name + " " + std::to_string(s.ISTEP));
    if (observer) observer(name, s);
  }
};

}  // namespace bl::test
