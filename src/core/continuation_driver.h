// The continuation driver: the main loop of a run, from the start point that
// the run setup has prepared to a planned end. Each turn is one Newton pass;
// an accepted point is recorded (special points, ADFUN, solution record and
// component diagram, BIFC, multiplicity diagram and row, read-outs), the next
// current parameter and step are chosen, and the next point is predicted.
#pragma once

namespace bl {

class ModelLibrary;
class ResultTables;
class RunHost;
struct RunState;

// Thrown by the driver when the host asks it to stop: the run ends where it
// is, with what the tables hold.
struct RunStopped {};

// Runs the loop until a planned end, which it reports through the host
// (notice or message box, or nothing after a 0 at the step-limit prompt),
// and returns; the caller closes the tables. Enters with the initial
// approximation in V, QMOD at its start value, KPASS = 1, ITER = 0, i1 = 0.
// Model calls, kernels and the driver's own arithmetic check the
// floating-point flags; an Error (floating point, table I/O, the prompt's
// conversion) propagates to the caller; so does RunStopped.
void RunContinuation(RunState& s, const ModelLibrary& lib, RunHost& host, ResultTables& tables);

// True when some V[i][j] (i = 1..N5, j = 1..NDIM) is not >= HL[j] or is > HR[j]
// (a NaN counts as outside).
bool ValueOutsideRestrictions(const RunState& s, int i, int j);
// True when QMOD is not >= QMin or is > QMax.
bool QmodOutsideRange(const RunState& s);

}  // namespace bl
