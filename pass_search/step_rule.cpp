#include "pass_search/step_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pass_search::detail {

Reach Probe::ReachNow(const StepRule& rule) const {
  const orbit::OrbitModel& m = model_;
  Reach reach;
  reach.meanAnomaly = m.CurrentMeanAnomaly;
  const double x = m.EarthX, y = m.EarthY, z = m.EarthZ;
  const double r = std::sqrt(x * x + y * y + z * z);
  // The margin is acos(a) - acos(b) for a the cosine of the angle to the zenith and b
  // that of the horizon angle, which is (b - a) / sqrt(1 - c^2) for some c between a
  // and b. The c nearest 0 gives the margin's smallest size, which is all a step needs
  // (exact as the satellite nears the horizon, where a and b meet), without the arc
  // cosines.
  const double a = std::clamp((x * ux_ + y * uy_ + z * uz_) / r, -1.0, 1.0);
  const double b = std::clamp(horizonHeight_ / r, -1.0, 1.0);
  const double nearest = (a > 0) == (b > 0) ? std::min(std::fabs(a), std::fabs(b)) : 0.0;
  reach.margin = (b - a) / std::sqrt(1.0 - nearest * nearest);
  if (!std::isfinite(reach.margin)) reach.margin = 0;
  // Near the horizon the margin gives the longer step: the plane need not be looked at.
  if (reach.margin < 0.5 * rule.window) return reach;

  // The zenith in the inertial axes of the orbit (the model turns those by the
  // sidereal angle into Earth-fixed ones).
  const double theta = (m.SiderealAngle - std::floor(static_cast<double>(m.SiderealAngle))) * kTwoPi;
  const double c = std::cos(theta), s = std::sin(theta);
  const double zx = ux_ * c - uy_ * s, zy = ux_ * s + uy_ * c, zz = uz_;
  const auto& p = m.OrientP;
  const auto& q = m.OrientQ;
  const double alongP = zx * p[0] + zy * p[1] + zz * p[2];
  const double alongQ = zx * q[0] + zy * q[1] + zz * q[2];
  const double outOfPlane = std::asin(std::clamp(std::sqrt(std::max(0.0, 1.0 - alongP * alongP - alongQ * alongQ)), 0.0, 1.0));
  double plane = 0;
  if (outOfPlane > rule.window) plane = (outOfPlane - rule.window) / rule.planeRate;
  // The way still to go along the orbit to the point nearest the zenith.
  double ahead = std::atan2(alongQ, alongP) - std::atan2(static_cast<double>(m.PlaneY), static_cast<double>(m.PlaneX));
  ahead = std::fmod(ahead + 2.0 * kTwoPi, kTwoPi);
  if (ahead > rule.window && ahead < kTwoPi - rule.window)
    plane = std::max(plane, (ahead - rule.window) / rule.alongRate);
  reach.plane = std::isfinite(plane) ? plane : 0.0;
  return reach;
}

StepRule MakeStepRule(Probe& probe, double start, double last) {
  const orbit::Satellite& sat = probe.sat();
  const double e = sat.Eccentricity;
  double meanMotion = 0, smallAxis = std::numeric_limits<double>::infinity(), largeAxis = 0;
  float count = 0, precession = 0;
  for (double t : {start, last}) {
    probe.Secular(t);
    meanMotion = std::max(meanMotion, std::fabs(sat.CurrentMeanMotion));
    smallAxis = std::min(smallAxis, static_cast<double>(sat.SemiMajorAxis));
    largeAxis = std::max(largeAxis, static_cast<double>(sat.SemiMajorAxis));
    count = std::max(count, std::fabs(probe.model().OrbitCount));
    precession = std::max(precession, std::fabs(probe.model().PrecessionRate));
  }
  const double oneMinusE2 = 1.0 - e * e;
  // The true anomaly moves fastest at perigee: (1 + e)^2 / (1 - e^2)^1.5 times the mean.
  const double perigeeGain = (1.0 + e) * (1.0 + e) / (oneMinusE2 * std::sqrt(oneMinusE2));
  const double orbitRate = kTwoPi * meanMotion * perigeeGain;
  const double drift = 3.5 * static_cast<double>(precession) * kDegree;  // node and perigee
  const double earth = kTwoPi * static_cast<double>(orbit::SiderealRate);
  const double h = probe.horizonHeight();
  StepRule rule;
  rule.rate = orbitRate + drift + earth;
  rule.eccentricity = e;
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

  const float sidereal = static_cast<float>(static_cast<double>(orbit::SiderealRate) * last + 1.0);
  rule.jitter = Ulp(count + 1.0f) * kTwoPi * perigeeGain + Ulp(sidereal) * kTwoPi + 1e-6;
  rule.shortest = std::max({2.0 * rule.jitter / rule.rate, 0.05 * kDegree / rule.rate, kResolution});
  rule.longest = std::max(rule.shortest, kLongestStep);
  probe.Secular(start);
  const double firstCountStep = Ulp(std::fabs(probe.model().OrbitCount)) / std::max(meanMotion, 1e-9);
  rule.look = std::clamp(0.9 * firstCountStep, kResolution, 5.0 * kResolution);
  rule.countStep = Ulp(count) / std::max(meanMotion, 1e-9);
  if (!std::isfinite(rule.countStep)) rule.countStep = 0;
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
