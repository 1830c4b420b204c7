// WriteTableRecord: the record of the kind KTAB selects, with what goes with
// it on the screen.
#pragma once

namespace bl {

class ResultTables;
class RunHost;
struct RunState;

// KTAB = 2: redraws the component diagram, then writes the solution record
//           (fTABL_Sol.rsl);
// KTAB = 3: shows the notice " Solution # ISOLV" at the run position and
//           waits for it, then writes the given-value record (fTABL_Qsl.rsl);
// KTAB = 4: writes the switch-point record (fTABL_Bif.rsl);
// any other value (1: none) writes nothing.
void WriteTableRecord(const RunState& s, ResultTables& tables, RunHost& host);

}  // namespace bl
