// A kept run's branch as the multiplicity diagram draws it beside the live
// run: its recorded points (from the run's branch.csv) and its special
// points (from its special_points.csv), read from MODEL_DIR/runs/NNNN.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "results/axes_plot.h"

namespace bl {

struct KeptBranch {
  int run = 0;
  // The points of the path in the order they were recorded, one per step (a
  // point converged again after a restart counts once, as drawn): the step,
  // the abscissa BFX (QMOD for a file without that column) and BF1, BF2.
  std::vector<int> step;
  std::vector<double> x, bf1, bf2;
  // The given-value solutions and switch points, as the live run reports
  // them (kind, number, QMOD, the step they lie before).
  std::vector<SpecialMark> marks;
};

// Reads kept run `run` of the model. Throws Error naming what is missing:
// the run not kept, a file or a column missing, a field that is no number.
KeptBranch ReadKeptBranch(const std::filesystem::path& model_dir, int run);

// y of the BF1 path at the mark: linear in x between the points of the steps
// the mark lies between (the last point when it lies after it).
double KeptMarkY(const KeptBranch& b, const SpecialMark& m);

// "1,3,12" as run numbers in that order (repeats dropped); nullopt unless
// the text is positive integers separated by commas.
std::optional<std::vector<int>> ParseRunList(const std::string& text);
// The run numbers as ParseRunList reads them.
std::string RunListText(const std::vector<int>& runs);

}  // namespace bl
