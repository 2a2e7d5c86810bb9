#include "pass_search/edges.h"

#include <algorithm>
#include <cmath>

namespace pass_search::detail {

namespace {
constexpr int kMostEdgeLooks = 64;  // samples beyond an edge
}  // namespace

// Brings two samples on either side of the horizon close together before the
// bisection, by false position on the margin (the Illinois rule keeps it from
// creeping up on one side): the margin, taken as straight between the two, foretells
// where it reaches the horizon, and the sample there replaces the one on its side.
void Narrow(Probe& probe, const StepRule& rule, Sample& a, double marginA, Sample& b, double marginB,
            std::vector<Sample>& upSamples) {
  constexpr double kInside = 0.02 / 86400.0;
  constexpr double kStraddle = 0.9 * kResolution;
  int lastSide = 0;
  auto take = [&](const Sample& s, double margin) {
    if (s.up()) upSamples.push_back(s);
    if (s.up() == a.up()) {
      a = s;
      marginA = margin;
      if (lastSide == -1) marginB *= 0.5;
      lastSide = -1;
    } else {
      b = s;
      marginB = margin;
      if (lastSide == 1) marginA *= 0.5;
      lastSide = 1;
    }
  };
  for (int attempt = 0; attempt < 6 && b.t - a.t > kResolution; ++attempt) {
    if (!(std::fabs(marginA - marginB) > 0)) return;
    const double at = a.t + (b.t - a.t) * std::clamp(marginA / (marginA - marginB), 0.0, 1.0);
    const double width = b.t - a.t;
    const Sample s = probe.At(std::clamp(at, a.t + kInside, b.t - kInside));
    take(s, probe.ReachNow(rule).margin);
    // Once the estimates are close, a sample just beyond the estimate on the far side
    // closes the bracket at once when the estimate was good to a tenth of a second.
    if (width < 200.0 * kResolution && b.t - a.t > kResolution) {
      const double beyond = s.up() == a.up() ? s.t + kStraddle : s.t - kStraddle;
      if (beyond > a.t && beyond < b.t) {
        const Sample s2 = probe.At(beyond);
        take(s2, probe.ReachNow(rule).margin);
      }
    }
  }
}

// Bisection between two samples on either side of the horizon, down to kResolution;
// `a` is the earlier. The samples up are kept for the highest point.
void Bisect(Probe& probe, Sample& a, Sample& b, std::vector<Sample>& upSamples) {
  while (b.t - a.t > kResolution) {
    const double t = a.t + (b.t - a.t) * 0.5;
    if (!(t > a.t && t < b.t)) return;  // no instant between the two (times far beyond any span)
    const Sample mid = probe.At(t);
    if (mid.up()) upSamples.push_back(mid);
    (mid.up() == a.up() ? a : b) = mid;
  }
}

// Beyond an edge the staircase may come up again for a moment: looks outward from
// `outside` (the sample beyond the edge) in steps of `look` while the elevation stays
// within 1.5 times the largest jump seen of the horizon, and moves the edge out to the
// outermost instant up. `direction` is -1 for a rise, +1 for a set.
void WidenEdge(Probe& probe, Sample& edge, Sample outside, int direction, double look,
               std::vector<Sample>& upSamples) {
  const double step = direction * look;
  float jump = std::fabs(edge.el - outside.el);
  Sample nearer = outside;  // below the horizon
  for (int looks = 0; looks < kMostEdgeLooks; ++looks) {
    const Sample s = probe.At(nearer.t + step);
    jump = std::max(jump, std::fabs(s.el - nearer.el));
    if (!s.up()) {
      if (s.el < -std::max(1.5f * jump, 0.002f)) return;
      nearer = s;
      continue;
    }
    // Up again: follow it outward to its far end, and find that end by bisection.
    Sample lastUp = s;
    upSamples.push_back(s);
    Sample beyond = probe.At(lastUp.t + step);
    for (int j = 0; beyond.up() && j < kMostEdgeLooks; ++j) {
      lastUp = beyond;
      upSamples.push_back(beyond);
      beyond = probe.At(lastUp.t + step);
    }
    if (beyond.up()) {
      edge = beyond;
      return;
    }
    Sample a = direction < 0 ? beyond : lastUp, b = direction < 0 ? lastUp : beyond;
    Bisect(probe, a, b, upSamples);
    edge = direction < 0 ? b : a;
    nearer = direction < 0 ? a : b;
  }
}

// The staircase's elevation is the smooth course's at an instant off by each clock's
// rounding, which is spread evenly over half a step either way. A parabola fitted by
// least squares to samples spaced well under a step, over several steps either side of
// the edge, averages the roundings out; its root nearest the edge is the crossing.
double CourseCrossing(Probe& probe, double edge, double stair) {
  constexpr int kAside = 10;           // samples either side of the edge
  constexpr double kSpacing = 0.38;    // of a step: a spacing that no step width repeats
  const double spacing = std::max(kSpacing * stair, kResolution);
  double sums[5] = {0, 0, 0, 0, 0};  // of x^0 .. x^4, x the sample's place in spacings
  double moments[3] = {0, 0, 0};     // of el x^0 .. el x^2
  for (int k = -kAside; k <= kAside; ++k) {
    const Sample s = probe.At(edge + k * spacing);
    if (!std::isfinite(s.el)) return NAN;
    const double x = k, el = s.el;
    double power = 1;
    for (int j = 0; j < 5; ++j) {
      sums[j] += power;
      if (j < 3) moments[j] += power * el;
      power *= x;
    }
  }
  // The normal equations of el = c0 + c1 x + c2 x^2; the samples lie symmetric about
  // the edge, so the odd sums are 0 and the equations split.
  const double c1 = moments[1] / sums[2];
  const double det = sums[0] * sums[4] - sums[2] * sums[2];
  const double c0 = (moments[0] * sums[4] - moments[2] * sums[2]) / det;
  const double c2 = (sums[0] * moments[2] - sums[2] * moments[0]) / det;
  double x = NAN;
  if (std::fabs(c2) * kAside < 1e-9 * std::fabs(c1)) {
    x = -c0 / c1;
  } else {
    const double discriminant = c1 * c1 - 4.0 * c2 * c0;
    if (!(discriminant >= 0)) return NAN;
    // The roots without cancellation; the one nearer the edge.
    const double q = -0.5 * (c1 + std::copysign(std::sqrt(discriminant), c1));
    const double r1 = q / c2, r2 = c0 / q;
    x = std::fabs(r1) < std::fabs(r2) ? r1 : r2;
  }
  if (!(std::fabs(x) <= kAside)) return NAN;
  return edge + x * spacing;
}

}  // namespace pass_search::detail
