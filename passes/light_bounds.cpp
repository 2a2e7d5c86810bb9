#include "passes/light_bounds.h"

#include <cmath>

namespace passes {

namespace {

// Degrees a day: the Sun's hour angle turns at most 361 degrees a day (the Earth's
// rotation less the Sun's eastward motion) and its declination changes by at most 0.4.
constexpr double kSunElevationRate = 370.0;
// Degrees: what rounding may add to a computed elevation.
constexpr double kSunElevationSlack = 1e-3;

constexpr double kMu = 398600.8;  // km^3/s^2, the larger of WGS 72's and WGS 84's
// km: how far the Earth's flattening moves an orbit's osculating perigee within a
// revolution (some 20 km for a low orbit), with room to spare.
constexpr double kPerturbation = 60.0;
// km a day: the most drag (or the Moon and the Sun) lowers the perigee.
constexpr double kDecayPerDay = 100.0;
// The speeds of the osculating orbit, with room for SGP4's short-period terms.
constexpr double kSpeedMargin = 1.02;
constexpr double kSpeedSlack = 0.05;  // km/s
// The shadow's axes are stretched along the polar axis by this much (sky/shadow.cpp).
constexpr double kStretch = 1.0 / (1.0 - sky::kEarthFlattening);
// km/s: the most the Sun moves with respect to the Earth's centre (30 km/s).
constexpr double kSunSpeed = 35.0;
// km: the nearest the Sun comes (0.983 AU), rounded down.
constexpr double kSunDistance = 1.4e8;
// Radians: what rounding may add to a computed limb angle.
constexpr double kLimbSlack = 1e-5;

double Dot(const sky::Vector3& a, const sky::Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Radians a second: the most the Sun's centre moves against the Earth's limb in the sky of
// a satellite seen as `at`, over `days` either side (0 when nothing bounds it).
double LimbRate(const Look& at, double days) {
  if (!at.smooth) return 0;
  const sky::Vector3& r = at.inertial;
  const sky::Vector3& v = at.velocity;
  const double radius = std::sqrt(Dot(r, r));
  const double speed2 = Dot(v, v);
  // The osculating orbit: semi-major axis from the energy, the semi-latus rectum from
  // the angular momentum.
  const double axis = 1.0 / (2.0 / radius - speed2 / kMu);
  const sky::Vector3 h{r.y * v.z - r.z * v.y, r.z * v.x - r.x * v.z, r.x * v.y - r.y * v.x};
  const double momentum = std::sqrt(Dot(h, h));
  if (!(axis > 0) || !(momentum > 0) || !std::isfinite(axis)) return 0;
  const double eccentricity = std::sqrt(std::fmax(0.0, 1.0 - momentum * momentum / (kMu * axis)));
  // The nearest the satellite comes, less what the Earth's flattening moves the
  // osculating orbit within a revolution and what drag or the Moon and the Sun take
  // away in the time.
  const double low = axis * (1.0 - eccentricity) - kPerturbation - kDecayPerDay * std::fabs(days);
  const double earth = sky::kEarthEquatorialRadius;
  if (!(low > 1.001 * earth)) return 0;
  // km/s: the fastest it moves (at that nearest point), and the fastest its distance
  // from the Earth's centre changes in the stretched axes of the shadow.
  const double fastest = kSpeedMargin * std::sqrt(kMu * (2.0 / low - 1.0 / axis)) + kSpeedSlack;
  const double radialFastest =
      kSpeedMargin * kMu * eccentricity / momentum + kSpeedSlack + (kStretch * kStretch - 1.0) * fastest;
  // Radians a second: the direction to the Earth's centre, the direction to the Sun,
  // and the Earth's apparent radius asin(R / r).
  const double earthTurn = kStretch * fastest / low;
  const double sunTurn = (kSunSpeed + kStretch * fastest) / (kSunDistance - axis * (1.0 + eccentricity));
  const double limbGrowth = earth / (low * std::sqrt(low * low - earth * earth)) * radialFastest;
  if (!(sunTurn > 0)) return 0;
  const double rate = earthTurn + sunTurn + limbGrowth;
  return std::isfinite(rate) ? rate : 0;
}

}  // namespace

double SunSideSureDays(double sunElevation, double limit) {
  return (std::fabs(sunElevation - limit) - kSunElevationSlack) / kSunElevationRate;
}

double LimbSideSureDays(const Look& at, double limbAngle) {
  const double room = std::fabs(limbAngle) - kLimbSlack;
  if (!(room > 0)) return -1;
  // The rate grows with the time allowed (the perigee may sink): the time the rate at no
  // time allows, then the time the rate over that allows, which is shorter, so that the
  // rate over it is smaller still.
  const double first = LimbRate(at, 0);
  if (!(first > 0)) return -1;
  const double longest = room / first / 86400.0;
  const double rate = LimbRate(at, longest);
  return rate > 0 ? room / rate / 86400.0 : -1;
}

}  // namespace passes
