// The Sun's place against published values.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "format/calendar.h"
#include "sky/sky.h"

namespace sky {
namespace {

// The Julian date of a UTC calendar instant.
double JulianDate(int year, int month, int day, int hour, int minute) {
  return JulianDateOfUnix(static_cast<double>(format::UnixSeconds(year, month, day, hour, minute, 0)));
}

// The difference of two angles in degrees, -180..180.
double AngleBetween(double a, double b) { return std::remainder(a - b, 360.0); }

TEST(Sun, JulianDates) {
  EXPECT_DOUBLE_EQ(JulianDateOfUnix(0), 2440587.5);
  EXPECT_DOUBLE_EQ(JulianDate(2000, 1, 1, 12, 0), kJ2000);
  EXPECT_DOUBLE_EQ(JulianDate(1992, 10, 13, 0, 0), 2448908.5);
}

TEST(Sun, ApparentPlaceAsMeeusGivesItFromVsop87) {
  // J. Meeus, Astronomical Algorithms (1998), example 25.b: 1992 October 13.0 TD,
  // apparent right ascension 13h 13m 30.749s, declination -7 deg 47' 01.74",
  // distance 0.99760775 AU.
  const SunPlace sun = SunAt(2448908.5);
  EXPECT_NEAR(AngleBetween(sun.rightAscension, (13.0 + 13.0 / 60.0 + 30.749 / 3600.0) * 15.0), 0.0, 0.01);
  EXPECT_NEAR(sun.declination, -(7.0 + 47.0 / 60.0 + 1.74 / 3600.0), 0.01);
  EXPECT_NEAR(sun.distance, 0.99760775, 0.0001);
}

TEST(Sun, EquinoxesAndSolsticesOf2024) {
  // The instants the US Naval Observatory publishes (UT, to the minute): the Sun's
  // apparent longitude is then 0, 90, 180 and 270 degrees.
  struct Case {
    int month, day, hour, minute;
    double longitude;
  } cases[] = {{3, 20, 3, 6, 0}, {6, 20, 20, 51, 90}, {9, 22, 12, 44, 180}, {12, 21, 9, 20, 270}};
  for (const Case& c : cases) {
    const SunPlace sun = SunAt(JulianDate(2024, c.month, c.day, c.hour, c.minute));
    EXPECT_NEAR(AngleBetween(sun.eclipticLongitude, c.longitude), 0.0, 0.01) << c.month;
    // On the ecliptic's crossings and turns the right ascension is the longitude.
    EXPECT_NEAR(AngleBetween(sun.rightAscension, c.longitude), 0.0, 0.01) << c.month;
  }
}

TEST(Sun, DistanceAtPerihelionAndAphelionOf2024) {
  // Perihelion 3 January 00:39 UT at 147 100 632 km, aphelion 5 July 05:06 UT at
  // 152 100 533 km.
  EXPECT_NEAR(SunAt(JulianDate(2024, 1, 3, 0, 39)).distance, 147100632.0 / kAstronomicalUnit, 0.0001);
  EXPECT_NEAR(SunAt(JulianDate(2024, 7, 5, 5, 6)).distance, 152100533.0 / kAstronomicalUnit, 0.0001);
}

TEST(Sun, SubSolarPointFromTheAirAlmanac) {
  // The 1996 Air Almanac: on 18 September at 7h 20m UT the Sun's Greenwich hour angle
  // is 291 deg 28.8', so it stands in the zenith at 291 deg 28.8' west.
  const double jd = JulianDate(1996, 9, 18, 7, 20);
  const GroundPoint point = SubSolarPoint(jd);
  EXPECT_NEAR(AngleBetween(point.eastLongitude, -(291.0 + 28.8 / 60.0)), 0.0, 0.01);
  EXPECT_NEAR(point.latitude, SunAt(jd).declination, 1e-12);
  EXPECT_GE(point.eastLongitude, -180.0);
  EXPECT_LE(point.eastLongitude, 180.0);
}

TEST(Sun, ElevationOverTheEarth) {
  const double jd = JulianDate(1996, 9, 18, 7, 20);
  const Vector3 direction = SunDirectionEarthFixed(jd);
  EXPECT_NEAR(std::hypot(direction.x, direction.y, direction.z), 1.0, 1e-12);
  const GroundPoint under = SubSolarPoint(jd);
  struct Case {
    double latitude, eastLongitude, elevation;
  } cases[] = {
      {under.latitude, under.eastLongitude, 90.0},             // the zenith
      {-under.latitude, under.eastLongitude - 180.0, -90.0},   // the nadir, on the far side
      {under.latitude - 90.0, under.eastLongitude, 0.0},       // a quarter round south: the horizon
      {0.0, under.eastLongitude + 90.0, 0.0},                  // a quarter round east: sunset
      {0.0, under.eastLongitude, 90.0 - under.latitude},       // noon on the equator
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SunElevation(direction, c.latitude, c.eastLongitude), c.elevation, 1e-6) << c.latitude;
  // Positions and directions agree.
  const Vector3 position = SunPositionEarthFixed(jd);
  const double r = std::hypot(position.x, position.y, position.z);
  EXPECT_NEAR(r, SunAt(jd).distance * kAstronomicalUnit, 1e-3);
  EXPECT_NEAR(position.x / r, direction.x, 1e-12);
  EXPECT_NEAR(position.z / r, direction.z, 1e-12);
}

TEST(Sun, EquatorialAndEarthFixedDifferByTheEarthsTurn) {
  const double jd = JulianDate(2026, 11, 25, 18, 0);
  const SunPlace sun = SunAt(jd);
  const Vector3 q = SunPositionEquatorial(jd);
  EXPECT_NEAR(AngleBetween(std::atan2(q.y, q.x) * 180.0 / std::numbers::pi, sun.rightAscension), 0.0, 1e-9);
  EXPECT_NEAR(std::asin(q.z / std::hypot(q.x, q.y, q.z)) * 180.0 / std::numbers::pi, sun.declination, 1e-9);
  const Vector3 e = SunPositionEarthFixed(jd);
  EXPECT_DOUBLE_EQ(e.z, q.z);
  EXPECT_NEAR(std::hypot(e.x, e.y), std::hypot(q.x, q.y), 1e-3);
}

}  // namespace
}  // namespace sky
