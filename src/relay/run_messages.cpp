/*
 * Encodes and decodes every payload that passes between window and run. Each message's fields are
 * named once in a Visit template. That template is called with a writer lambda, a reader lambda or
 * kCopy, so encoding, decoding and copying share one field order. Decoders of run-state frames
 * first read into a scratch RunState and check its counters and curve components against the
 * window's arrays. They then read the bulk doubles into local vectors and require the payload to
 * end, all before any field of the caller's state changes. Box answers all use kind kAnswer and
 * are told apart only by payload shape.
 */
#include "relay/run_messages.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "results/axes_plot.h"
#include "state/run_state.h"

namespace bl::relay {

namespace {

// --- One field of each type, written and read ---

void Put(PayloadWriter& w, std::int32_t v) { w.Int(v); }
void Put(PayloadWriter& w, double v) { w.Double(v); }
// A bool travels as the int 1 or 0, and the matching Get refuses any other value.
void Put(PayloadWriter& w, bool v) { w.Int(v ? 1 : 0); }
void Put(PayloadWriter& w, const std::string& v) { w.Text(v); }
// Columns, then rows, then each cell's text row by row; Get reads them back in that order.
void Put(PayloadWriter& w, const StringGrid& g) {
  w.Int(g.cols());
  w.Int(g.rows());
  for (int r = 0; r < g.rows(); ++r)
    for (int c = 0; c < g.cols(); ++c) w.Text(g.Cell(c, r));
}

void Get(PayloadReader& in, std::int32_t& v) { v = in.Int(); }
void Get(PayloadReader& in, double& v) { v = in.Double(); }
void Get(PayloadReader& in, bool& v) {
  const std::int32_t flag = in.Int();
  if (flag != 0 && flag != 1) throw Error(msg::kFrameValueOutOfRange);
  v = flag == 1;
}
void Get(PayloadReader& in, std::string& v) { v = in.Text(); }
void Get(PayloadReader& in, StringGrid& g) {
  const int cols = in.Int();
  const int rows = in.Int();
  // The bounds are checked before SetSize, so a bad count is refused instead of sizing the grid;
  // 100 columns by 2000000 rows is the largest accepted.
  if (cols < 0 || rows < 0 || cols > 100 || rows > 2000000) throw Error(msg::kFrameImpossibleTable);
  g.SetSize(cols, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.Cell(c, r) = in.Text();
}

// Visitors that write and read every field a list visits.
auto Writer(PayloadWriter& w) {
  // A generic lambda, so each visit picks the Put overload that matches the field's type.
  return [&w](const auto& v) { Put(w, v); };
}
auto Reader(PayloadReader& in) {
  return [&in](auto& v) { Get(in, v); };
}
// Copies every field a list visits from one record into another.
constexpr auto kCopy = [](const auto& from, auto& to) { to = from; };

// The payload holds nothing after its fields.
void ExpectEnd(const PayloadReader& in) {
  if (!in.AtEnd()) throw Error(msg::kFrameTooLong);
}

void ExpectKind(const Frame& f, FrameKind kind, const char* error) {
  if (f.kind != kind) throw Error(error);
}

// --- The field lists. Each visits the same field of every record it is
// given (one record to write or read, two to copy), so that both directions
// and the copy read the fields in one order. ---

template <class Visit, class... Request>
void VisitRequest(Visit&& visit, Request&... r) {
  // Each pack expansion passes one field per record: one argument for the writer or reader, and
  // from-field then to-field for kCopy.
  visit(r.model_name...);
  visit(r.model_dir...);
  visit(r.NDIM...);
  visit(r.NPAR...);
  visit(r.NMAX...);
  visit(r.NBIF...);
  visit(r.sets.method...);
  visit(r.sets.model...);
  visit(r.sets.problem...);
  // The count comes from the array's type, so every entry of line travels without a separate count
  // in the payload.
  for (std::size_t i = 0; i < std::tuple_size_v<decltype(GraphFields::line)>; ++i)
    visit(r.sets.graph.line[i]...);
  visit(r.initial_table_path...);
  visit(r.write_csv...);
  visit(r.accuracy.exact_weights...);
  visit(r.accuracy.precise...);
  visit(r.accuracy.estimate...);
  visit(r.accuracy.branch_points...);
  visit(r.notices_do_not_stop...);
}

// The scales and curve settings that the diagrams, the read-out under the
// mouse and the pictures with axes use (set once per run by the setup).
template <class Visit, class... State>
void VisitView(Visit&& visit, State&... s) {
  visit(s.XMin...);
  visit(s.XMax...);
  visit(s.XScale...);
  visit(s.QMin...);
  visit(s.QMax...);
  visit(s.QScale...);
  visit(s.QSolv...);
  // Only indices 1..5 and 1..2 are visited; slot 0 of these arrays never travels.
  for (int k = 1; k <= 5; ++k) {
    visit(s.CurveComponent[k]...);
    visit(s.CurveMin[k]...);
    visit(s.CurveMax[k]...);
    visit(s.CurveScale[k]...);
  }
  for (int m = 1; m <= 2; ++m) {
    visit(s.BFMin[m]...);
    visit(s.BFMax[m]...);
    visit(s.BFScale[m]...);
  }
  for (int i = 0; i <= 3; ++i) visit(s.NKC.v[i]...);
}

// The counters and read-out values of the latest point.
template <class Visit, class... State>
void VisitCounters(Visit&& visit, State&... s) {
  visit(s.ISTEP...);
  visit(s.N5...);
  visit(s.NDEL...);
  visit(s.IIND...);
  visit(s.JIND...);
  visit(s.QMOD...);
  visit(s.INACC...);
}

template <class Visit, class... Mark>
void VisitSpecialPoint(Visit&& visit, Mark&... m) {
  visit(m.kind...);
  visit(m.number...);
  visit(m.q...);
  visit(m.step_after...);
  visit(m.estimated...);
  visit(m.extrapolated...);
  visit(m.error_estimate...);
  visit(m.fraction...);
}

template <class Visit, class... Box>
void VisitInputBox(Visit&& visit, Box&... b) {
  visit(b.caption...);
  visit(b.prompt...);
  visit(b.default_text...);
}

// --- Checks against the window's copy of the run state ---

// The array a curve is drawn from (V for curves 1..3, WD for 4..5) when its
// component is one of the array's columns; nullptr otherwise.
template <class Matrix>
Matrix* CurveArray(Matrix& V, Matrix& WD, int k, int component) {
  // Example: k = 4 with component 2 picks WD, which must have rows and at least 3 columns, because
  // the component indexes the columns directly.
  Matrix& m = k <= 3 ? V : WD;
  if (component < 1 || m.rows() == 0 || static_cast<std::size_t>(component) >= m.cols())
    return nullptr;
  return &m;
}

// The counters of a frame name nodes that the copy's arrays hold.
void CheckNodes(const RunState& got, const RunState& s) {
  // N5 names rows 1..N5 of V and WD and D[1..N5], so it must be at least 1 and below every size;
  // N5 - 1 may not exceed NMAX.
  if (got.N5 < 1 || static_cast<std::size_t>(got.N5) >= s.V.rows() ||
      static_cast<std::size_t>(got.N5) >= s.WD.rows() ||
      static_cast<std::size_t>(got.N5) >= s.D.size() || got.N5 - 1 > s.NMAX)
    throw Error(msg::kFrameDoesNotFit);
}

// The curves' components are columns of the copy's arrays, or off.
void CheckCurves(const RunState& got, const RunState& s) {
  for (int k = 1; k <= 5; ++k) {
    const int c = got.CurveComponent[k];
    // Component 0 marks a curve as off and is accepted whatever the arrays hold.
    if (c != 0 && !CurveArray(s.V, s.WD, k, c)) throw Error(msg::kFrameDoesNotFit);
  }
}

// Reads the counters and the view of a frame into a record of their own.
RunState ReadCountersAndView(PayloadReader& in, const RunState& s) {
  // A scratch record, so a frame refused by a check leaves s untouched.
  RunState got;
  VisitCounters(Reader(in), got);
  VisitView(Reader(in), got);
  CheckNodes(got, s);
  CheckCurves(got, s);
  return got;
}

// n doubles, or none: a curve that is not drawn sends none.
std::vector<double> ReadColumn(PayloadReader& in, std::size_t n) {
  std::vector<double> column(n);
  // Doubles throws when the count exceeds n, so after this resize only an empty column or exactly
  // n values pass the check below.
  column.resize(in.Doubles(column.data(), n));
  if (!column.empty() && column.size() != n) throw Error(msg::kFrameDoesNotFit);
  return column;
}

}  // namespace

// --- Window to run ---

Frame EncodeRunRequest(const RunRequest& r) {
  PayloadWriter w;
  VisitRequest(Writer(w), r);
  return {FrameKind::kRunRequest, std::move(w.bytes())};
}

RunRequest DecodeRunRequest(const Frame& f) {
  ExpectKind(f, FrameKind::kRunRequest, msg::kNoRunRequest);
  PayloadReader in(f.payload);
  RunRequest r;
  VisitRequest(Reader(in), r);
  ExpectEnd(in);
  return r;
}

// An empty kAnswer: DecodeAcknowledgement requires the payload to be empty.
Frame Acknowledgement() { return {FrameKind::kAnswer, {}}; }

Frame ConfirmAnswer(bool yes) {
  PayloadWriter w;
  Put(w, yes);
  return {FrameKind::kAnswer, std::move(w.bytes())};
}

Frame InputAnswer(const std::optional<std::string>& text) {
  PayloadWriter w;
  // The presence flag goes first and the text only when given, so a cancel is a one-field payload
  // while an empty string still counts as given.
  Put(w, text.has_value());
  if (text) Put(w, *text);
  return {FrameKind::kAnswer, std::move(w.bytes())};
}

void DecodeAcknowledgement(const Frame& f) {
  ExpectKind(f, FrameKind::kAnswer, msg::kBoxNotAnswered);
  ExpectEnd(PayloadReader(f.payload));
}

bool DecodeConfirmAnswer(const Frame& f) {
  ExpectKind(f, FrameKind::kAnswer, msg::kBoxNotAnswered);
  PayloadReader in(f.payload);
  bool yes = false;
  Get(in, yes);
  ExpectEnd(in);
  return yes;
}

std::optional<std::string> DecodeInputAnswer(const Frame& f) {
  ExpectKind(f, FrameKind::kAnswer, msg::kBoxNotAnswered);
  PayloadReader in(f.payload);
  bool given = false;
  Get(in, given);
  std::optional<std::string> text;
  // emplace makes an empty string for Get to fill.
  if (given) Get(in, text.emplace());
  ExpectEnd(in);
  return text;
}

// --- Run to window ---

Frame EncodeComponent(const RunState& s) {
  PayloadWriter w;
  VisitCounters(Writer(w), s);
  VisitView(Writer(w), s);
  // D is 1-based: D[1..N5] are sent and D[0] is not.
  w.Doubles(s.D.data() + 1, static_cast<std::size_t>(s.N5));
  std::vector<double> column(static_cast<std::size_t>(s.N5));
  for (int k = 1; k <= 5; ++k) {
    const int c = s.CurveComponent[k];
    // A curve that is off, or whose component is not a column of its array, sends zero doubles,
    // which ApplyComponent reads as nothing to copy.
    const FpcMatrix* m = CurveArray(s.V, s.WD, k, c);
    if (!m) {
      w.Doubles(nullptr, 0);
      continue;
    }
    // Gathers column c of rows 1..N5 into contiguous storage, because the matrix is indexed by row
    // first.
    for (int i = 1; i <= s.N5; ++i) column[i - 1] = (*m)[i][c];
    w.Doubles(column.data(), column.size());
  }
  return {FrameKind::kComponent, std::move(w.bytes())};
}

void ApplyComponent(const Frame& f, RunState& s) {
  PayloadReader in(f.payload);
  const RunState got = ReadCountersAndView(in, s);
  const std::size_t n = static_cast<std::size_t>(got.N5);
  const std::vector<double> grid = ReadColumn(in, n);
  // The grid is required even when every curve column is empty.
  if (grid.size() != n) throw Error(msg::kFrameLacksGrid);
  std::array<std::vector<double>, 6> columns;
  for (int k = 1; k <= 5; ++k) {
    columns[k] = ReadColumn(in, n);
    // Values for a curve that the frame itself marks as off are refused.
    if (!columns[k].empty() && got.CurveComponent[k] == 0) throw Error(msg::kFrameDoesNotFit);
  }
  ExpectEnd(in);
  // The frame is whole and fits: only now is the copy written.
  VisitCounters(kCopy, got, s);
  VisitView(kCopy, got, s);
  PrepareRunRows(s, s.N5 - 1);
  std::copy(grid.begin(), grid.end(), s.D.data() + 1);
  for (int k = 1; k <= 5; ++k) {
    if (columns[k].empty()) continue;
    const int c = s.CurveComponent[k];
    // columns[k] is non-empty only when CheckCurves accepted this component against the copy's
    // arrays before anything was written.
    FpcMatrix& m = *CurveArray(s.V, s.WD, k, c);
    for (std::size_t i = 1; i <= n; ++i) m[i][c] = columns[k][i - 1];
  }
}

Frame EncodeMultiplicity(const RunState& s, int from) {
  PayloadWriter w;
  VisitCounters(Writer(w), s);
  VisitView(Writer(w), s);
  // The shortest of the three paths bounds what is sent, so one count serves all three.
  const int size = static_cast<int>(std::min({s.BFX.size(), s.BF1.size(), s.BF2.size()}));
  // Example: ISTEP 5 with arrays of size 100 gives last 6; with from 3, n is 4, covering indices
  // 3..6.
  const int last = std::min(s.ISTEP + 1, size - 1);
  from = std::max(0, from);
  // When from is past last, three empty arrays are sent instead of a negative count.
  const int n = last >= from ? last - from + 1 : 0;
  w.Int(from);
  for (const FpcVector* v : {&s.BFX, &s.BF1, &s.BF2})
    w.Doubles(n ? v->data() + from : nullptr, static_cast<std::size_t>(n));
  return {FrameKind::kMultiplicity, std::move(w.bytes())};
}

void ApplyMultiplicity(const Frame& f, RunState& s) {
  PayloadReader in(f.payload);
  const RunState got = ReadCountersAndView(in, s);
  const std::int32_t from = in.Int();
  const std::array<FpcVector*, 3> paths = {&s.BFX, &s.BF1, &s.BF2};
  std::array<std::vector<double>, 3> parts;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const std::size_t size = paths[p]->size();
    // from may equal size, which leaves room for zero doubles.
    if (from < 0 || static_cast<std::size_t>(from) > size) throw Error(msg::kFrameDoesNotFit);
    // The capacity is what the window's array holds from index from onward, so Doubles refuses a
    // segment that would run past the array's end.
    parts[p].resize(size - static_cast<std::size_t>(from));
    parts[p].resize(in.Doubles(parts[p].data(), parts[p].size()));
  }
  ExpectEnd(in);
  // Counters and scales are copied only after all three segments have been read and the end of the
  // payload confirmed.
  VisitCounters(kCopy, got, s);
  VisitView(kCopy, got, s);
  for (std::size_t p = 0; p < paths.size(); ++p)
    std::copy(parts[p].begin(), parts[p].end(), paths[p]->data() + from);
}

Frame EncodeReadouts(const RunState& s) {
  PayloadWriter w;
  VisitCounters(Writer(w), s);
  return {FrameKind::kReadouts, std::move(w.bytes())};
}

void ApplyReadouts(const Frame& f, RunState& s) {
  PayloadReader in(f.payload);
  RunState got;
  VisitCounters(Reader(in), got);
  ExpectEnd(in);
  // Read-outs carry no view fields, so only the node counters are checked and the window's scales
  // stay as they were.
  CheckNodes(got, s);
  VisitCounters(kCopy, got, s);
}

Frame EncodeSpecialPoint(const SpecialMark& m) {
  PayloadWriter w;
  VisitSpecialPoint(Writer(w), m);
  return {FrameKind::kSpecialPoint, std::move(w.bytes())};
}

SpecialMark DecodeSpecialPoint(const Frame& f) {
  PayloadReader in(f.payload);
  SpecialMark m;
  VisitSpecialPoint(Reader(in), m);
  ExpectEnd(in);
  return m;
}

Frame TextFrame(FrameKind kind, const std::string& text, int flag) {
  PayloadWriter w;
  Put(w, text);
  // The flag is always written, 0 by default, so FrameText can require exactly one int after the
  // text.
  Put(w, flag);
  return {kind, std::move(w.bytes())};
}

std::string FrameText(const Frame& f, int* flag) {
  PayloadReader in(f.payload);
  std::string text;
  std::int32_t v = 0;
  Get(in, text);
  Get(in, v);
  ExpectEnd(in);
  // The number is read even when flag is null, so that ExpectEnd sees the whole payload consumed.
  if (flag) *flag = v;
  return text;
}

Frame EncodeInputBox(const InputBoxText& box) {
  PayloadWriter w;
  VisitInputBox(Writer(w), box);
  return {FrameKind::kInput, std::move(w.bytes())};
}

InputBoxText DecodeInputBox(const Frame& f) {
  PayloadReader in(f.payload);
  InputBoxText box;
  VisitInputBox(Reader(in), box);
  ExpectEnd(in);
  return box;
}

Frame EndFrame(RunEnd end, int step) {
  PayloadWriter w;
  // RunEnd travels as its integer value, and DecodeEnd accepts only values from kNotStarted to
  // kRefused.
  Put(w, static_cast<std::int32_t>(end));
  Put(w, step);
  return {FrameKind::kEnd, std::move(w.bytes())};
}

RunReturned DecodeEnd(const Frame& f) {
  PayloadReader in(f.payload);
  std::int32_t end = 0;
  RunReturned r;
  Get(in, end);
  Get(in, r.step);
  ExpectEnd(in);
  // The range is checked only once the payload is known to hold exactly two ints.
  if (end < static_cast<int>(RunEnd::kNotStarted) || end > static_cast<int>(RunEnd::kRefused))
    throw Error(msg::kFrameValueOutOfRange);
  r.end = static_cast<RunEnd>(end);
  return r;
}

}  // namespace bl::relay
