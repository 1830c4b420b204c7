#include "relay/run_messages.h"

#include <algorithm>

#include "common/error.h"
#include "results/axes_plot.h"
#include "state/run_state.h"

namespace bl::relay {

namespace {

void WriteGrid(PayloadWriter& w, const StringGrid& g) {
  w.Int(g.cols());
  w.Int(g.rows());
  for (int r = 0; r < g.rows(); ++r)
    for (int c = 0; c < g.cols(); ++c) w.Text(g.Cell(c, r));
}

void ReadGrid(PayloadReader& in, StringGrid& g) {
  const int cols = in.Int();
  const int rows = in.Int();
  if (cols < 0 || rows < 0 || cols > 100 || rows > 2000000)
    throw Error("A frame of the run holds an impossible table");
  g.SetSize(cols, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.Cell(c, r) = in.Text();
}

// The scales and curve settings that the diagrams, the read-out under the
// mouse and the pictures with axes use (set once per run by the setup). One
// list serves both directions, so the window reads them in the order the run
// wrote them.
template <class State, class Visit>
void VisitView(State& s, Visit&& visit) {
  for (auto* v : {&s.XMin, &s.XMax, &s.XScale, &s.QMin, &s.QMax, &s.QScale, &s.QSolv}) visit(*v);
  for (int k = 1; k <= 5; ++k) {
    visit(s.CurveComponent[k]);
    for (auto* v : {&s.CurveMin[k], &s.CurveMax[k], &s.CurveScale[k]}) visit(*v);
  }
  for (int m = 1; m <= 2; ++m) {
    for (auto* v : {&s.BFMin[m], &s.BFMax[m], &s.BFScale[m]}) visit(*v);
  }
  for (int i = 0; i <= 3; ++i) visit(s.NKC.v[i]);
}

// The counters and read-out values of the latest point.
template <class State, class Visit>
void VisitCounters(State& s, Visit&& visit) {
  for (auto* v : {&s.ISTEP, &s.N5, &s.NDEL, &s.IIND, &s.JIND}) visit(*v);
  visit(s.QMOD);
  visit(s.INACC);
}

void WriteView(PayloadWriter& w, const RunState& s) {
  VisitView(s, [&w](const auto& v) { w.Put(v); });
}
void ReadView(PayloadReader& in, RunState& s) {
  VisitView(s, [&in](auto& v) { in.Get(v); });
}
void WriteCounters(PayloadWriter& w, const RunState& s) {
  VisitCounters(s, [&w](const auto& v) { w.Put(v); });
}
void ReadCounters(PayloadReader& in, RunState& s) {
  VisitCounters(s, [&in](auto& v) { in.Get(v); });
}

// The array a curve is drawn from (V for curves 1..3, WD for 4..5) when its
// component is one of the array's columns; nullptr otherwise.
template <class Matrix>
Matrix* CurveArray(Matrix& V, Matrix& WD, int k, int component) {
  Matrix& m = k <= 3 ? V : WD;
  if (component < 1 || m.rows() == 0 || static_cast<std::size_t>(component) >= m.cols())
    return nullptr;
  return &m;
}

void CheckNodes(const RunState& s) {
  if (s.N5 < 0 || static_cast<std::size_t>(s.N5) >= s.V.rows() ||
      static_cast<std::size_t>(s.N5) >= s.WD.rows() || static_cast<std::size_t>(s.N5) >= s.D.size())
    throw Error("A frame of the run does not fit the window's arrays");
}

}  // namespace

Frame EncodeRunRequest(const RunRequest& r) {
  PayloadWriter w;
  w.Text(r.model_name);
  w.Text(r.model_dir);
  for (int v : {r.NDIM, r.NPAR, r.NMAX, r.NBIF}) w.Int(v);
  WriteGrid(w, r.sets.method);
  WriteGrid(w, r.sets.model);
  WriteGrid(w, r.sets.problem);
  for (const std::string& line : r.sets.graph.line) w.Text(line);
  w.Text(r.initial_table_path);
  w.Int(r.write_csv ? 1 : 0);
  for (bool on :
       {r.accuracy.exact_weights, r.accuracy.precise, r.accuracy.estimate, r.notices_do_not_stop})
    w.Int(on ? 1 : 0);
  return {FrameKind::kRunRequest, std::move(w.bytes())};
}

RunRequest DecodeRunRequest(const Frame& f) {
  if (f.kind != FrameKind::kRunRequest) throw Error("The window sent no run request");
  PayloadReader in(f.payload);
  RunRequest r;
  r.model_name = in.Text();
  r.model_dir = in.Text();
  for (int* v : {&r.NDIM, &r.NPAR, &r.NMAX, &r.NBIF}) *v = in.Int();
  ReadGrid(in, r.sets.method);
  ReadGrid(in, r.sets.model);
  ReadGrid(in, r.sets.problem);
  for (std::string& line : r.sets.graph.line) line = in.Text();
  r.initial_table_path = in.Text();
  r.write_csv = in.Int() != 0;
  for (bool* on : {&r.accuracy.exact_weights, &r.accuracy.precise, &r.accuracy.estimate,
                   &r.notices_do_not_stop})
    *on = in.Int() != 0;
  return r;
}

Frame EncodeComponent(const RunState& s) {
  PayloadWriter w;
  WriteCounters(w, s);
  WriteView(w, s);
  w.Doubles(s.D.data() + 1, static_cast<std::size_t>(s.N5));
  std::vector<double> column(static_cast<std::size_t>(s.N5));
  for (int k = 1; k <= 5; ++k) {
    const int c = s.CurveComponent[k];
    const FpcMatrix* m = CurveArray(s.V, s.WD, k, c);
    if (!m) {
      w.Doubles(nullptr, 0);
      continue;
    }
    for (int i = 1; i <= s.N5; ++i) column[i - 1] = (*m)[i][c];
    w.Doubles(column.data(), column.size());
  }
  return {FrameKind::kComponent, std::move(w.bytes())};
}

void ApplyComponent(const Frame& f, RunState& s) {
  PayloadReader in(f.payload);
  ReadCounters(in, s);
  ReadView(in, s);
  CheckNodes(s);
  PrepareRunRows(s, s.N5 - 1);
  const std::size_t n = static_cast<std::size_t>(s.N5);
  if (in.Doubles(s.D.data() + 1, n) != n) throw Error("A frame of the run lacks its grid");
  std::vector<double> column(n);
  for (int k = 1; k <= 5; ++k) {
    const std::size_t got = in.Doubles(column.data(), n);
    if (got == 0) continue;
    FpcMatrix* m = CurveArray(s.V, s.WD, k, s.CurveComponent[k]);
    if (!m || got != n) throw Error("A frame of the run does not fit the window's arrays");
    for (std::size_t i = 1; i <= n; ++i) (*m)[i][s.CurveComponent[k]] = column[i - 1];
  }
}

Frame EncodeMultiplicity(const RunState& s, int from) {
  PayloadWriter w;
  WriteCounters(w, s);
  WriteView(w, s);
  const int size = static_cast<int>(std::min({s.BFX.size(), s.BF1.size(), s.BF2.size()}));
  const int last = std::min(s.ISTEP + 1, size - 1);
  from = std::max(0, from);
  const int n = last >= from ? last - from + 1 : 0;
  w.Int(from);
  for (const FpcVector* v : {&s.BFX, &s.BF1, &s.BF2})
    w.Doubles(n ? v->data() + from : nullptr, static_cast<std::size_t>(n));
  return {FrameKind::kMultiplicity, std::move(w.bytes())};
}

void ApplyMultiplicity(const Frame& f, RunState& s) {
  PayloadReader in(f.payload);
  ReadCounters(in, s);
  ReadView(in, s);
  const int from = in.Int();
  for (FpcVector* v : {&s.BFX, &s.BF1, &s.BF2}) {
    const std::size_t size = v->size();
    if (from < 0 || static_cast<std::size_t>(from) > size)
      throw Error("A frame of the run does not fit the window's arrays");
    in.Doubles(v->data() + from, size - static_cast<std::size_t>(from));
  }
}

Frame EncodeReadouts(const RunState& s) {
  PayloadWriter w;
  WriteCounters(w, s);
  return {FrameKind::kReadouts, std::move(w.bytes())};
}

void ApplyReadouts(const Frame& f, RunState& s) {
  PayloadReader in(f.payload);
  ReadCounters(in, s);
}

Frame EncodeSpecialPoint(const SpecialMark& m) {
  PayloadWriter w;
  w.Text(m.kind);
  w.Int(m.number);
  w.Double(m.q);
  w.Int(m.step_after);
  w.Int(m.estimated ? 1 : 0);
  w.Double(m.extrapolated);
  w.Double(m.error_estimate);
  return {FrameKind::kSpecialPoint, std::move(w.bytes())};
}

SpecialMark DecodeSpecialPoint(const Frame& f) {
  PayloadReader in(f.payload);
  SpecialMark m;
  m.kind = in.Text();
  m.number = in.Int();
  m.q = in.Double();
  m.step_after = in.Int();
  m.estimated = in.Int() != 0;
  m.extrapolated = in.Double();
  m.error_estimate = in.Double();
  return m;
}

Frame TextFrame(FrameKind kind, const std::string& text, int flag) {
  PayloadWriter w;
  w.Text(text);
  w.Int(flag);
  return {kind, std::move(w.bytes())};
}

std::string FrameText(const Frame& f, int* flag) {
  PayloadReader in(f.payload);
  std::string text = in.Text();
  const int v = in.Int();
  if (flag) *flag = v;
  return text;
}

}  // namespace bl::relay
