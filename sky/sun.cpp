// The Sun's place and the Earth's rotation.
#include <cmath>
#include <numbers>

#include "sgp4/sgp4.h"
#include "sky/angles.h"
#include "sky/sky.h"

namespace sky {

using detail::HalfRevolution;
using detail::Revolution;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// The Sun's hour angle at Greenwich and its declination, radians, and its distance (AU).
struct GreenwichPlace {
  double hourAngle = 0, declination = 0, distance = 0;
};
// Greenwich mean sidereal time, degrees 0..360.
double GreenwichSiderealDegrees(double julianDate) { return sgp4::GreenwichSiderealAngle(julianDate) / kDegree; }

GreenwichPlace GreenwichPlaceOf(const SunPlace& sun, double julianDate) {
  // The difference is left unreduced, between -360 and 360 degrees, which is enough because
  // hourAngle is used through its sine and cosine.
  return {(GreenwichSiderealDegrees(julianDate) - sun.rightAscension) * kDegree, sun.declination * kDegree,
          sun.distance};
}

GreenwichPlace GreenwichPlaceAt(double julianDate) { return GreenwichPlaceOf(SunAt(julianDate), julianDate); }

}  // namespace

// 2440587.5 is the Julian date of the Unix epoch: 946728000 s gives 10957.5 + 2440587.5 =
// 2451545.0, which is kJ2000.
double JulianDateOfUnix(double unixSeconds) { return unixSeconds / 86400.0 + 2440587.5; }

SunPlace SunAt(double julianDate) {
  const double n = julianDate - kJ2000;
  // Mean longitude (aberration included) and mean anomaly, degrees.
  const double meanLongitude = Revolution(280.460 + 0.9856474 * n);
  const double g = Revolution(357.528 + 0.9856003 * n) * kDegree;
  // The two sine terms turn the mean longitude into the true one. At n = 0 the anomaly is 357.528
  // degrees and they take about 0.084 off 280.460.
  const double lambda = Revolution(meanLongitude + 1.915 * std::sin(g) + 0.020 * std::sin(2.0 * g));
  const double obliquity = (23.439 - 0.0000004 * n) * kDegree;
  const double l = lambda * kDegree;
  SunPlace place;
  place.eclipticLongitude = lambda;
  // atan2 keeps the right ascension in the same quadrant as the longitude, which an arctangent of
  // the ratio would lose; Revolution then moves -180..180 into 0..360.
  place.rightAscension = Revolution(std::atan2(std::cos(obliquity) * std::sin(l), std::cos(l)) / kDegree);
  place.declination = std::asin(std::sin(obliquity) * std::sin(l)) / kDegree;
  place.distance = 1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2.0 * g);
  return place;
}

Vector3 SunPositionEquatorial(double julianDate) { return SunPositionEquatorial(SunAt(julianDate)); }

Vector3 SunPositionEquatorial(const SunPlace& sun) {
  const double r = sun.distance * kAstronomicalUnit;
  const double ra = sun.rightAscension * kDegree, dec = sun.declination * kDegree;
  return {r * std::cos(dec) * std::cos(ra), r * std::cos(dec) * std::sin(ra), r * std::sin(dec)};
}

Vector3 SunDirectionEarthFixed(double julianDate) { return SunDirectionEarthFixed(SunAt(julianDate), julianDate); }

Vector3 SunDirectionEarthFixed(const SunPlace& sun, double julianDate) {
  const GreenwichPlace p = GreenwichPlaceOf(sun, julianDate);
  // The hour angle is measured westward: the Sun stands at east longitude -hourAngle.
  return {std::cos(p.declination) * std::cos(p.hourAngle), -std::cos(p.declination) * std::sin(p.hourAngle),
          std::sin(p.declination)};
}

Vector3 SunPositionEarthFixed(double julianDate) {
  // Going through GreenwichPlace keeps the distance beside the angles, so SunAt runs once.
  const GreenwichPlace p = GreenwichPlaceAt(julianDate);
  const double r = p.distance * kAstronomicalUnit;
  return {r * std::cos(p.declination) * std::cos(p.hourAngle), -r * std::cos(p.declination) * std::sin(p.hourAngle),
          r * std::sin(p.declination)};
}

GroundPoint SubSolarPoint(double julianDate) {
  const SunPlace sun = SunAt(julianDate);
  // This is the hour angle with its sign turned, so east is positive. Right ascension 350 and
  // sidereal angle 10 give 340, which HalfRevolution makes -20.
  return {sun.declination, HalfRevolution(sun.rightAscension - GreenwichSiderealDegrees(julianDate))};
}

double SunElevation(const Vector3& sunDirection, double latitude, double eastLongitude) {
  const double lat = latitude * kDegree, lon = eastLongitude * kDegree;
  // The dot product of the place's zenith direction and the Sun's is the sine of the elevation, as
  // long as sunDirection has unit length.
  const double up = std::cos(lat) * std::cos(lon) * sunDirection.x + std::cos(lat) * std::sin(lon) * sunDirection.y +
                    std::sin(lat) * sunDirection.z;
  // Rounding can carry the product just past 1 with the Sun overhead, where asin would return NaN.
  return std::asin(std::fmax(-1.0, std::fmin(1.0, up))) / kDegree;
}

}  // namespace sky
