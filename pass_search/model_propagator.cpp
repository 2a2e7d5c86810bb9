#include "pass_search/model_propagator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pass_search/probe.h"

namespace pass_search {

using namespace detail;

ModelPropagator::ModelPropagator(orbit::OrbitModel& model, const orbit::Satellite& sat) : model_(model), sat_(sat) {
  const orbit::StationGeometry& g = model.station;
  double ux = static_cast<double>(g.StationCosLong) * g.StationCosLat;
  double uy = static_cast<double>(g.StationSinLong) * g.StationCosLat;
  double uz = g.StationSinLat;
  const double norm = std::sqrt(ux * ux + uy * uy + uz * uz);
  ux_ = ux / norm;
  uy_ = uy / norm;
  uz_ = uz / norm;
  horizonHeight_ = g.StationX * ux_ + g.StationY * uy_ + g.StationZ * uz_;
}

Sample ModelPropagator::At(double t) {
  secular_ = model_.UpdateSecular(sat_, t);
  look_ = model_.ComputeElevation(sat_, secular_, t);
  return Sample{t, look_.Elevation, look_.NorthComp, look_.EastComp, secular_.OrbitNumber};
}

Reach ModelPropagator::ReachNow(const PlaneBounds& bounds) const {
  const orbit::Evaluation& m = look_;
  Reach reach;
  reach.meanAnomaly = secular_.CurrentMeanAnomaly;
  const double x = m.EarthX, y = m.EarthY, z = m.EarthZ;
  reach.margin = Margin(x, y, z, ux_, uy_, uz_, horizonHeight_);
  // Near the horizon the margin gives the longer step: the plane need not be looked at.
  if (reach.margin < 0.5 * bounds.window) return reach;

  // The zenith in the inertial axes of the orbit (the model turns those by the
  // sidereal angle into Earth-fixed ones).
  const double theta = (m.SiderealAngle - std::floor(static_cast<double>(m.SiderealAngle))) * kTwoPi;
  const double c = std::cos(theta), s = std::sin(theta);
  const double zx = ux_ * c - uy_ * s, zy = ux_ * s + uy_ * c, zz = uz_;
  const auto& p = secular_.OrientP;
  const auto& q = secular_.OrientQ;
  const double alongP = zx * p[0] + zy * p[1] + zz * p[2];
  const double alongQ = zx * q[0] + zy * q[1] + zz * q[2];
  // The way still to go along the orbit to the point nearest the zenith.
  double ahead = std::atan2(alongQ, alongP) - std::atan2(static_cast<double>(m.PlaneY), static_cast<double>(m.PlaneX));
  reach.plane = PlaneBound(alongP, alongQ, ahead, bounds);
  return reach;
}

OrbitFacts ModelPropagator::Facts(double start, double last) {
  const double e = sat_.Eccentricity;
  double meanMotion = 0, smallAxis = std::numeric_limits<double>::infinity(), largeAxis = 0;
  float count = 0, precession = 0;
  for (double t : {start, last}) {
    const orbit::SecularState secular = model_.UpdateSecular(sat_, t);
    meanMotion = std::max(meanMotion, std::fabs(sat_.CurrentMeanMotion));
    smallAxis = std::min(smallAxis, static_cast<double>(sat_.SemiMajorAxis));
    largeAxis = std::max(largeAxis, static_cast<double>(sat_.SemiMajorAxis));
    count = std::max(count, std::fabs(secular.OrbitCount));
    precession = std::max(precession, std::fabs(secular.PrecessionRate));
  }
  OrbitFacts facts;
  facts.eccentricity = e;
  facts.eccentricityLow = e;
  facts.meanMotion = meanMotion;
  facts.smallAxis = smallAxis;
  facts.largeAxis = largeAxis;
  facts.precession = static_cast<double>(precession);
  facts.horizonHeight = horizonHeight_;
  // The orbit count's rounding moves the satellite along its orbit, fastest at perigee,
  // the sidereal angle's turns the Earth under it.
  const double oneMinusE2 = 1.0 - e * e;
  const double perigeeGain = (1.0 + e) * (1.0 + e) / (oneMinusE2 * std::sqrt(oneMinusE2));
  const float sidereal = static_cast<float>(static_cast<double>(orbit::SiderealRate) * last + 1.0);
  // A count so large that it does not change within the span (a mean anomaly of 1e38
  // degrees) keeps the satellite where it is on its orbit: its rounding moves nothing.
  const bool countMoves = Ulp(count) / std::max(meanMotion, 1e-9) <= last - start;
  facts.jitter = (countMoves ? Ulp(count + 1.0f) * kTwoPi * perigeeGain : 0.0) + Ulp(sidereal) * kTwoPi + 1e-6;
  const double firstCountStep = Ulp(std::fabs(model_.UpdateSecular(sat_, start).OrbitCount)) / std::max(meanMotion, 1e-9);
  facts.look = std::clamp(0.9 * firstCountStep, kResolution, 5.0 * kResolution);
  facts.countStep = Ulp(count) / std::max(meanMotion, 1e-9);
  if (!std::isfinite(facts.countStep)) facts.countStep = 0;
  return facts;
}

// The orbit count holds a value for a unit of its last place, the sidereal angle (in
// revolutions) likewise. Steps of the count wider than two minutes (a count far beyond
// any real orbit's) are left out: over several of them the course is no parabola.
double ModelPropagator::StairAt(double t) {
  constexpr double kWidestStair = 120.0 / 86400.0;
  const orbit::SecularState secular = model_.UpdateSecular(sat_, t);
  const double meanMotion = std::fabs(sat_.CurrentMeanMotion);
  const double count = Ulp(std::fabs(secular.OrbitCount)) / std::max(meanMotion, 1e-9);
  const float sidereal = static_cast<float>(static_cast<double>(orbit::SiderealRate) * t +
                                            static_cast<double>(model_.EpochYearAngle));
  const double turn = Ulp(std::fabs(sidereal)) / static_cast<double>(orbit::SiderealRate);
  const double stair = std::max(count <= kWidestStair ? count : 0.0, turn);
  return std::isfinite(stair) ? stair : 0.0;
}

}  // namespace pass_search
