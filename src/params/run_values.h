// Conversion of the parameter grids' texts into the values of a run, done
// once when a run starts, and the checks that refuse values the run cannot
// use. Each conversion reads its cells in a fixed order and stores every
// value into its RunState member as soon as it is converted, so an error
// (thrown as it occurs) leaves the values before it in place. A text that
// does not convert is refused with the conversion's text followed by the
// grid, the row's name and the cell's text: "'1,5e-3' is not a valid
// floating point value (Model Parameters, LAMBDA: '1,5e-3')"; model rows
// without a name are named SPar[r], problem cells HV[j] .. HY[j], HMOD and
// QMODS, graph fields XMin .. QSolv or their field names (NuCo_L1, ...).
// The run setup converts into a scratch RunState and copies the values over
// once they are all converted.
#pragma once

#include <vector>

#include "params/param_grid.h"
#include "state/run_state.h"

namespace bl {

// Converts the Value cells of the method grid in row order (NDEL, QMOD, ...,
// ADF) into their RunState members. Throws Error("'%s' is not a valid
// integer value (Method Parameters, NDEL: '%s')" / "... floating point
// value ...").
void ConvertMethodParams(const StringGrid& g, RunState& out);
// Copies the 26 method parameters' run values.
void CopyMethodValues(const RunState& from, RunState& to);
// Refuses, in row order, with a message naming the parameter, its value and
// its allowed range: NDEL outside 1..NMAX; QSTEP = 0; an (IIND, JIND) pair
// other than a node value (1 <= IIND <= NDEL+1, 1 <= JIND <= NDIM) or QMOD
// (IIND = NDEL+2, JIND = 0); ACCEL = 0; EMAX = 0; EXACT <= 0; NCOM outside
// 1..NDIM; DMAX <= 0; NSTEP < 1; with numerical derivatives (BON or JAC not
// 0) HDIF <= 0 and EXD <= 0; ITABL < 1.
void ValidateMethodValues(const RunState& v, int ndim, int nmax);

// spar[r] := Value cell of row r, r = 1..NPAR (spar grows to NPAR + 1 when shorter).
void ConvertModelParams(const StringGrid& g, int npar, std::vector<double>& spar);

// Converts column by column: HV[1..NDIM] and HMOD, YS[1..NDIM] and QMODS,
// then HL, HR, HY. The five vectors are given NDIM + 1 elements first when
// they are shorter (values kept).
void ConvertProblemParams(const StringGrid& g, int ndim, RunState& out);
// Copies HV, YS, HL, HR, HY [1..NDIM], HMOD and QMODS.
void CopyProblemValues(const RunState& from, RunState& to, int ndim);

// Converts XMin, XMax, QMin, QMax, QSolv; curve 1's number, Min and Max;
// for curves 2..5 the number and, unless the number field's text is exactly
// "0", Min and Max; BF1's number, Min and Max; BF2's number and, unless its
// text is exactly "0", Min and Max. Ranges left unread keep their values.
void ConvertGraphParams(const GraphFields& f, RunState& out);
// Refuses component numbers outside their ranges, naming the field: curve 1
// 1..NDIM; curves 2..5, BF1 and BF2 0..NDIM.
void ValidateGraphValues(const RunState& v, int ndim);
// Refuses, before the run computes anything, the problem and graph values
// that can only end the run in a floating-point error, with that error's
// text followed by the parameter, its value and its file, e.g. "Floating
// point division by zero (YS[1] = 0.00000E+00 in Prob_Param.ish)":
// - a zero scale YS[j] or QMODS that the choice of the current parameter
//   (IPAR) divides by at every point;
// - a diagram range in use whose width is 0 ("division by zero") or whose
//   width or scale overflows ("overflow"), in the order the scales are computed;
// - XMin > XMax when the run lays the uniform start grid (INAP not 1 or 3):
//   "Invalid floating point operation".
void CheckValuesBeforeRun(const RunState& v, int ndim);
// The file a parameter that caused a fault is named with.
inline constexpr const char* kProblemParamFile = "Prob_Param.ish";

// Copies the graph run values: XMin..QSolv and every curve's and BF's number,
// Min and Max; NKC[0] and NKC[3] become 0.
void CopyGraphValues(const RunState& from, RunState& to);

}  // namespace bl
