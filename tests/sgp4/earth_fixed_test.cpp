// The time scale, the sidereal angle and the turn into Earth-fixed axes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "sgp4/sgp4.h"

TEST(Sgp4Time, JulianDatesOfYearStarts) {
  struct Case {
    int year;
    double day;
    double julianDate;
  } cases[] = {
      {2000, 1.5, 2451545.0},        // J2000.0
      {1950, 0.0, 2433281.5},        // 0h of 31 December 1949, the theory's day count origin
      {1992, 233.5097222, 2448855.0097222},  // 20 August 1992, 12:14 UT
      {2026, 329.13827942, 2461369.63827942},
      {2100, 60.0, 2488128.5},       // 1 March 2100: 2100 is no leap year
  };
  for (const auto& c : cases)
    EXPECT_NEAR(sgp4::JulianDateOfYearStart(c.year) + c.day, c.julianDate, 1e-7) << c.year;
}

TEST(Sgp4Time, GreenwichSiderealAngle) {
  // Vallado, Fundamentals of Astrodynamics, example 3-5: 20 August 1992 12:14 UT1,
  // GMST 152.578787886 degrees; and at J2000.0 280.46061837 degrees.
  struct Case {
    double julianDate, degrees;
  } cases[] = {{2448855.009722222, 152.578787886}, {2451545.0, 280.46061837}};
  for (const auto& c : cases)
    EXPECT_NEAR(sgp4::GreenwichSiderealAngle(c.julianDate) * 180.0 / std::numbers::pi, c.degrees, 1e-6) << c.julianDate;
}

TEST(Sgp4Time, EarthFixedTurnsBySiderealAngle) {
  const double jd = 2448855.009722222;
  const double g = sgp4::GreenwichSiderealAngle(jd);
  // A point over the equator at the mean equinox lies at east longitude -g.
  const sgp4::Vector x = sgp4::TemeToEarthFixed({7000.0, 0.0, 0.0}, jd);
  EXPECT_NEAR(std::atan2(x[1], x[0]), std::remainder(-g, 2 * std::numbers::pi), 1e-12);
  EXPECT_NEAR(std::hypot(x[0], x[1]), 7000.0, 1e-9);
  // The pole stays where it is; lengths are kept.
  const sgp4::Vector z = sgp4::TemeToEarthFixed({0.0, 0.0, 7000.0}, jd);
  EXPECT_EQ(z[2], 7000.0);
  EXPECT_NEAR(std::hypot(z[0], z[1]), 0.0, 1e-12);
  const sgp4::Vector v = sgp4::TemeToEarthFixed({1000.0, -2000.0, 3000.0}, jd + 0.37);
  EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), std::sqrt(14.0e6), 1e-9);
}

