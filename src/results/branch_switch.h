// The switch onto the branch that crosses the followed one at a recorded
// branch point: the point's record read back from branch_points.csv, and a
// start from it along its second tangent t2 (written as a start table, as a
// start from any recorded point).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "results/run_start.h"

namespace bl {

// Branch point `number` of a branch_points.csv: its QMOD, the second
// tangent's QMOD entry tQ, the parameter it was located in, and per node
// x[1..N5], y[1..N5][1..NDIM], t[1..N5][1..NDIM] (index 0 unused).
struct BranchPointRecord {
  int number = 0;
  double QMOD = 0, tQ = 0;
  int IIND = 0, JIND = 0;
  bool located = false;
  int N5 = 0, NDIM = 0;
  std::vector<double> x;
  std::vector<std::vector<double>> y, t;
};

// Reads branch point `number` of the file; nullopt when the file holds no
// such record (or does not exist). Throws Error for a row that does not read.
std::optional<BranchPointRecord> ReadBranchPoint(const std::filesystem::path& csv, int number);

// The start pair and start values of the switch, with the method parameters
// IPAR, DIREC, QSTEP and the problem values HV, YS, QMODS of `sets`:
// v = DIREC * t2; the start pair is the entry of v that the choice of the
// current parameter after a point takes (by IPAR: QMOD, the largest
// |v[i][IPAR]|, or the largest |v[i][j]|/YS[j] with QMOD when |vQ|/QMODS is
// at least that; a later entry winning a tie); the start values are the
// point plus v scaled so that the start pair moves by one standard step
// (HV[JIND], or QSTEP for QMOD); the new run's DIREC is the sign of that
// move, so the start pair keeps moving away from the point.
struct SwitchStart {
  StartPoint point;  // the start values on the record's grid
  StartPair pair;
  int direction = 1;
};
SwitchStart SwitchStartFrom(const BranchPointRecord& r, const ParameterSets& sets, int run);

}  // namespace bl
