#include "pass_search/step_rule.h"

#include <algorithm>
#include <cmath>

namespace pass_search::detail {

Reach Probe::ReachNow(const StepRule& rule) const {
  return propagator_.ReachNow(
      PlaneBounds{rule.window, rule.planeRate, rule.alongRate, rule.eccentricity > kEccentricPasses});
}

StepRule MakeStepRule(Probe& probe, double start, double last) {
  const OrbitFacts f = probe.propagator().Facts(start, last);
  const double e = f.eccentricity;
  const double meanMotion = f.meanMotion, smallAxis = f.smallAxis, largeAxis = f.largeAxis;
  const double oneMinusE2 = 1.0 - e * e;
  // The true anomaly moves fastest at perigee: (1 + e)^2 / (1 - e^2)^1.5 times the mean.
  const double perigeeGain = (1.0 + e) * (1.0 + e) / (oneMinusE2 * std::sqrt(oneMinusE2));
  const double orbitRate = kTwoPi * meanMotion * perigeeGain;
  const double drift = 3.5 * f.precession * kDegree;  // node and perigee
  const double earth = kTwoPi * static_cast<double>(orbit::SiderealRate);
  const double h = f.horizonHeight;
  StepRule rule;
  rule.rate = orbitRate + drift + earth;
  rule.eccentricity = e;
  rule.eccentricityLow = f.eccentricityLow;
  rule.meanMotion = kTwoPi * meanMotion;
  rule.steadyRate = drift + earth;
  rule.smallAxis = smallAxis;
  rule.horizonHeight = h;
  if (e > 0) {
    // The horizon angle acos(h / r) changes with the distance r, fastest near perigee.
    rule.radialSpeed = kTwoPi * meanMotion * largeAxis * e / std::sqrt(oneMinusE2);
    const double perigee = smallAxis * (1.0 - e);
    rule.rate += rule.radialSpeed * HorizonSlope(perigee, h);
  }
  if (!std::isfinite(rule.rate) || rule.rate <= 0) rule.rate = 1e6;

  rule.jitter = f.jitter;
  rule.shortest = std::max({2.0 * rule.jitter / rule.rate, 0.05 * kDegree / rule.rate, kResolution});
  // A single-precision count so large that its rounding is more than the whole orbit (a
  // mean anomaly of 1e38 degrees) would give steps beyond the span, and samples where
  // no time between two can be told apart: no step is longer than the span.
  rule.shortest = std::min(rule.shortest, std::max(last - start, kResolution));
  rule.longest = std::max(rule.shortest, kLongestStep);
  rule.look = f.look;
  rule.countStep = f.countStep;
  rule.rounds = f.rounds;
  // A low, nearly circular orbit crosses the sky once a pass. An eccentric or a slow
  // one may climb, sink and climb again within one pass; samples a 24th of its orbit
  // apart show each summit for the search of the highest point.
  rule.longestUp = rule.longest;
  if (e > kEccentricPasses || meanMotion < kSlowOrbit)
    rule.longestUp = std::clamp(1.0 / (24.0 * meanMotion), rule.shortest, rule.longest);

  // The orbit-plane bounds: the widest horizon angle (at apogee), widened by the jitter
  // and a little more for the flattening and the single-precision station.
  const double apogee = largeAxis * (1.0 + e);
  rule.window = std::acos(std::clamp(h / apogee, -1.0, 1.0)) + 2.0 * rule.jitter + 0.5 * kDegree;
  rule.planeRate = earth + drift;
  const double widest = std::min(rule.window, 89.0 * kDegree);
  rule.alongRate = orbitRate + rule.planeRate / std::cos(widest);
  if (!(apogee > h) || !std::isfinite(rule.window) || rule.window >= kPi / 2) rule.window = kPi;  // no plane bound
  return rule;
}

}  // namespace pass_search::detail
