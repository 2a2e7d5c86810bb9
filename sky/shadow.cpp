// Earth's shadow by the conical model: the Sun and the Earth as two discs in the
// satellite's sky, and the part of the Sun's disc the Earth's disc leaves uncovered
// (O. Montenbruck and E. Gill, Satellite Orbits, 2000, section 3.4.2).
#include <cmath>
#include <numbers>

#include "sky/sky.h"

namespace sky {

namespace {

double Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vector3& a) { return std::sqrt(Dot(a, a)); }

// Stretched along the polar axis by a / b, the ellipsoid becomes the sphere of its
// equatorial radius; straight lines stay straight, so the line of sight from the
// satellite to the Sun's centre grazes the sphere exactly where it grazed the ellipsoid.
Vector3 Stretched(const Vector3& v) { return {v.x, v.y, v.z / (1.0 - kEarthFlattening)}; }

}  // namespace

Shadow ShadowAt(const Vector3& satellite, const Vector3& sun) {
  const Vector3 r = Stretched(satellite);
  const Vector3 s = Stretched(sun);
  const Vector3 toSun{s.x - r.x, s.y - r.y, s.z - r.z};
  const Vector3 toEarth{-r.x, -r.y, -r.z};
  const double satelliteDistance = Length(r);
  const double sunDistance = Length(toSun);
  if (!(satelliteDistance > kEarthEquatorialRadius)) return {Light::Umbra, 0.0, false};

  // The apparent radii of the Sun (a) and the Earth (b) and the angle between their
  // centres (c), radians.
  const double a = std::asin(std::fmin(1.0, kSunRadius / sunDistance));
  const double b = std::asin(kEarthEquatorialRadius / satelliteDistance);
  const Vector3 cross{toEarth.y * toSun.z - toEarth.z * toSun.y, toEarth.z * toSun.x - toEarth.x * toSun.z,
                      toEarth.x * toSun.y - toEarth.y * toSun.x};
  const double c = std::atan2(Length(cross), Dot(toEarth, toSun));

  Shadow shadow;
  shadow.sunCentreInView = c > b;
  shadow.limbAngle = c - b;
  if (c >= a + b) return shadow;
  if (c <= b - a) return {Light::Umbra, 0.0, false, c - b};
  shadow.light = Light::Penumbra;
  if (c <= a - b) {
    // The Earth's disc lies wholly inside the Sun's.
    shadow.litFraction = 1.0 - (b * b) / (a * a);
    return shadow;
  }
  // The overlap of two discs, in the plane of the sky (the angles are small).
  const double x = (c * c + a * a - b * b) / (2.0 * c);
  const double y = std::sqrt(std::fmax(0.0, a * a - x * x));
  const double overlap = a * a * std::acos(std::fmax(-1.0, std::fmin(1.0, x / a))) +
                         b * b * std::acos(std::fmax(-1.0, std::fmin(1.0, (c - x) / b))) - c * y;
  shadow.litFraction = std::fmax(0.0, std::fmin(1.0, 1.0 - overlap / (std::numbers::pi * a * a)));
  return shadow;
}

}  // namespace sky
