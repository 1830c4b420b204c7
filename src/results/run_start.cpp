/*
 * Reads a point of a kept run back from that run's CSV files and prepares a new run to start from
 * it. ReadKeptSteps and ReadKeptSpecialPoints list a run's steps and special points from the step
 * and special-point tables. ReadStartPoint finds the point a PointRef names, taking QMOD and the
 * current parameter from the step rows and the profile from the solution or special-point rows.
 * PrepareStart then writes that profile as a start table headed by StartTableTitle and fills the
 * method parameter cells, and ParseStartTableTitle reads the title back so a start table can name
 * the point it came from.
 */
#include "results/run_start.h"

#include <charconv>
#include <cstdlib>
#include <map>

#include "common/error.h"
#include "common/messages.h"
#include "params/method_params.h"
#include "params/number_text.h"
#include "params/parameter_sets.h"
#include "params/text_file.h"
#include "results/csv_tables.h"
#include "results/kept_runs.h"

namespace bl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitleLead = "Start from run ";

// A CSV file of a kept run: its header's column numbers and its rows' fields.
class CsvFile {
 public:
  // Reads the whole file at once. The first line maps each column name to its index, so a repeated
  // name keeps its last index. Empty lines below it are skipped, and an empty file throws as if
  // the header row were missing.
  explicit CsvFile(const fs::path& path) : path_(path.string()) {
    const std::vector<std::string> lines = SplitLines(ReadFileBytes(path_));
    if (lines.empty()) throw Error(msg::KeptFileColumnMissing(path_, "(a header row)"));
    const std::vector<std::string> head = CsvFields(lines[0]);
    for (std::size_t c = 0; c < head.size(); ++c) columns_[head[c]] = c;
    // Safe because lines is known to be non-empty here.
    rows_.reserve(lines.size() - 1);
    for (std::size_t k = 1; k < lines.size(); ++k)
      if (!lines[k].empty()) rows_.push_back(CsvFields(lines[k]));
  }

  const std::vector<std::vector<std::string>>& rows() const { return rows_; }
  std::size_t Column(const std::string& name) const {
    const auto it = columns_.find(name);
    if (it == columns_.end()) throw Error(msg::KeptFileColumnMissing(path_, name));
    return it->second;
  }
  bool Has(const std::string& name) const { return columns_.count(name) != 0; }
  // Parses the whole field with from_chars; trailing characters, or an empty field, throw with the
  // field's text.
  double Real(const std::vector<std::string>& row, std::size_t c) const {
    double v = 0;
    const std::string& t = Field(row, c);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size())
      throw Error(msg::InvalidNumericInputAt(path_, 0, "", t));
    return v;
  }
  // Like Real, but the field goes through ParseInt.
  int Integer(const std::vector<std::string>& row, std::size_t c) const {
    int v = 0;
    if (!ParseInt(Field(row, c), v)) throw Error(msg::InvalidNumericInputAt(path_, 0, "", row[c]));
    return v;
  }

 private:
  // Gives a shared empty string for a column the row does not reach, so a short row reads as an
  // empty field instead of indexing past its end.
  const std::string& Field(const std::vector<std::string>& row, std::size_t c) const {
    static const std::string kEmpty;
    return c < row.size() ? row[c] : kEmpty;
  }

  std::string path_;
  std::map<std::string, std::size_t> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// Counts the consecutive columns y1, y2, ...; the count stops at the first gap, so y1, y2, y4
// gives 2.
int ComponentCount(const CsvFile& f) {
  int n = 0;
  while (f.Has("y" + std::to_string(n + 1))) ++n;
  return n;
}

// The profile rows of one point: `select` tells the rows that belong to it
// (in node order); a point recorded twice keeps its later rows.
template <typename Select>
void ReadProfile(const CsvFile& f, StartPoint& p, Select select) {
  const std::size_t node_col = f.Column("node"), x_col = f.Column("x");
  p.NDIM = ComponentCount(f);
  std::vector<std::size_t> y_cols;
  for (int j = 1; j <= p.NDIM; ++j) y_cols.push_back(f.Column("y" + std::to_string(j)));
  // Slot 0 of x and y is a placeholder so nodes count from 1, and each y row holds NDIM + 1
  // entries so components count from 1 too.
  p.x.assign(1, 0.0);
  p.y.assign(1, std::vector<double>(p.NDIM + 1, 0.0));
  for (const auto& row : f.rows()) {
    if (!select(row)) continue;
    const int node = f.Integer(row, node_col);
    if (node == 1) {  // a later record of the same point starts again
      p.x.resize(1);
      p.y.resize(1);
    }
    // Only a row continuing the sequence is kept: after nodes 1..3, a row for node 5 or a repeated
    // node 2 is dropped, so the profile is the unbroken run from node 1.
    if (node != static_cast<int>(p.x.size())) continue;
    p.x.push_back(f.Real(row, x_col));
    std::vector<double> y(p.NDIM + 1, 0.0);
    for (int j = 1; j <= p.NDIM; ++j) y[j] = f.Real(row, y_cols[j - 1]);
    p.y.push_back(std::move(y));
  }
  // N5 is the number of nodes read, 0 when no row was selected.
  p.N5 = static_cast<int>(p.x.size()) - 1;
}

// Scans every step and keeps the last match; null when the step is absent.
const KeptStep* FindStep(const std::vector<KeptStep>& steps, int step) {
  const KeptStep* found = nullptr;
  for (const KeptStep& s : steps)
    if (s.step == step) found = &s;  // the later record of a restarted step
  return found;
}

// Every start setting goes into column 1 of the method parameter set, at the given row.
void SetCell(ParameterSets& sets, int row, const std::string& text) {
  sets.method.Cell(1, row) = text;
}

}  // namespace

std::string PointRef::Text() const { return kind + " " + std::to_string(number); }

// A bare integer is a step number, so "37" gives step 37 and "-3" is refused. Otherwise lowercase
// letters, an optional colon, then a number of at least 0: "switch:2" and "switch2" both give
// switch 2, while "switch 2" is refused because of the blank.
std::optional<PointRef> ParsePointRef(const std::string& text) {
  int n = 0;
  if (ParseInt(text, n))
    return n >= 0 ? std::optional<PointRef>(PointRef{"step", n}) : std::nullopt;
  std::size_t digits = text.find_first_of("0123456789");
  if (digits == std::string::npos || digits == 0) return std::nullopt;
  std::string kind = text.substr(0, digits);
  if (kind.back() == ':') kind.pop_back();
  if (kind.empty()) return std::nullopt;
  for (char c : kind)
    if (c < 'a' || c > 'z') return std::nullopt;
  if (!ParseInt(text.substr(digits), n) || n < 0) return std::nullopt;
  return PointRef{kind, n};
}

// One KeptStep per row, in file order with duplicates kept; any nonzero restart field counts as
// true.
std::vector<KeptStep> ReadKeptSteps(const fs::path& run_dir) {
  const CsvFile f(run_dir / kCsvFileNames[0]);
  const std::size_t step = f.Column("step"), qmod = f.Column("QMOD"), iind = f.Column("IIND"),
                    jind = f.Column("JIND"), current = f.Column("current"), n5 = f.Column("N5"),
                    restart = f.Column("restart");
  std::vector<KeptStep> steps;
  for (const auto& row : f.rows()) {
    KeptStep s;
    s.step = f.Integer(row, step);
    s.QMOD = f.Real(row, qmod);
    s.IIND = f.Integer(row, iind);
    s.JIND = f.Integer(row, jind);
    s.current = f.Real(row, current);
    s.N5 = f.Integer(row, n5);
    s.restart = f.Integer(row, restart) != 0;
    steps.push_back(s);
  }
  return steps;
}

std::vector<KeptSpecialPoint> ReadKeptSpecialPoints(const fs::path& run_dir) {
  const CsvFile f(run_dir / kCsvFileNames[2]);
  const std::size_t kind = f.Column("kind"), number = f.Column("number"), qmod = f.Column("QMOD"),
                    before = f.Column("step_before"), after = f.Column("step_after"),
                    node = f.Column("node");
  std::vector<KeptSpecialPoint> points;
  for (const auto& row : f.rows()) {
    if (f.Integer(row, node) != 1) continue;  // one entry per point, at its first node
    KeptSpecialPoint p;
    p.kind = row[kind];
    p.number = f.Integer(row, number);
    p.QMOD = f.Real(row, qmod);
    p.step_before = f.Integer(row, before);
    p.step_after = f.Integer(row, after);
    points.push_back(p);
  }
  return points;
}

StartPoint ReadStartPoint(const fs::path& model_dir, int run, const PointRef& ref) {
  StartPoint p;
  p.run = run;
  p.ref = ref;
  const fs::path dir = KeptRunFile(model_dir, run, kCsvFileNames[0]).parent_path();
  const std::vector<KeptStep> steps = ReadKeptSteps(dir);
  // Builds the error rather than throwing it, so every branch that finds nothing throws the same
  // message.
  auto missing = [&] { return Error(msg::KeptRunLacks(run, ref.Text())); };
  // For a step, QMOD, IIND and JIND come from the step table and the profile from the solution
  // rows whose step field equals the number's decimal text.
  if (ref.kind == "step") {
    const KeptStep* s = FindStep(steps, ref.number);
    if (!s) throw missing();
    p.QMOD = s->QMOD;
    p.IIND = s->IIND;
    p.JIND = s->JIND;
    const CsvFile f(KeptRunFile(model_dir, run, kCsvFileNames[1]));
    const std::size_t step_col = f.Column("step");
    const std::string step_text = std::to_string(ref.number);
    ReadProfile(f, p,
                [&](const std::vector<std::string>& row) { return row[step_col] == step_text; });
  } else {
    const CsvFile f(KeptRunFile(model_dir, run, kCsvFileNames[2]));
    const std::size_t kind = f.Column("kind"), number = f.Column("number"), qmod = f.Column("QMOD"),
                      after = f.Column("step_after");
    const std::string number_text = std::to_string(ref.number);
    int step_after = -1;
    // The selector also takes QMOD and step_after from each matching row, so the last matching row
    // wins, as ReadProfile keeps the later record.
    ReadProfile(f, p, [&](const std::vector<std::string>& row) {
      if (row[kind] != ref.kind || row[number] != number_text) return false;
      p.QMOD = f.Real(row, qmod);
      step_after = f.Integer(row, after);
      return true;
    });
    // step_after stays -1 only when no row matched kind and number.
    if (step_after < 0) throw missing();
    // The step in which the point was found was made in the parameter
    // current at the later point.
    if (const KeptStep* s = FindStep(steps, step_after)) {
      p.IIND = s->IIND;
      p.JIND = s->JIND;
    } else {
      // With no kept step of that number, QMOD becomes the current parameter: IIND = N5 + 1 and
      // JIND = 0, the placement PrepareStart uses for QMOD.
      p.IIND = p.N5 + 1;
      p.JIND = 0;
    }
  }
  // Fewer than 2 nodes, such as a step with no solution rows, counts as absent; it also keeps NDEL
  // = N5 - 1 in PrepareStart at 1 or more.
  if (p.N5 < 2) throw missing();
  return p;
}

// Run 4 and step 37 give "Start from run 4, step 37".
std::string StartTableTitle(int run, const PointRef& ref) {
  return kTitleLead + std::to_string(run) + ", " + ref.Text();
}

// Inverts StartTableTitle: after the lead, the run is the text before the first ", ", the kind
// runs up to the next blank and the number is the rest, so "Start from run 4, switch 2" gives (4,
// switch 2).
std::optional<std::pair<int, PointRef>> ParseStartTableTitle(const std::string& line) {
  const std::string lead = kTitleLead;
  if (line.rfind(lead, 0) != 0) return std::nullopt;
  const std::string rest = line.substr(lead.size());
  const std::size_t comma = rest.find(", ");
  const std::size_t blank = rest.find(' ', comma + 2);
  int run = 0, number = 0;
  if (comma == std::string::npos || blank == std::string::npos ||
      !ParseInt(rest.substr(0, comma), run) || !ParseInt(rest.substr(blank + 1), number))
    return std::nullopt;
  return std::make_pair(run, PointRef{rest.substr(comma + 2, blank - comma - 2), number});
}

// True for a path that does not exist or whose first line is a start-table title; an unreadable or
// empty file, or any other first line, gives false.
bool IsStartTableOrMissing(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return true;
  try {
    const std::vector<std::string> lines = ReadLines(path.string());
    return !lines.empty() && ParseStartTableTitle(lines[0]).has_value();
  } catch (const Error&) {
    return false;
  }
}

// "Q", "q" or "QMOD" give a default-constructed StartPair. Otherwise the text is split at its
// first comma into IIND and JIND, so "12,3" gives 12 and 3.
std::optional<StartPair> ParseStartPair(const std::string& text) {
  if (text == "Q" || text == "q" || text == "QMOD") return StartPair{};
  const std::size_t comma = text.find(',');
  StartPair p;
  p.qmod = false;
  if (comma == std::string::npos || !ParseInt(text.substr(0, comma), p.IIND) ||
      !ParseInt(text.substr(comma + 1), p.JIND))
    return std::nullopt;
  return p;
}

void PrepareStart(ParameterSets& sets, int NDIM, const StartPoint& p,
                  const std::optional<StartPair>& pair, const std::optional<int>& direction,
                  const fs::path& table) {
  if (p.NDIM != NDIM) throw Error(msg::StartPointComponents(p.run, p.NDIM, NDIM));
  int iind = p.IIND, jind = p.JIND;
  // An explicit pair overrides the point's own; a QMOD pair places QMOD at IIND = N5 + 1, JIND =
  // 0.
  if (pair) {
    iind = pair->qmod ? p.N5 + 1 : pair->IIND;
    jind = pair->qmod ? 0 : pair->JIND;
  }
  // JIND = 0 means QMOD whatever IIND was, so "5,0" becomes N5 + 1, 0. Any other pair must lie
  // within nodes 1..N5 and components 1..NDIM; with N5 = 41 and NDIM = 3, "42,1" is refused.
  const bool qmod = jind == 0;
  if (qmod) iind = p.N5 + 1;  // QMOD's place on this point's grid
  if (!qmod && (iind < 1 || iind > p.N5 || jind < 1 || jind > p.NDIM))
    throw Error(msg::StartPairOutsideGrid(iind, jind, p.N5, p.NDIM));
  // The title line comes first, then one line per node: x and y1..yNDIM in CsvNumber text,
  // separated by blanks.
  std::vector<std::string> lines = {StartTableTitle(p.run, p.ref)};
  for (int i = 1; i <= p.N5; ++i) {
    std::string line = CsvNumber(p.x[i]);
    for (int j = 1; j <= p.NDIM; ++j) line += " " + CsvNumber(p.y[i][j]);
    lines.push_back(line);
  }
  WriteLines(table.string(), lines);
  // INAP = 1 makes the run read that table, and NDEL is N5 - 1, so 41 nodes give 40. DIREC changes
  // only when a direction was given.
  SetCell(sets, kRowINAP, Int11(1));
  SetCell(sets, kRowNDEL, Int11(p.N5 - 1));
  SetCell(sets, kRowQMOD, CsvNumber(p.QMOD));
  SetCell(sets, kRowIIND, Int11(iind));
  SetCell(sets, kRowJIND, Int11(jind));
  if (direction) SetCell(sets, kRowDIREC, ExpText(*direction));
}

}  // namespace bl
