/*
 * Reads a branch point's per-node rows back from branch_points.csv and turns them into a start
 * point stepped off along the second tangent. ReadBranchPoint finds columns by their header names,
 * so their order in the file does not matter. SwitchStartFrom takes the converted method and
 * problem parameters, picks the start pair from them and scales the tangent so that this pair
 * moves by one standard step.
 */
#include "results/branch_switch.h"

#include <charconv>
#include <cmath>
#include <map>

#include "common/error.h"
#include "common/messages.h"
#include "params/parameter_sets.h"
#include "params/run_values.h"
#include "params/text_file.h"
#include "results/branch_point_files.h"
#include "results/csv_tables.h"
#include "state/run_state.h"

namespace bl {

namespace fs = std::filesystem;

namespace {

// The whole field must read as a number; an empty field or trailing text throws with the field's
// text.
double Number(const std::string& text, const fs::path& csv) {
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
    throw Error(msg::InvalidNumericInputAt(csv.string(), 0, "", text));
  return v;
}

}  // namespace

std::optional<BranchPointRecord> ReadBranchPoint(const fs::path& csv, int number) {
  std::error_code ec;
  // A missing file gives nullopt, and passing ec keeps exists from throwing.
  if (!fs::exists(csv, ec)) return std::nullopt;
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(csv.string()));
  if (lines.empty()) return std::nullopt;
  std::map<std::string, std::size_t> col;
  const std::vector<std::string> head = CsvFields(lines[0]);
  for (std::size_t c = 0; c < head.size(); ++c) col[head[c]] = c;
  for (const char* name : {"number", "QMOD", "tQ", "IIND", "JIND", "located", "node", "x"}) {
    if (!col.count(name)) throw Error(msg::KeptFileColumnMissing(csv.string(), name));
  }
  // NDIM counts the j for which both yj and tj are present, stopping at the first j that lacks
  // either; columns y1, y2, t1, t2 give 2.
  int NDIM = 0;
  while (col.count("y" + std::to_string(NDIM + 1)) && col.count("t" + std::to_string(NDIM + 1)))
    ++NDIM;
  BranchPointRecord r;
  r.number = number;
  r.NDIM = NDIM;
  // An entry at index 0 keeps nodes 1-based as in RunState.
  r.x.push_back(0);
  r.y.emplace_back();
  r.t.emplace_back();
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (lines[k].empty()) continue;
    const std::vector<std::string> f = CsvFields(lines[k]);
    if (f.size() < head.size())
      throw Error(msg::InvalidNumericInputAt(csv.string(), 0, "", lines[k]));
    // Rows of other branch points are skipped. Each matching row overwrites the scalar fields, so
    // the last row's values stand.
    if (Number(f[col["number"]], csv) != number) continue;
    r.QMOD = Number(f[col["QMOD"]], csv);
    r.tQ = Number(f[col["tQ"]], csv);
    r.IIND = static_cast<int>(Number(f[col["IIND"]], csv));
    r.JIND = static_cast<int>(Number(f[col["JIND"]], csv));
    r.located = Number(f[col["located"]], csv) == 1;
    r.x.push_back(Number(f[col["x"]], csv));
    std::vector<double> y(NDIM + 1), t(NDIM + 1);
    for (int j = 1; j <= NDIM; ++j) {
      y[j] = Number(f[col["y" + std::to_string(j)]], csv);
      t[j] = Number(f[col["t" + std::to_string(j)]], csv);
    }
    r.y.push_back(y);
    r.t.push_back(t);
  }
  r.N5 = static_cast<int>(r.x.size()) - 1;
  // N5 is the number of matching rows, so a number absent from the file also gives nullopt.
  if (r.N5 < 2) return std::nullopt;
  return r;
}

SwitchStart SwitchStartFrom(const BranchPointRecord& r, const ParameterSets& sets, int run) {
  const int NDIM = r.NDIM, N5 = r.N5;
  RunState v;
  ConvertMethodParams(sets.method, v);
  ConvertProblemParams(sets.problem, NDIM, v);
  const double direc = v.DIREC;
  // The choice of the current parameter on v = DIREC * t2.
  SwitchStart out;
  double vQ = direc * r.tQ;
  double chosen = 0;
  const int N1 = NDIM + 1;
  // IPAR equal to NDIM + 1 makes QMOD the start pair.
  if (v.IPAR == N1) {
    out.pair.qmod = true;
  } else if (v.IPAR >= 1 && v.IPAR <= NDIM) {
    out.pair = {false, 1, v.IPAR};
    double best = -1;
    for (int i = 1; i <= N5; ++i) {
      // With >=, a later node wins a tie.
      if (std::fabs(r.t[i][v.IPAR]) >= best) {
        best = std::fabs(r.t[i][v.IPAR]);
        out.pair.IIND = i;
      }
    }
  } else {
    double best = -1;
    for (int i = 1; i <= N5; ++i) {
      for (int j = 1; j <= NDIM; ++j) {
        const double scaled = std::fabs(r.t[i][j]) / v.YS[j];
        if (scaled >= best) {
          best = scaled;
          out.pair = {false, i, j};
        }
      }
    }
    // QMOD can win here only for IPAR <= 0; any other IPAR outside 1..NDIM + 1 keeps the best node
    // entry.
    if (v.IPAR <= 0 && std::fabs(r.tQ) / v.QMODS >= best) out.pair = {true, 0, 0};
  }
  chosen = out.pair.qmod ? vQ : direc * r.t[out.pair.IIND][out.pair.JIND];
  const double step = out.pair.qmod ? std::fabs(v.QSTEP) : std::fabs(v.HV[out.pair.JIND]);
  // The !(chosen != 0) test also catches NaN, and a non-finite step / chosen is rejected as well.
  if (!(chosen != 0) || !std::isfinite(step / chosen))
    throw Error(msg::BranchPointWithoutDirection(r.number));
  // With step 0.1 and chosen -0.02, scale is 5 and direction is -1. The start pair then moves by
  // scale * chosen = -0.1, exactly one step away.
  const double scale = step / std::fabs(chosen);
  out.direction = chosen > 0 ? 1 : -1;

  StartPoint& p = out.point;
  p.run = run;
  p.ref = PointRef{"branch", r.number};
  p.QMOD = r.QMOD + scale * vQ;
  // A QMOD start pair is marked by IIND = N5 + 1 and JIND 0.
  p.IIND = out.pair.qmod ? N5 + 1 : out.pair.IIND;
  p.JIND = out.pair.qmod ? 0 : out.pair.JIND;
  p.N5 = N5;
  p.NDIM = NDIM;
  p.x = r.x;
  p.y.assign(N5 + 1, std::vector<double>(NDIM + 1, 0.0));
  for (int i = 1; i <= N5; ++i)
    for (int j = 1; j <= NDIM; ++j) p.y[i][j] = r.y[i][j] + scale * direc * r.t[i][j];
  return out;
}

}  // namespace bl
