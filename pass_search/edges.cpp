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

}  // namespace pass_search::detail
