#include "pass_search/highest_point.h"

#include <algorithm>
#include <cmath>

namespace pass_search::detail {

namespace {

// What the search fits: the sine of the elevation, which near the top of a pass goes
// as the cosine of the angle from the zenith, smooth and close to a parabola in time
// even for a pass overhead, where the elevation itself comes to a point.
double Height(const Sample& s) { return std::sin(static_cast<double>(s.el) * kDegree); }

// The highest elevation in the bracket lo.t < x.t < hi.t (x standing at least as high as
// both ends): the vertex of the parabola through the three is evaluated and replaces
// the end on its side or becomes the middle, until the bracket is 2 tol wide, or a
// vertex within `tol` of the best instant is confirmed by a look `tol` beyond it while
// the bracket reaches no farther than `trust` from it. No instant is evaluated closer
// than `tol` to the best one: within a few seconds the model's elevation is a staircase
// (its orbit count and sidereal angle are single values), where a parabola means
// nothing. Where the parabola gives no vertex inside the bracket the larger side is
// halved. Returns the highest instant evaluated.
Sample ParabolicTop(Probe& probe, Sample lo, Sample x, Sample hi, double tol, double trust) {
  constexpr int kMostSteps = 16;
  for (int step = 0; step < kMostSteps && hi.t - lo.t > 2.0 * tol; ++step) {
    const double a = lo.t - x.t, b = hi.t - x.t;
    const double fa = Height(lo) - Height(x), fb = Height(hi) - Height(x);
    // The parabola through (a, fa), (0, 0), (b, fb) opens downward when den > 0 and
    // has its vertex at (a^2 fb - b^2 fa) / den.
    const double den = 2.0 * (a * fb - b * fa);
    double u = den > 0 ? x.t + (a * a * fb - b * b * fa) / den : NAN;
    const bool fits = u > lo.t && u < hi.t;
    if (!fits) u = b > -a ? x.t + 0.5 * b : x.t + 0.5 * a;
    const bool near = fits && std::fabs(u - x.t) < tol;
    if (near) {
      u = x.t + std::copysign(tol, u - x.t);
      if (!(u > lo.t && u < hi.t)) break;  // the bracket on that side is narrower than tol
    }
    const Sample s = probe.At(u);
    if (s.el >= x.el) {
      (u < x.t ? hi : lo) = x;
      x = s;
    } else {
      (u < x.t ? lo : hi) = s;
      if (near && x.t - lo.t <= trust && hi.t - x.t <= trust) break;
    }
  }
  // The vertex of the last parabola, finer than the instants it was fitted to.
  const double a = lo.t - x.t, b = hi.t - x.t;
  const double fa = Height(lo) - Height(x), fb = Height(hi) - Height(x);
  const double den = 2.0 * (a * fb - b * fa);
  const double u = den > 0 ? x.t + (a * a * fb - b * b * fa) / den : NAN;
  if (u > lo.t && u < hi.t && std::fabs(u - x.t) >= kResolution) {
    const Sample s = probe.At(u);
    if (s.el > x.el) x = s;
  }
  return x;
}

// Where the propagator's rounding makes the elevation a staircase, the highest step
// near the top: the steps `stair` days apart on either side of it, followed while they
// stand higher (past one that does not), and the best of them.
Sample HighestStep(Probe& probe, Sample best, double stair, double lo, double hi) {
  constexpr int kMostLooks = 6;
  constexpr int kMisses = 1;  // the sidereal angle's steps may put a lower one between
  for (int direction : {-1, +1}) {
    double t = best.t;
    int missed = 0;
    for (int look = 0; look < kMostLooks; ++look) {
      t += direction * stair;
      if (!(t > lo && t < hi)) break;
      const Sample s = probe.At(t);
      if (s.el > best.el) {
        best = s;
        missed = 0;
      } else if (++missed > kMisses) {
        break;
      }
    }
  }
  return best;
}

Sample Top(Probe& probe, Sample left, Sample best, Sample right, double coarse, double stair) {
  // A smooth course is trusted to a parabola over ten tolerances; a staircase only down
  // to the bracket's end.
  const Sample top = ParabolicTop(probe, left, best, right, coarse, 10.0 * coarse);
  return stair > 0 ? HighestStep(probe, top, stair, left.t, right.t) : top;
}

}  // namespace

Sample RefineSummit(Probe& probe, Sample left, Sample best, Sample right, double coarse, double stair) {
  if (left.t < best.t && best.t < right.t) return Top(probe, left, best, right, coarse, stair);
  if (!(right.t - left.t > kResolution)) return best;
  // The best at an end of the pass (one under way at the start, or cut short at the
  // search's end): a look just inside tells whether the satellite still climbs away from
  // that end, and where it does, it makes the middle of a bracket with the end and the
  // neighbour, which stands no higher than the end. A slow satellite's climb shows only
  // farther in, past the staircase of the model's rounding: a second look a sixteenth of
  // the way to the neighbour.
  const bool atStart = !(best.t > left.t);
  for (const double in : {coarse, std::max(4.0 * coarse, (right.t - left.t) / 16.0)}) {
    const double inside = atStart ? best.t + in : best.t - in;
    if (!(atStart ? inside < right.t : inside > left.t)) break;
    const Sample look = probe.At(inside);
    if (look.el > best.el)
      return atStart ? Top(probe, best, look, right, coarse, stair) : Top(probe, left, look, best, coarse, stair);
  }
  // Else a sample between it and its neighbour makes the middle of a bracket when it
  // stands higher than both.
  const Sample between = probe.At(0.5 * (left.t + right.t));
  if (between.el >= left.el && between.el >= right.el) return Top(probe, left, between, right, coarse, stair);
  return between.el > best.el ? between : best;
}

}  // namespace pass_search::detail
