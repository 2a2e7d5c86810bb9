// The Greenwich mean sidereal angle and the turn from TEME into Earth-fixed axes.
#include <cmath>

#include "sgp4/sgp4.h"

namespace sgp4 {

double GreenwichSiderealAngle(double julianDate) {
  constexpr double kTwoPi = 6.283185307179586476925286766559;
  constexpr double kDegToRad = 0.0174532925199432957692369076849;
  // IAU 1982: GMST in seconds of time, T in Julian centuries of UT1 from J2000.0.
  const double t = (julianDate - 2451545.0) / 36525.0;
  double seconds = -6.2e-6 * t * t * t + 0.093104 * t * t + (876600.0 * 3600.0 + 8640184.812866) * t + 67310.54841;
  // 240 seconds of time to the degree.
  double angle = std::fmod(seconds * kDegToRad / 240.0, kTwoPi);
  if (angle < 0.0) angle += kTwoPi;
  return angle;
}

Vector TemeToEarthFixed(const Vector& teme, double julianDate) {
  const double g = GreenwichSiderealAngle(julianDate);
  const double c = std::cos(g), s = std::sin(g);
  return {c * teme[0] + s * teme[1], -s * teme[0] + c * teme[1], teme[2]};
}

}  // namespace sgp4
