// The steps of the pass search: how fast the geometry can change, how far the model's
// rounding moves it, and the steps that follow from them.
#pragma once

#include <algorithm>
#include <cmath>

#include "pass_search/probe.h"

namespace pass_search::detail {

constexpr double kLongestStep = 0.25;      // days
constexpr double kStretch = 5.0;           // days: the span a step rule is sized for
constexpr double kEccentricPasses = 0.05;  // orbits more eccentric, or slower than
constexpr double kSlowOrbit = 6.0;         // this many revolutions a day, have long passes

// How fast the horizon angle acos(h / r) changes with the distance r (radians per km),
// at a distance r from the Earth's centre for a horizon at height h; steepest near the
// station, where a bound stands in for the slope that grows without limit.
inline double HorizonSlope(double r, double h) {
  return r > h * 1.001 ? h / (r * std::sqrt(r * r - h * h)) : 1.0 / (h * 0.045);
}

// How fast the geometry can change, how far the model's rounding moves it, and the
// steps that follow from them.
struct StepRule {
  double rate = 1;          // radians per day: the most the margin changes
  double planeRate = 1;     // radians per day: the most the station's angle from the orbit plane changes
  double alongRate = 1;     // radians per day: the most the way along the orbit to the station shrinks
  double window = kPi;      // radians: the largest horizon angle of the orbit, widened by the jitter
  double jitter = 0;        // radians
  double shortest = kResolution;  // days
  double longest = kLongestStep;  // days
  double longestUp = kLongestStep;  // days: the longest step above the horizon
  // days: the step of the looks beyond an edge. The single-precision orbit count holds
  // the satellite still on its orbit for spans of this length, within which only the
  // Earth's slow turn moves the elevation; a look in each span sees every step of the
  // staircase.
  double look = kResolution;
  double countStep = 0;  // days: the longest such span of the search
  bool rounds = true;    // the propagator's rounding moves the satellite in jumps (the staircase)
  // What the rate is made of, for the rate along a stretch of an eccentric orbit.
  double eccentricity = 0;     // the largest over the span
  double eccentricityLow = 0;  // the smallest
  double meanMotion = 0;    // radians per day
  double steadyRate = 0;    // radians per day: the Earth's turn and the orbit's drift
  double radialSpeed = 0;   // km per day: the most the distance changes
  double smallAxis = 0;     // km: the smallest semi-major axis of the span
  double horizonHeight = 0; // km

  // The most the margin changes while the mean anomaly runs from m0 for dt days: the
  // satellite moves round the Earth's centre fastest where it is nearest, which on a
  // stretch that does not pass perigee is at one of its ends, and it is never nearer
  // than a (1 - e cos M), since the eccentric anomaly lies farther from perigee than the
  // mean one (e the largest of the span where cos M > 0, the smallest where not). Far
  // from perigee an eccentric orbit moves many times slower than at it.
  double RateAlong(double m0, double dt) const {
    constexpr double kSlack = 1e-3;  // radians: the single-precision mean anomaly's rounding and more
    const double from = m0 - kSlack, to = m0 + meanMotion * dt + kSlack;
    if (!(from > 0) || !(to < kTwoPi)) return rate;
    const double e = eccentricity;
    const double cosine = std::max(std::cos(from), std::cos(to));
    const double nearness = 1.0 - (cosine > 0 ? e : eccentricityLow) * cosine;  // at least r / a
    const double turn = meanMotion * std::sqrt(1.0 - e * e) / (nearness * nearness);
    const double r = smallAxis * nearness;
    const double local = turn + steadyRate + radialSpeed * HorizonSlope(r, horizonHeight);
    return std::isfinite(local) ? std::min(local, rate) : rate;
  }

  // The longest step, up to 128 times `budget / rate`, over which the margin cannot
  // change by more than `budget` radians, starting at mean anomaly m0.
  double Within(double budget, double m0) const {
    double dt = budget / rate;
    if (!(dt > 0) || !(eccentricity > kEccentricPasses)) return dt;
    for (int i = 0; i < 7; ++i) {
      const double longer = 2.0 * dt;
      if (!(longer * RateAlong(m0, longer) <= budget)) break;
      dt = longer;
    }
    return dt;
  }

  // The most the margin changes over dt days from mean anomaly m0.
  double RateOver(double m0, double dt) const {
    return eccentricity > kEccentricPasses ? RateAlong(m0, dt) : rate;
  }

  // What the bounds leave aside below the horizon: a pass must take the margin this far
  // below 0 to show kSmallestPass, allowing for the rounding.
  double PassDepth() const { return 0.9 * kSmallestPass * kDegree - 2.0 * jitter; }

  // Below the horizon, the margin `m` shrinking at `approach` radians a day (growing
  // where that is below 0): a step longer than the bound, after which the margin should
  // still lie above half its value, for the check a sample there allows
  // (NoPassBetween). 0 when the bound's step is as good.
  double Hopeful(double m, double approach, double bound) const {
    if (!(m > 0) || !std::isfinite(approach)) return 0;
    double dt = 0.9 * 2.0 * (m + PassDepth()) / std::max(rate + approach, 0.2 * rate);
    if (approach > 0) dt = std::min(dt, 0.5 * m / approach);
    return dt > 1.3 * bound ? std::min(dt, longest) : 0;
  }

  // Below the horizon and near it, the margin `m` shrinking at `approach` radians a day:
  // a step a little past where it reaches the horizon going on so (0 when no such step
  // is worth it). On a low, nearly circular orbit the margin within kNear of the horizon
  // is convex in time (the angle from the zenith, seen from the Earth's centre, stays
  // well below a right angle): it slows as it nears its least value, so it reaches the
  // horizon after the straight line does, and it has one stretch below the horizon at
  // most, so a sample up at the step's end brackets the one rise. The step is short
  // enough that the margin cannot leave kNear on the way. Elsewhere the bound's steps.
  double Aimed(double m, double approach, double bound) const {
    constexpr double kNear = 0.5;   // radians of margin
    constexpr double kPast = 1.15;  // how far past the straight line's crossing
    if (eccentricity > kEccentricPasses || meanMotion < kTwoPi * kSlowOrbit || rounds) return 0;
    if (!(m > 0 && m < kNear) || !(approach > 0)) return 0;
    const double dt = kPast * m / approach + kResolution;
    return dt > 1.3 * bound && dt * rate < kNear - m ? dt : 0;
  }

  // Two samples below the horizon dt days apart, with margins m1 and m2, from mean
  // anomaly m0: no pass of kSmallestPass fits between them, since the margin would have
  // to fall from m1 below the horizon and climb back to m2 faster than it can change.
  bool NoPassBetween(double m0, double dt, double m1, double m2) const {
    return dt * RateOver(m0, dt) <= m1 + m2 + 2.0 * PassDepth();
  }

  // Below the horizon: the next instant at which a pass of kSmallestPass could begin
  // to show. Above it: the next instant at which the satellite could set.
  double Bound(const Sample& s, const Reach& r) const {
    double dt;
    if (!s.up()) {
      dt = Within(std::max(r.margin, 0.0) + PassDepth(), r.meanAnomaly);
      dt = std::max(dt, r.plane);
    } else {
      dt = Within(std::max(-r.margin, 0.0) - 2.0 * jitter, r.meanAnomaly);
    }
    return dt;
  }

  // The step from `s`, knowing the sample before it on the same side of the horizon
  // (`lastStep` days before, margin `lastMargin`; lastStep 0 when there is none),
  // longer than the bound where the margin's course allows:
  // above the horizon (where nothing can be missed but a dip below it), within
  // kNearHorizon of it: going up, kUpGain times the bound; heading for the horizon, a
  // little beyond the set the straight line through the two samples foretells (the
  // bisection then finds it), at most kAheadGain times the bound. Below the horizon
  // only the bound, so that no short pass is stepped over.
  double Step(const Sample& s, const Reach& r, double lastStep, double lastMargin) const {
    constexpr double kNearHorizon = 20.0 * kDegree;
    constexpr double kUpGain = 8.0, kAheadGain = 4.0;
    double dt = Bound(s, r);
    const double m = r.margin;
    if (lastStep > 0 && std::fabs(m) < kNearHorizon && std::fabs(m) > 2.0 * jitter) {
      const double slope = (m - lastMargin) / lastStep;  // radians per day
      if (s.up() && slope < 0) {
        dt = std::max(dt, kUpGain * -m / rate);
      } else if (s.up() && slope > 0) {
        dt = std::max(dt, std::min(1.2 * (-m / slope), kAheadGain * dt));
      }
    }
    if (!(dt >= shortest)) dt = shortest;
    return std::min(dt, s.up() ? longestUp : longest);
  }
};

// The rule for `probe`'s satellite over the DayNumbers start to last.
StepRule MakeStepRule(Probe& probe, double start, double last);

}  // namespace pass_search::detail
