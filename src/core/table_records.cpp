/*
 * Writes the result-table record chosen by KTAB and tells the display. The record for a found
 * solution is written only after its notice is passed on, or after the box is shown.
 */
#include "core/table_records.h"

#include "common/messages.h"
#include "core/run_host.h"
#include "results/result_tables.h"
#include "state/run_state.h"

namespace bl {

void WriteTableRecord(const RunState& s, ResultTables& tables, RunHost& host) {
  switch (s.KTAB) {
    case 2:
      host.display.DrawComponentDiagram(s);
      tables.WriteSolutionRecord(s);
      break;
    case 3:
      // With "notices do not stop" the text goes to the display and the run continues. Otherwise
      // the host's box shows it.
      if (host.notices_do_not_stop)
        host.display.NoticePassed(msg::SolutionFound(s.ISOLV));
      else
        host.boxes.ShowNotice(msg::SolutionFound(s.ISOLV), true);
      tables.WriteGivenValueRecord(s);
      host.display.SpecialPointRecorded({"given", s.ISOLV, s.QSolv, s.ISTEP});
      break;
    case 4:
      tables.WriteSwitchPointRecord(s);
      // The mark takes QMODPP, where the interpolated QMOD of the switch point was left.
      host.display.SpecialPointRecorded({"switch", s.IBIF, s.QMODPP, s.ISTEP, s.estimate.valid,
                                         s.estimate.QMOD_extrapolated, s.estimate.error_estimate});
      break;
    default:
      break;
  }
}

}  // namespace bl
