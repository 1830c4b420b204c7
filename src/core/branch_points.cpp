#include "core/branch_points.h"

#include <algorithm>
#include <cmath>

#include "common/error.h"
#include "common/fp_check.h"
#include "common/messages.h"
#include "core/continuation_driver.h"
#include "core/hermite_interpolation.h"
#include "core/newton_pass.h"
#include "core/precise_points.h"
#include "core/run_host.h"
#include "core/step_control.h"
#include "params/run_values.h"
#include "results/result_tables.h"
#include "state/run_views.h"

namespace bl {

namespace {

constexpr int kMaxTrials = 30;
constexpr double kBracket = 1e-8;           // of |DS|: the location is done
constexpr double kSingularBracket = 1e-6;   // of |DS|: a trial failing inside has hit the point
constexpr double kQmodEntryShare = 1e-3;    // t2's QMOD entry counts from this share of its largest
constexpr double kLargestNodeShare = 1e-6;  // node entries this close to the largest count as it

// The run's method values, settings and grid in w, sized for the run's grid.
void TakeRunValues(const RunState& s, std::unique_ptr<RunState>& w) {
  if (!w || w->NDIM != s.NDIM || w->NPAR != s.NPAR || w->NMAX < s.NDEL) {
    w = std::make_unique<RunState>();
    AllocateRunArrays(*w, s.NDIM, s.NPAR, s.NDEL, 1);
    PrepareRunRows(*w, s.NDEL);
  }
  CopyMethodValues(s, *w);
  w->accuracy = s.accuracy;
  w->accuracy.branch_points = true;
  w->NDEL = s.NDEL;
  w->N5 = s.N5;
  w->IIND = s.IIND;
  w->JIND = s.JIND;
  for (int i = 1; i <= s.N5; ++i) w->D[i] = s.D[i];
}

// The value of the step's current parameter at the last point and at the new one.
double LastValue(const RunState& s) {
  return s.JIND == 0 ? s.QMODP : LastPointRow(s, s.IIND)[s.JIND];
}
double NewValue(const RunState& s) { return s.JIND == 0 ? s.QMOD : s.V[s.IIND][s.JIND]; }

// d scaled by 2^-emax, as a plain number.
double Scaled(const PassDeterminant& d, long emax) {
  return std::ldexp(d.mantissa, static_cast<int>(std::max(d.exponent - emax, -2000L)));
}

// The step's Hermite interpolant at t into the interpolation rows; false on
// a floating-point error.
bool InterpolateAt(RunState& s, double t) {
  try {
    ClearFpFlags();
    s.TINT = t;
    InterpolateOnStep(s);
    CheckFpFlags();
    return true;
  } catch (const Error&) {
    ClearFpFlags();
    return false;
  }
}

// Node i's component j at (i-1)*NDIM + j-1, QMOD after them.
std::vector<double> Profile(const RunState& w) {
  std::vector<double> y;
  y.reserve(static_cast<std::size_t>(w.N5) * w.NDIM);
  for (int i = 1; i <= w.N5; ++i)
    for (int j = 1; j <= w.NDIM; ++j) y.push_back(w.V[i][j]);
  return y;
}

// A fixed right side with entries in [-1, 1] (a linear congruential sequence).
void PseudoRandomSide(std::vector<double>& side) {
  std::uint32_t state = 20240613u;
  for (std::size_t n = 1; n < side.size(); ++n) {
    state = state * 1664525u + 1013904223u;
    side[n] = static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
}

// Makes v unit length and oriented: its last (QMOD) entry positive when it is
// at least kQmodEntryShare of the largest; otherwise the first node value
// within kLargestNodeShare of the largest node magnitude positive, so that
// rounding never picks the side.
void Orient(std::vector<double>& v) {
  double norm = 0, largest = 0, largest_node = 0;
  for (double x : v) norm += x * x;
  for (double x : v) largest = std::max(largest, std::fabs(x));
  for (std::size_t n = 0; n + 1 < v.size(); ++n)
    largest_node = std::max(largest_node, std::fabs(v[n]));
  if (!(norm > 0)) return;
  norm = std::sqrt(norm);
  double sign = 1;
  if (std::fabs(v.back()) >= kQmodEntryShare * largest) {
    sign = v.back() > 0 ? 1 : -1;
  } else {
    for (std::size_t n = 0; n + 1 < v.size(); ++n) {
      if (std::fabs(v[n]) >= (1 - kLargestNodeShare) * largest_node) {
        sign = v[n] > 0 ? 1 : -1;
        break;
      }
    }
  }
  for (double& x : v) x = sign * x / norm + 0.0;  // + 0: no negative zero
}

}  // namespace

long ParameterPlace(const RunState& s, int IIND, int JIND) {
  if (JIND == 0) return static_cast<long>(s.N5) * s.NDIM + 1;
  return static_cast<long>(IIND - 1) * s.NDIM + JIND;
}

int TestFunction(const PassDeterminant& det, long place, double direction) {
  const int parity = place % 2 == 0 ? 1 : -1;
  return parity * static_cast<int>(SignOf(det.mantissa)) * static_cast<int>(SignOf(direction));
}

BranchPointSearch::BranchPointSearch(const ModelLibrary& lib, RunHost& host)
    : lib_(lib), host_(host) {}

BranchPointSearch::~BranchPointSearch() = default;

void BranchPointSearch::AtAcceptedPoint(RunState& s, ResultTables& tables) {
  const bool same_k = s.IIND == k_iind_ && s.JIND == k_jind_;
  k_iind_ = s.IIND;
  k_jind_ = s.JIND;
  det_ = s.DETJ;
  if (s.i1 == 0) return;  // a start point: sigma follows from its step (AfterStep)
  const int sigma = TestFunction(det_, ParameterPlace(s, s.IIND, s.JIND), s.DS);
  const bool changed = have_sigma_ && same_k && sigma != 0 && sigma_ != 0 && sigma != sigma_;
  sigma_ = sigma;
  have_sigma_ = sigma != 0;
  if (!changed) return;
  const double t_before = s.TINT;
  Locate(s, next_end_, det_);
  SecondTangent(s);
  Record(s, tables);
  InterpolateAt(s, t_before);
}

void BranchPointSearch::AfterStep(const RunState& s, bool restart) {
  const long place = ParameterPlace(s, k_iind_, k_jind_);
  // The finished tangent is d/dk' with 1 at the new current parameter k';
  // its entry at k is 1/T.
  const double at_k = k_jind_ == 0 ? QmodTangent(s) : TangentRow(s, k_iind_)[k_jind_];
  if (restart || !(at_k != 0) || !std::isfinite(at_k) || det_.mantissa == 0) {
    have_sigma_ = false;
    return;
  }
  if (s.i1 == 0) {
    sigma_ = TestFunction(det_, place, SignOf(s.H7) * SignOf(at_k));
    have_sigma_ = true;
  }
  const long place_next = ParameterPlace(s, s.IIND, s.JIND);
  const double sign = (place + place_next) % 2 == 0 ? 1.0 : -1.0;
  int e = 0;
  next_end_.mantissa = std::frexp(sign * det_.mantissa / at_k, &e);
  next_end_.exponent = det_.exponent + e;
  // The next point's final pass has k' current; AtAcceptedPoint checks it.
  k_iind_ = s.IIND;
  k_jind_ = s.JIND;
}

bool BranchPointSearch::Trial(RunState& s, double x, double* f, double emax) {
  RunState& w = *w_;
  if (!InterpolateAt(s, (x - LastValue(s)) / s.DS)) return false;
  for (int i = 1; i <= s.N5; ++i) {
    const double* y = PreviousPointRow(s, i);
    for (int j = 1; j <= s.NDIM; ++j) w.V[i][j] = y[j];
  }
  w.QMOD = s.QMODPP;
  if (s.JIND == 0) {
    w.QMOD = x;
  } else {
    w.V[s.IIND][s.JIND] = x;
  }
  if (!ConvergeTrial(w, lib_, host_)) return false;
  *f = Scaled(w.DETJ, emax);
  return std::isfinite(*f);
}

bool BranchPointSearch::Locate(RunState& s, const PassDeterminant& d0, const PassDeterminant& d1) {
  TakeRunValues(s, w_);
  const long emax = std::max(d0.exponent, d1.exponent);
  struct End {
    double x, f;
  };
  End a{LastValue(s), Scaled(d0, emax)};
  End b{NewValue(s), Scaled(d1, emax)};
  const double width_done = kBracket * std::fabs(s.DS);
  const double width_singular = kSingularBracket * std::fabs(s.DS);
  bool converged_once = false;
  bool located = false;
  int kept = 0;  // -1: b was replaced last, +1: a was
  double x = 0.5 * (a.x + b.x);
  for (int n = 0; n < kMaxTrials; ++n) {
    const double width = std::fabs(b.x - a.x);
    if (width <= width_done) {
      located = true;
      break;
    }
    x = b.x - b.f * (b.x - a.x) / (b.f - a.f);
    if (!std::isfinite(x) || (x - a.x) * (x - b.x) >= 0) x = 0.5 * (a.x + b.x);
    double f = 0;
    if (!Trial(s, x, &f, emax)) {
      located = converged_once && width <= width_singular;
      break;
    }
    converged_once = true;
    last_.s = x;
    last_.QMOD = w_->QMOD;
    last_.y = Profile(*w_);
    if (f == 0) {
      located = true;
      break;
    }
    if (SignOf(f) == SignOf(b.f)) {
      b = {x, f};
      if (kept == -1) a.f = a.f * 0.5;
      kept = -1;
    } else {
      a = {x, f};
      if (kept == 1) b.f = b.f * 0.5;
      kept = 1;
    }
  }
  if (!converged_once) {
    // Nothing converged: the predictor at the last trial value stands.
    last_.s = x;
    InterpolateAt(s, (x - LastValue(s)) / s.DS);
    for (int i = 1; i <= s.N5; ++i)
      for (int j = 1; j <= s.NDIM; ++j) w_->V[i][j] = PreviousPointRow(s, i)[j];
    w_->QMOD = s.QMODPP;
    last_.QMOD = s.QMODPP;
    last_.y = Profile(*w_);
  }
  last_.located = located;
  last_.t = (last_.s - LastValue(s)) / s.DS;
  return located;
}

void BranchPointSearch::SecondTangent(RunState& s) {
  RunState& w = *w_;
  const int NDIM = s.NDIM, N5 = s.N5;
  const std::size_t n = static_cast<std::size_t>(N5) * NDIM;
  last_.t2.assign(n + 1, 0.0);
  // t1: the step's Hermite slope at the point.
  if (!InterpolateAt(s, last_.t)) return;
  std::vector<double> t1(n + 1);
  for (int i = 1; i <= N5; ++i)
    for (int j = 1; j <= NDIM; ++j) t1[(i - 1) * NDIM + j - 1] = PreviousTangentRow(s, i)[j];
  t1[n] = s.DQPP;
  // phi: two inverse-iteration passes of J_k at the point, from a fixed side.
  for (int i = 1; i <= N5; ++i)
    for (int j = 1; j <= NDIM; ++j) w.V[i][j] = last_.y[(i - 1) * NDIM + j - 1];
  w.QMOD = last_.QMOD;
  w.KPASS = 1;
  std::vector<double> side(n + 1);
  PseudoRandomSide(side);
  std::vector<double> phi(n + 1);
  const bool node_current = s.JIND != 0;
  const long k_slot = node_current ? (s.IIND - 1) * NDIM + s.JIND - 1 : -1;
  try {
    for (int pass = 1; pass <= 2; ++pass) {
      PassOptions options;
      options.side = side.data();
      NewtonPass(w, lib_, host_.boxes, options);
      ClearFpFlags();
      for (int i = 1; i <= N5; ++i)
        for (int j = 1; j <= NDIM; ++j) phi[(i - 1) * NDIM + j - 1] = CorrectionRow(w, i)[j];
      phi[n] = node_current ? QmodCorrection(w) : 0.0;
      double largest = 0;
      for (double v : phi) largest = std::max(largest, std::fabs(v));
      if (!(largest > 0) || !std::isfinite(largest)) return;
      // The next side: phi scaled, QMOD's entry in the fixed value's place.
      for (std::size_t m = 0; m < n; ++m) side[m + 1] = phi[m] / largest;
      if (k_slot >= 0) side[k_slot + 1] = phi[n] / largest;
    }
  } catch (const Error&) {
    ClearFpFlags();
    return;
  }
  // t2 = phi less its part along t1.
  double pt = 0, tt = 0;
  for (std::size_t m = 0; m <= n; ++m) {
    pt += phi[m] * t1[m];
    tt += t1[m] * t1[m];
  }
  const double along = tt > 0 ? pt / tt : 0.0;
  for (std::size_t m = 0; m <= n; ++m) last_.t2[m] = phi[m] - along * t1[m];
  Orient(last_.t2);
  ClearFpFlags();
}

void BranchPointSearch::Record(RunState& s, ResultTables& tables) {
  s.IBPT = s.IBPT + 1;
  if (host_.notices_do_not_stop) {
    host_.display.NoticePassed(msg::BranchPointFound(s.IBPT));
  } else {
    host_.boxes.ShowNotice(msg::BranchPointFound(s.IBPT), true);
  }
  const int NDIM = s.NDIM;
  for (int i = 1; i <= s.N5; ++i) {
    double* y = PreviousPointRow(s, i);
    double* t = PreviousTangentRow(s, i);
    for (int j = 1; j <= NDIM; ++j) {
      y[j] = last_.y[(i - 1) * NDIM + j - 1];
      t[j] = last_.t2[(i - 1) * NDIM + j - 1];
    }
  }
  s.QMODPP = last_.QMOD;
  s.DQPP = last_.t2.back();
  tables.WriteBranchPointRecord(s, last_.located);
  SpecialMark mark{"branch", s.IBPT, last_.QMOD, s.ISTEP};
  mark.fraction = last_.t;
  host_.display.SpecialPointRecorded(mark);
}

}  // namespace bl
