// Conversion of the parameter grids' texts into the values of a run, done
// once when a run starts, and the checks that refuse values the run cannot
// use. Each conversion reads its cells in a fixed order and stores every
// value as soon as it is converted, so an error (thrown as it occurs, naming
// the cell text) leaves the values before it in place.
#pragma once

#include <string>
#include <vector>

#include "params/param_grid.h"

namespace bl {

// The method parameters as numbers.
struct MethodValues {
  int NDEL = 0;
  double QMOD = 0, QSTEP = 0, DIREC = 0;
  int IIND = 0, JIND = 0, IPAR = 0;
  double EMIN = 0, ACCEL = 0, EMAX = 0, EXACT = 0;
  int LIM0 = 0, LIM = 0, NCOM = 0;
  double DMAX = 0;
  int NSTEP = 0;
  double EX0 = 0;
  int NEND = 0;
  double HDIF = 0, EXD = 0, HMIN = 0;
  int ITABL = 0, BON = 0, JAC = 0, INAP = 0, ADF = 0;
};

// Converts the Value cells of the method grid in row order (NDEL, QMOD, ...,
// ADF). Throws Error("'%s' is not a valid integer value" / "... floating
// point value") with the cell text.
void ConvertMethodParams(const StringGrid& g, MethodValues& out);
// Refuses, with a message naming the parameter, its value and its allowed
// range: NDEL outside 1..NMAX; an (IIND, JIND) pair other than a node value
// (1 <= IIND <= NDEL+1, 1 <= JIND <= NDIM) or QMOD (IIND = NDEL+2, JIND = 0);
// NCOM outside 1..NDIM; DMAX <= 0; NSTEP < 1; ITABL < 1.
void ValidateMethodValues(const MethodValues& v, int ndim, int nmax);

// spar[r] := Value cell of row r, r = 1..NPAR (spar grows to NPAR + 1 when shorter).
void ConvertModelParams(const StringGrid& g, int npar, std::vector<double>& spar);

// The problem parameters as numbers; vectors indexed 1..NDIM.
struct ProblemValues {
  std::vector<double> HV, YS, HL, HR, HY;
  double HMOD = 0, QMODS = 0;
};
// Converts column by column: HV[1..NDIM] and HMOD, YS[1..NDIM] and QMODS,
// then HL, HR, HY. The vectors are sized NDIM + 1 first (values kept).
void ConvertProblemParams(const StringGrid& g, int ndim, ProblemValues& out);

// The graph parameters as numbers.
struct GraphValues {
  double XMin = 0, XMax = 0, QMin = 0, QMax = 0, QSolv = 0;
  int CurveComponent[6] = {};
  double CurveMin[6] = {}, CurveMax[6] = {};
  int NKC1 = 0, NKC2 = 0;
  double BFMin[3] = {}, BFMax[3] = {};
};
// Converts XMin, XMax, QMin, QMax, QSolv; curve 1's number, Min and Max;
// for curves 2..5 the number and, unless the number field's text is exactly
// "0", Min and Max; BF1's number, Min and Max; BF2's number and, unless its
// text is exactly "0", Min and Max. Ranges left unread keep their values.
void ConvertGraphParams(const GraphFields& f, GraphValues& out);
// Refuses component numbers outside their ranges, naming the field: curve 1
// 1..NDIM; curves 2..5, BF1 and BF2 0..NDIM.
void ValidateGraphValues(const GraphValues& v, int ndim);

}  // namespace bl
