// A recorded point of a kept run as the start of a new run: its grid and
// solution become the start table (read as INAP = 1 reads fTABL.rsl), and
// the method parameters get its NDEL, its QMOD, the start pair and the
// direction. A point is a recorded step (its solution record) or a special
// point (a given-value solution, a switch point: the interpolated profile).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bl {

struct ParameterSets;

// Which point: kind "step" with the step number, or a special point's kind
// as special_points.csv names it ("given", "switch", ...) with its number.
struct PointRef {
  std::string kind = "step";
  int number = 0;
  std::string Text() const;  // "step 37", "switch 1"
};
// "37" is step 37; "switch:1" (or "switch1") is switch point 1; "given:2"
// given-value solution 2; "closing:0" the closing profile of a run without
// switch points. nullopt when the text is none of these.
std::optional<PointRef> ParsePointRef(const std::string& text);

// One recorded step of a kept run (a row of its branch.csv).
struct KeptStep {
  int step = 0;
  double QMOD = 0;
  int IIND = 0, JIND = 0;
  double current = 0;  // the current parameter's value
  int N5 = 0;
  bool restart = false;  // a restart followed: the step was recorded again
};
// One special point of a kept run (its rows of special_points.csv).
struct KeptSpecialPoint {
  std::string kind;
  int number = 0;
  double QMOD = 0;
  int step_before = 0, step_after = 0;
};
std::vector<KeptStep> ReadKeptSteps(const std::filesystem::path& run_dir);
std::vector<KeptSpecialPoint> ReadKeptSpecialPoints(const std::filesystem::path& run_dir);

// A point's grid and solution: x[1..N5], y[1..N5][1..NDIM] (index 0 unused).
struct StartPoint {
  int run = 0;
  PointRef ref;
  double QMOD = 0;
  int IIND = 0, JIND = 0;  // the parameter that was current there
  int N5 = 0, NDIM = 0;
  std::vector<double> x;
  std::vector<std::vector<double>> y;
};
// Reads the point from kept run `run` of the model. For a step recorded
// twice (a restart followed), the later record. The current parameter of a
// special point is that of the step it lies before (the step in which it
// was found). Throws Error: the run not kept, a file missing, "Run 1 has no
// step 99".
StartPoint ReadStartPoint(const std::filesystem::path& model_dir, int run, const PointRef& ref);

// The start table's first line, which names the point ("Start from run 1,
// step 37"); the table reader skips it, the history reads it back.
std::string StartTableTitle(int run, const PointRef& ref);
// The run and point a start table's first line names, or nullopt.
std::optional<std::pair<int, PointRef>> ParseStartTableTitle(const std::string& line);
// True when the file is missing or is a start table written by StartFrom
// (so writing it loses nothing of the user's).
bool IsStartTableOrMissing(const std::filesystem::path& path);

// The current parameter of the new start: QMOD, or a node value (IIND, JIND).
struct StartPair {
  bool qmod = true;
  int IIND = 0, JIND = 0;
};
// "Q" (or "QMOD"), or "IIND,JIND"; nullopt otherwise.
std::optional<StartPair> ParseStartPair(const std::string& text);

// Writes the start table to `table` and sets, in the method parameters,
// INAP = 1, NDEL = N5 - 1, QMOD, IIND and JIND (the pair given, or the one
// that was current at the point) and DIREC (when given). Throws Error when
// the point has other than the model's NDIM components, a node pair lies
// outside the point's grid or the table cannot be written.
void PrepareStart(ParameterSets& sets, int NDIM, const StartPoint& p,
                  const std::optional<StartPair>& pair, const std::optional<int>& direction,
                  const std::filesystem::path& table);

}  // namespace bl
