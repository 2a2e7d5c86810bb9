#include "pass_search/highest_point.h"

#include <cmath>

namespace pass_search::detail {

namespace {

// A golden-section search for the highest elevation between the instants lo and hi,
// down to kResolution; `best` (an instant evaluated before) is replaced by any instant
// evaluated that stands higher.
Sample GoldenSection(Probe& probe, double lo, double hi, Sample best) {
  constexpr double kGolden = 0.6180339887498949;
  double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  Sample s1 = probe.At(x1), s2 = probe.At(x2);
  for (const Sample* s : {&s1, &s2})
    if (s->el > best.el) best = *s;
  while (hi - lo > kResolution) {
    if (s1.el >= s2.el) {
      hi = x2;
      x2 = x1;
      s2 = s1;
      x1 = hi - kGolden * (hi - lo);
      s1 = probe.At(x1);
    } else {
      lo = x1;
      x1 = x2;
      s1 = s2;
      x2 = lo + kGolden * (hi - lo);
      s2 = probe.At(x2);
    }
    for (const Sample* s : {&s1, &s2})
      if (s->el > best.el) best = *s;
  }
  return best;
}

// Brent's search for the highest elevation in the bracket lo < x.t < hi (x standing
// higher than the ends, w and v the next highest instants known): a parabola through
// the three highest instants where it falls well inside the bracket and shrinks it
// fast enough, a golden-section step where not. No two instants it compares lie
// closer than `tol`: below a few seconds the elevation is a staircase (the model's
// orbit count and sidereal angle are single values), where a parabola means nothing.
// Ends with the bracket at most 4 tol long; returns the highest instant evaluated.
Sample Brent(Probe& probe, double& lo, double& hi, Sample x, Sample w, Sample v, double tol) {
  constexpr double kGoldenStep = 0.3819660112501051;  // 1 - 1/golden ratio
  double step = hi - lo, stepBefore = hi - lo;
  for (int i = 0; i < 100; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (std::fabs(x.t - mid) <= 2.0 * tol - 0.5 * (hi - lo)) break;
    bool parabolic = false;
    if (std::fabs(stepBefore) > tol) {
      const double r = (x.t - w.t) * static_cast<double>(v.el - x.el);
      double q = (x.t - v.t) * static_cast<double>(w.el - x.el);
      double p = (x.t - v.t) * q - (x.t - w.t) * r;
      q = 2.0 * (q - r);
      if (q > 0) p = -p;
      q = std::fabs(q);
      const double before = stepBefore;
      stepBefore = step;
      if (q > 0 && std::fabs(p) < std::fabs(0.5 * q * before) && p > q * (lo - x.t) && p < q * (hi - x.t)) {
        step = p / q;
        const double u = x.t + step;
        if (u - lo < 2.0 * tol || hi - u < 2.0 * tol) step = std::copysign(tol, mid - x.t);
        parabolic = true;
      }
    }
    if (!parabolic) {
      stepBefore = x.t >= mid ? lo - x.t : hi - x.t;
      step = kGoldenStep * stepBefore;
    }
    const double u = std::fabs(step) >= tol ? x.t + step : x.t + std::copysign(tol, step);
    const Sample su = probe.At(u);
    if (su.el >= x.el) {
      (u >= x.t ? lo : hi) = x.t;
      v = w;
      w = x;
      x = su;
    } else {
      (u < x.t ? lo : hi) = u;
      if (su.el >= w.el || w.t == x.t) {
        v = w;
        w = su;
      } else if (su.el >= v.el || v.t == x.t || v.t == w.t) {
        v = su;
      }
    }
  }
  return x;
}

// The highest elevation in the bracket left < best < right (best standing highest):
// Brent's search down to a few seconds, comparing no instants closer than `coarse`,
// then a golden-section search down to kResolution. The highest instant evaluated wins.
Sample HighestPoint(Probe& probe, Sample left, Sample best, Sample right, double coarse) {
  double lo = left.t, hi = right.t;
  const bool leftHigher = left.el >= right.el;
  best = Brent(probe, lo, hi, best, leftHigher ? left : right, leftHigher ? right : left, coarse);
  return GoldenSection(probe, lo, hi, best);
}

}  // namespace

// The highest instant near the sample `best`, between its neighbours `left` and
// `right` (the same sample as `best` at an end of the pass); `coarse` as for
// HighestPoint.
Sample RefineSummit(Probe& probe, Sample left, Sample best, Sample right, double coarse) {
  if (left.t < best.t && best.t < right.t) return HighestPoint(probe, left, best, right, coarse);
  if (!(right.t - left.t > kResolution)) return best;
  // The best at an end of the pass: a sample between it and its neighbour makes the
  // middle of a bracket when it stands higher than both.
  const Sample between = probe.At(0.5 * (left.t + right.t));
  if (between.el >= left.el && between.el >= right.el) return HighestPoint(probe, left, between, right, coarse);
  return between.el > best.el ? between : best;
}

}  // namespace pass_search::detail
