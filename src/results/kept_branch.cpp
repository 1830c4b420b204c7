/*
 * Loads a kept run's branch for the multiplicity diagram. KeptCsv reads one CSV file into numbered
 * rows and a column index keyed by header name. ReadKeptPath fills the point arrays of a
 * KeptBranch from the path file, and ReadKeptMarks adds its special points from the marks file.
 * KeptMarkY then places each mark between the path points of its neighbouring steps, while
 * ParseRunList and RunListText convert between a comma-separated run list and numbers.
 */
#include "results/kept_branch.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "common/error.h"
#include "common/messages.h"
#include "params/number_text.h"
#include "params/text_file.h"
#include "results/csv_tables.h"
#include "results/kept_runs.h"

namespace bl {

namespace fs = std::filesystem;

namespace {

// One CSV file of a kept run: the header's columns by name and the rows.
class KeptCsv {
 public:
  explicit KeptCsv(const fs::path& path) : path_(path.string()) {
    const std::string bytes = ReadFileBytes(path_);
    std::vector<std::string> lines = SplitLines(bytes);
    // Every row ends with its line end: a last row without one is still
    // being written (the run that keeps the file goes on).
    if (!bytes.empty() && bytes.back() != '\n' && lines.size() > 1) lines.pop_back();
    // A header without a line end is kept, because a row is dropped only when more than one line
    // exists; an empty file has no lines and is refused.
    if (lines.empty()) throw Error(msg::KeptFileColumnMissing(path_, "(a header row)"));
    const std::vector<std::string> head = CsvFields(lines[0]);
    for (std::size_t c = 0; c < head.size(); ++c) columns_[head[c]] = c;
    for (std::size_t k = 1; k < lines.size(); ++k)
      if (!lines[k].empty()) rows_.push_back({CsvFields(lines[k]), static_cast<int>(k + 1)});
  }
  struct Row {
    std::vector<std::string> fields;
    int line = 0;
  };
  const std::vector<Row>& rows() const { return rows_; }
  std::optional<std::size_t> Find(const std::string& name) const {
    const auto it = columns_.find(name);
    if (it == columns_.end()) return std::nullopt;
    return it->second;
  }
  std::size_t Column(const std::string& name) const {
    if (const auto c = Find(name)) return *c;
    throw Error(msg::KeptFileColumnMissing(path_, name));
  }
  const std::string& Text(const Row& r, std::size_t c) const {
    static const std::string kEmpty;
    // A row shorter than the header reads as empty in its missing columns, and Real and Integer
    // then refuse that field.
    return c < r.fields.size() ? r.fields[c] : kEmpty;
  }
  double Real(const Row& r, std::size_t c, const std::string& name) const {
    const std::string& t = Text(r, c);
    double v = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole field must be a number, so "1.5x" or an empty field throws with the file, line and
    // column name.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size())
      throw Error(msg::InvalidNumericInputAt(path_, r.line, name, t));
    return v;
  }
  int Integer(const Row& r, std::size_t c, const std::string& name) const {
    int v = 0;
    if (!ParseInt(Text(r, c), v))
      throw Error(msg::InvalidNumericInputAt(path_, r.line, name, Text(r, c)));
    return v;
  }

 private:
  std::string path_;
  std::map<std::string, std::size_t> columns_;
  std::vector<Row> rows_;
};

void ReadKeptPath(const KeptCsv& f, KeptBranch& b) {
  // step, QMOD, BF1 and BF2 must all exist even when BFX is present; a missing one throws before
  // any row is read.
  const std::size_t step = f.Column("step"), q = f.Column("QMOD"), bf1 = f.Column("BF1"),
                    bf2 = f.Column("BF2");
  const std::optional<std::size_t> bfx = f.Find("BFX"), restart = f.Find("restart");
  for (const KeptCsv::Row& r : f.rows()) {
    // A point converged again after a restart is drawn once: its later record.
    if (restart && f.Text(r, *restart) == "1") continue;
    b.step.push_back(f.Integer(r, step, "step"));
    b.x.push_back(bfx ? f.Real(r, *bfx, "BFX") : f.Real(r, q, "QMOD"));
    b.bf1.push_back(f.Real(r, bf1, "BF1"));
    b.bf2.push_back(f.Real(r, bf2, "BF2"));
  }
}

void ReadKeptMarks(const KeptCsv& f, KeptBranch& b) {
  const std::size_t kind = f.Column("kind"), number = f.Column("number"), q = f.Column("QMOD"),
                    after = f.Column("step_after"), node = f.Column("node");
  for (const KeptCsv::Row& r : f.rows()) {
    // One row per node; the closing profile is where the run stopped, no
    // special point.
    if (f.Text(r, node) != "1" || f.Text(r, kind) == "closing") continue;
    SpecialMark m;
    m.kind = f.Text(r, kind);
    m.number = f.Integer(r, number, "number");
    m.q = f.Real(r, q, "QMOD");
    m.step_after = f.Integer(r, after, "step_after");
    b.marks.push_back(m);
  }
}

// The index of the point of `step` in the path, or -1.
int PointOfStep(const KeptBranch& b, int step) {
  const auto it = std::find(b.step.begin(), b.step.end(), step);
  return it == b.step.end() ? -1 : static_cast<int>(it - b.step.begin());
}

}  // namespace

KeptBranch ReadKeptBranch(const fs::path& model_dir, int run) {
  KeptBranch b;
  b.run = run;
  // The path file (kCsvFileNames[0]) is read before the marks file ([2]), and each temporary
  // KeptCsv is released once its reader returns.
  ReadKeptPath(KeptCsv(KeptRunFile(model_dir, run, kCsvFileNames[0])), b);
  ReadKeptMarks(KeptCsv(KeptRunFile(model_dir, run, kCsvFileNames[2])), b);
  return b;
}

double KeptMarkY(const KeptBranch& b, const SpecialMark& m) {
  // a and c are the path points of the steps just before and at step_after. With x[a]=1, x[c]=3
  // and BF1 values 2 and 6, q=2 gives t=0.5 and y=4, q=5 clamps t to 1 and gives 6, and equal x
  // values give the midpoint.
  const int a = PointOfStep(b, m.step_after - 1), c = PointOfStep(b, m.step_after);
  // Without both points the result is BF1 at the earlier point if it was found, else the last BF1,
  // else 0 for an empty path.
  if (a < 0 || c < 0) return a >= 0 ? b.bf1[a] : !b.bf1.empty() ? b.bf1.back() : 0;
  const double dx = b.x[c] - b.x[a];
  const double t = std::clamp(dx != 0 ? (m.q - b.x[a]) / dx : 0.5, 0.0, 1.0);
  return b.bf1[a] + t * (b.bf1[c] - b.bf1[a]);
}

std::optional<std::vector<int>> ParseRunList(const std::string& text) {
  std::vector<int> runs;
  for (const std::string& field : CsvFields(text)) {
    int n = 0;
    if (!ParseInt(field, n) || n < 1) return std::nullopt;
    // Repeats keep their first position, so "3,1,3" gives {3,1}.
    if (std::find(runs.begin(), runs.end(), n) == runs.end()) runs.push_back(n);
  }
  return runs;
}

std::string RunListText(const std::vector<int>& runs) {
  std::string text;
  // {1,3,12} gives "1,3,12"; an empty list gives an empty text.
  for (int r : runs) text += (text.empty() ? "" : ",") + std::to_string(r);
  return text;
}

}  // namespace bl
