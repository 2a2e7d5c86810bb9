// Evaluation: secular update, Kepler's equation, look angles, sub-point, range rate.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "orbit/orbit_model.h"
#include "orbit/satellite.h"

namespace orbit {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

double Wrap360(double deg) { return deg - 360.0 * std::floor(deg / 360.0); }
// Distance of two directions in degrees, around the circle.
double AngleDistance(double a, double b) {
  const double d = Wrap360(a - b);
  return std::min(d, 360.0 - d);
}

// The secular state that puts the satellite at the Earth-fixed point (x, y, z) km for
// ComputeLookAngles at t = 0 with year angle 0, where the sidereal angle is 0 and the
// inertial axes are the Earth-fixed ones: a circular orbit at mean anomaly 0 whose
// perigee points there.
SecularState PlaceAt(OrbitModel& model, Satellite& sat, float x, float y, float z) {
  const float r = std::sqrt(x * x + y * y + z * z);
  sat.Eccentricity = 0.0f;
  sat.SemiMajorAxis = r;
  SecularState secular;
  secular.SqrtOneMinusE2 = 1.0f;
  secular.CurrentMeanAnomaly = 0.0f;
  secular.OrientP = {x / r, y / r, z / r};
  secular.OrientQ = {0.0f, 0.0f, 0.0f};
  model.EpochYearAngle = 0.0f;
  return secular;
}

// A station on the equator at Greenwich: up is +X, north +Z, east +Y.
class LookAngles : public ::testing::Test {
 protected:
  void SetUp() override { model_.station = SetupStationPredictor(0.0f, 0.0f, 0.0); }
  void LookAt(float x, float y, float z) { look_ = model_.ComputeLookAngles(sat_, PlaceAt(model_, sat_, x, y, z), 0.0); }
  OrbitModel model_;
  Satellite sat_;
  Evaluation look_;
};

TEST_F(LookAngles, AzimuthOfEachDirection) {
  const float up = 7000.0f;  // 621.84 km above the station's horizon plane
  struct Case { const char* name; float y, z; float azimuth; };
  const Case cases[] = {
      {"north", 0, 3000, 0},      {"east", 3000, 0, 90},      {"south", 0, -3000, 180},
      {"west", -3000, 0, 270},    {"north-east", 2000, 2000, 45},
      {"south-east", 2000, -2000, 135}, {"south-west", -2000, -2000, 225},
      {"north-west", -2000, 2000, 315},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LookAt(up, c.y, c.z);
    EXPECT_NEAR(look_.Azimuth, c.azimuth, 1e-4f);
    EXPECT_GE(look_.Azimuth, 0.0f);
    EXPECT_LT(look_.Azimuth, 360.0f);
    const double rise = up - 6378.16;
    EXPECT_NEAR(look_.Elevation, std::atan2(rise, std::hypot(c.y, c.z)) / kDeg, 2e-3);
    EXPECT_NEAR(look_.Range, std::hypot(rise, std::hypot(c.y, c.z)), 2e-3);
  }
  // The exact cardinal directions come out exact.
  LookAt(up, 0, 3000);
  EXPECT_EQ(look_.Azimuth, 0.0f);
  LookAt(up, 0, -3000);
  EXPECT_EQ(look_.Azimuth, 180.0f);
}

TEST_F(LookAngles, ZenithHasElevation90AndAzimuth90) {
  LookAt(7000.0f, 0.0f, 0.0f);
  EXPECT_EQ(look_.NorthComp, 0.0f);
  EXPECT_EQ(look_.EastComp, 0.0f);
  EXPECT_EQ(look_.Elevation, 90.0f);
  EXPECT_EQ(look_.Azimuth, 90.0f);
  EXPECT_NEAR(look_.Range, 7000.0f - model_.station.StationRadius, 1e-3f);
  // Straight below (through the Earth) is -90, not a NaN.
  LookAt(-7000.0f, 0.0f, 0.0f);
  EXPECT_EQ(look_.Elevation, -90.0f);
}

TEST_F(LookAngles, SubPointLongitudeIsWestAndLatitudeGeocentric) {
  struct Case { float x, y, z; float subLong, subLat; };
  const Case cases[] = {
      {7000, 0, 0, 360, 0},        // Greenwich: 360, not 0
      {-7000, 0, 0, 180, 0},
      {0, 7000, 0, 270, 0},        // 90 east
      {0, -7000, 0, 90, 0},        // 90 west
      {4000, 4000, 0, 315, 0},     // 45 east
      {-4000, -4000, 0, 135, 0},
      {4000, -4000, 4000 * 1.41421356f, 45, 45},
      {0, 0, 7000, 270, 90},       // over the pole: latitude 90 exactly
      {0, 0, -7000, 270, -90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.y << " " << c.z);
    LookAt(c.x, c.y, c.z);
    EXPECT_NEAR(look_.SubLong, c.subLong, 1e-4f);
    EXPECT_NEAR(look_.SubLat, c.subLat, 1e-3f);
    EXPECT_GT(look_.SubLong, 0.0f);
    EXPECT_LE(look_.SubLong, 360.0f);
  }
  LookAt(7000, 0, 0);
  EXPECT_EQ(look_.SubLong, 360.0f);
  LookAt(-7000, 0, 0);
  EXPECT_EQ(look_.SubLong, 180.0f);
  LookAt(0, 7000, 0);
  EXPECT_EQ(look_.SubLong, 270.0f);
  LookAt(0, 0, 7000);
  EXPECT_EQ(look_.SubLat, 90.0f);
}

TEST(Kepler, CircularOrbitNeedsNoStep) {
  OrbitModel model;
  Satellite sat;
  for (float m : {0.0f, 0.5f, 3.0f, 6.2f}) {
    SecularState secular = PlaceAt(model, sat, 7000, 0, 0);
    secular.CurrentMeanAnomaly = m;
    const Evaluation look = model.ComputeLookAngles(sat, secular, 0.0);
    EXPECT_EQ(look.EccAnomaly, m);
    EXPECT_EQ(look.KeplerSteps, 0);
    EXPECT_NEAR(look.OrbitRadius, 7000.0f, 1e-3f);
  }
}

TEST(Kepler, EccentricOrbitsSolveInAFewSteps) {
  OrbitModel model;
  Satellite sat;
  for (float e : {0.001f, 0.1f, 0.5f, 0.7f, 0.95f}) {
    for (float m = 0.05f; m < 6.28f; m += 0.4f) {
      SCOPED_TRACE(::testing::Message() << "e " << e << " M " << m);
      SecularState secular = PlaceAt(model, sat, 26000, 0, 0);
      sat.Eccentricity = e;
      secular.SqrtOneMinusE2 = std::sqrt(1.0f - e * e);
      secular.CurrentMeanAnomaly = m;
      const Evaluation look = model.ComputeLookAngles(sat, secular, 0.0);
      const double ecc = look.EccAnomaly;
      EXPECT_LT(std::fabs(ecc - e * std::sin(ecc) - m), 2e-6);
      EXPECT_LE(look.KeplerSteps, 6);
      EXPECT_NEAR(look.OrbitRadius, 26000.0 * (1.0 - e * std::cos(ecc)), 0.05);
    }
  }
}

// Elements no real satellite has must not hang the model: the Newton steps stop at
// kMaxKeplerSteps and keep the last iterate.
TEST(Kepler, StepsAreCappedForPathologicalInput) {
  OrbitModel model;
  Satellite sat;
  struct Case { float e, m; };
  for (const Case c : {Case{20.0f, 1.0f}, Case{0.9999f, 0.01f}}) {
    SecularState secular = PlaceAt(model, sat, 7000, 0, 0);
    sat.Eccentricity = c.e;
    secular.CurrentMeanAnomaly = c.m;
    EXPECT_EQ(model.ComputeLookAngles(sat, secular, 0.0).KeplerSteps, kMaxKeplerSteps) << c.e;
  }
}

Satellite Circular(float inclination, float raan, float argPerigee, double epochDay) {
  Satellite s;
  s.SatName = "TEST";
  s.EpochYear = 26;
  s.EpochDay = epochDay;
  s.Inclination = inclination;
  s.RAAN = raan;
  s.Eccentricity = 0;
  s.ArgPerigee = argPerigee;
  s.MeanAnomaly = 0;
  s.MeanMotion = 14.0;
  s.DecayRate = 0;
  s.EpochOrbit = 0;
  return s;
}

// A circular orbit of 14 revolutions a day, seen from a station on the equator at 75
// west, evaluated at its epoch (no secular drift, mean anomaly 0). Its radius is
// a = (7.5369789E13 / 14^2)^(1/3) = 7272.1 km. At t the Greenwich sidereal angle is
// theta = frac(1.0027379 t + year angle) turns; the station's meridian lies at the
// inertial longitude theta - 75 degrees.
class StationOnTheEquator : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.station = SetupStationPredictor(0.0f, 75.0f, 0.0);
    model_.BuildYearTable();
    model_.LookupYearAngle(26.0f);
    const double turns = 1.0027379 * kT + static_cast<double>(model_.EpochYearAngle);
    meridian_ = Wrap360((turns - std::floor(turns)) * 360.0 - 75.0);
  }
  void Evaluate(Satellite& sat, double t) { look_ = model_.ComputeLookAngles(sat, model_.UpdateSecular(sat, t), t, &memory_); }
  static constexpr double kT = 100.3;  // 10 April 07:12 UTC
  const double radius_ = std::cbrt(7.5369789E13 / (14.0 * 14.0));
  OrbitModel model_;
  RangeRateMemory memory_;
  Evaluation look_;
  double meridian_ = 0;  // degrees, inertial longitude of the station's meridian at kT
};

// Equatorial orbit, its perigee (where the satellite is at epoch) on the station's
// meridian: the satellite stands straight overhead at the orbit radius minus the
// station radius, over 75 west.
TEST_F(StationOnTheEquator, SatelliteStraightOverhead) {
  Satellite sat = Circular(0.0f, 0.0f, static_cast<float>(meridian_), kT);
  Evaluate(sat, kT);
  EXPECT_NEAR(sat.SemiMajorAxis, radius_, 0.01);
  EXPECT_GT(look_.Elevation, 89.9f);
  EXPECT_NEAR(look_.Range, radius_ - 6378.16, 0.05);
  EXPECT_NEAR(look_.SubLong, 75.0f, 0.01f);
  EXPECT_NEAR(look_.SubLat, 0.0f, 1e-4f);
  // Half a revolution later it is on the far side of the Earth.
  Evaluate(sat, kT + 0.5 / 14.0);
  EXPECT_LT(look_.Elevation, -80.0f);
}

// Polar orbit in the station's meridian plane, the satellite north of the station at
// the argument of latitude u where its radius grazes the station's horizon:
// cos u = 6378.16 / a, u = 28.7 degrees. It is on the horizon, due north, at the
// range sqrt(a^2 - 6378.16^2) = 3493 km. Climbing northward it moves away.
TEST_F(StationOnTheEquator, SatelliteOnTheHorizonDueNorth) {
  const double u = std::acos(6378.16 / radius_) / kDeg;
  Satellite sat = Circular(90.0f, static_cast<float>(meridian_), static_cast<float>(u), kT);
  Evaluate(sat, kT);
  EXPECT_NEAR(look_.Elevation, 0.0f, 0.02f);
  EXPECT_LT(AngleDistance(look_.Azimuth, 0.0), 0.02);
  EXPECT_NEAR(look_.Range, std::sqrt(radius_ * radius_ - 6378.16 * 6378.16), 1.0);
  EXPECT_NEAR(look_.SubLat, u, 0.01);
  EXPECT_NEAR(look_.SubLong, 75.0f, 0.01f);

  const float range0 = look_.Range;
  Evaluate(sat, kT + 1.0 / 1440.0);
  EXPECT_GT(look_.RangeRate, 0.0f);
  EXPECT_NEAR(look_.RangeRate, (look_.Range - range0) / 60.0f, 1e-3f);
  EXPECT_LT(look_.Elevation, 0.0f);
  EXPECT_LT(look_.DopplerShift(145.8f), 0.0f);  // receding: the beacon is heard lower
}

// The mirror image: on the southern horizon, climbing towards the station.
TEST_F(StationOnTheEquator, SatelliteRisingDueSouthApproaches) {
  const double u = std::acos(6378.16 / radius_) / kDeg;
  Satellite sat = Circular(90.0f, static_cast<float>(meridian_), static_cast<float>(-u), kT);
  Evaluate(sat, kT);
  EXPECT_NEAR(look_.Elevation, 0.0f, 0.02f);
  EXPECT_NEAR(look_.Azimuth, 180.0f, 0.02f);
  EXPECT_NEAR(look_.SubLat, -u, 0.01);
  const float range0 = look_.Range;
  Evaluate(sat, kT + 1.0 / 1440.0);
  EXPECT_GT(look_.Elevation, 0.0f);
  EXPECT_LT(look_.RangeRate, 0.0f);
  EXPECT_NEAR(look_.RangeRate, (look_.Range - range0) / 60.0f, 1e-3f);
  EXPECT_GT(look_.DopplerShift(145.8f), 0.0f);  // approaching: heard higher
}

TEST_F(StationOnTheEquator, RangeRateMemory) {
  Satellite sat = Circular(90.0f, static_cast<float>(meridian_), 20.0f, kT);
  Evaluate(sat, kT);
  Evaluate(sat, kT);  // the same time again
  EXPECT_EQ(look_.RangeRate, NoRangeRate);
  EXPECT_EQ(look_.RangeRate, -8999999488.0f);
  EXPECT_GT(look_.DopplerShift(145.8f), 1e12f);
  EXPECT_EQ(memory_.PrevTime, kT);
  EXPECT_EQ(memory_.PrevRange, look_.Range);

  // The tracker's evaluation forms no range rate and leaves the memory alone.
  const Evaluation tracker = model_.ComputeLookAngles(sat, model_.UpdateSecular(sat, kT + 0.01), kT + 0.01);
  EXPECT_EQ(tracker.RangeRate, 0.0f);
  EXPECT_EQ(memory_.PrevTime, kT);
  EXPECT_NE(memory_.PrevRange, tracker.Range);
  // A memory of its own starts at 0: the first rate is from a range of 0 at time 0.
  RangeRateMemory fresh;
  const Evaluation first = model_.ComputeLookAngles(sat, model_.UpdateSecular(sat, kT), kT, &fresh);
  EXPECT_EQ(first.RangeRate,
            static_cast<float>((static_cast<double>(0.0f - first.Range) / (0.0 - kT)) * 1.1574074074074073E-5));
}

TEST(DopplerShift, SignAndSize) {
  Evaluation look;
  look.RangeRate = -7.0f;  // approaching at 7 km/s
  EXPECT_NEAR(look.DopplerShift(145.8f), 145.8e6 * 7.0 / 299792.5, 0.01);
  look.RangeRate = 3.0f;
  EXPECT_NEAR(look.DopplerShift(435.0f), -435.0e6 * 3.0 / 299792.5, 0.01);
}

TEST(SecularUpdate, OrbitNumberAndPhase) {
  OrbitModel model;
  struct Case { float meanAnomaly, epochOrbit; double dt; float orbit, phase; };
  const Case cases[] = {
      {0, 1234, 0, 1234, 0},          // fraction exactly 0
      {180, 1234, 0, 1234, 128},
      {359.99f, 0, 0, 0, 255},        // fraction just below 1
      {359.999f, 10, 0, 10, 255},
      {90, 100, 1.0, 114, 64},        // one day later, 14 revolutions on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.meanAnomaly << " " << c.epochOrbit << " " << c.dt);
    Satellite sat = Circular(45.0f, 0.0f, 0.0f, 50.0);
    sat.MeanAnomaly = c.meanAnomaly;
    sat.EpochOrbit = c.epochOrbit;
    const SecularState secular = model.UpdateSecular(sat, 50.0 + c.dt);
    EXPECT_EQ(secular.OrbitNumber, c.orbit);
    EXPECT_EQ(secular.Phase, c.phase);
    EXPECT_NEAR(secular.CurrentMeanAnomaly, c.phase / 256.0f * TwoPi, TwoPi / 256.0f);
    EXPECT_GE(secular.CurrentMeanAnomaly, 0.0f);
    EXPECT_LT(secular.CurrentMeanAnomaly, TwoPi);
  }
  Satellite sat = Circular(45.0f, 0.0f, 0.0f, 50.0);
  sat.EpochOrbit = 1234;
  EXPECT_EQ(model.UpdateSecular(sat, 50.0).CurrentMeanAnomaly, 0.0f);
}

TEST(SecularUpdate, DecayRaisesTheMeanMotionTwiceAsFast) {
  OrbitModel model;
  Satellite sat = Circular(45.0f, 0.0f, 0.0f, 50.0);
  sat.DecayRate = 1e-4;
  const SecularState secular = model.UpdateSecular(sat, 60.0);
  EXPECT_NEAR(sat.CurrentMeanMotion, 14.0 + 10 * 2e-4, 1e-12);
  EXPECT_LT(sat.SemiMajorAxis, std::cbrt(7.5369789E13 / 196.0));
  // The orbit count takes the decay once: n t + d t^2.
  EXPECT_NEAR(secular.OrbitCount, 140.0 + 1e-4 * 100, 1e-4);
}

// ISS (ZARYA) from the CelesTrak amateur set of 25 November 2026.
const char* const kIssLine1 = "1 25544U 98067A   26329.13827942  .00005490  00000+0  10559-3 0  9998";
const char* const kIssLine2 = "2 25544  51.6318 223.5847 0007441  62.8824 297.2922 15.49581740596707";

double Field(const std::string& line, std::size_t column, std::size_t width) {
  return std::stod(line.substr(column - 1, width));
}

Satellite FromTwoLines(const std::string& l1, const std::string& l2) {
  Satellite s;
  s.SatName = "ISS";
  s.EpochYear = static_cast<float>(Field(l1, 19, 2));
  s.EpochDay = Field(l1, 21, 12);
  s.DecayRate = Field(l1, 34, 10);
  s.Inclination = static_cast<float>(Field(l2, 9, 8));
  s.RAAN = static_cast<float>(Field(l2, 18, 8));
  s.Eccentricity = static_cast<float>(std::stod("0." + l2.substr(26, 7)));
  s.ArgPerigee = static_cast<float>(Field(l2, 35, 8));
  s.MeanAnomaly = static_cast<float>(Field(l2, 44, 8));
  s.MeanMotion = Field(l2, 53, 11);
  s.EpochOrbit = static_cast<float>(Field(l2, 64, 5));
  return s;
}

TEST(RealElements, IssOverOneDay) {
  Satellite iss = FromTwoLines(kIssLine1, kIssLine2);
  ASSERT_TRUE(CanEvaluate(iss));
  OrbitModel model;
  model.station = SetupStationPredictor(52.0f, 0.0f, 30.0);
  model.BuildYearTable();
  model.LookupYearAngle(iss.EpochYear);

  const SecularState atEpoch = model.UpdateSecular(iss, iss.EpochDay);
  EXPECT_EQ(atEpoch.OrbitNumber, 59670.0f);
  // The orbit count is held in single: near orbit 60000 its fraction, and with it the
  // mean anomaly, is known only to 1/256 of a revolution (1.4 degrees).
  EXPECT_NEAR(atEpoch.CurrentMeanAnomaly / DegToRad, 297.2922f, 0.71f);
  float maxLat = 0;
  for (double t = iss.EpochDay; t < iss.EpochDay + 1.0; t += 1.0 / 144.0) {
    const Evaluation look = model.ComputeLookAngles(iss, model.UpdateSecular(iss, t), t);
    const float height = look.OrbitRadius - EarthRadius;
    ASSERT_GT(height, 380.0f) << t;
    ASSERT_LT(height, 440.0f) << t;
    ASSERT_LE(std::fabs(look.SubLat), 51.7f) << t;
    maxLat = std::max(maxLat, std::fabs(look.SubLat));
  }
  EXPECT_GT(maxLat, 50.0f);
  // Oblateness turns the node back about 5 degrees and the perigee on about 3.7 a day.
  const SecularState dayOn = model.UpdateSecular(iss, iss.EpochDay + 1.0);
  EXPECT_NEAR(dayOn.CurrentRAAN - iss.RAAN, -4.95f, 0.05f);
  EXPECT_NEAR(dayOn.CurrentArgPerigee - iss.ArgPerigee, 3.69f, 0.05f);
  EXPECT_EQ(dayOn.OrbitNumber, 59686.0f);  // 59670.83 + 15.50
}

// The elevation-only evaluation gives the look angles' elevation and horizon
// components bit for bit, and AzimuthOf their azimuth, for a low, an eccentric and a
// geostationary orbit over a day, evaluated in turn by one model (so its kept values
// are shared the way a search shares them).
TEST(ComputeElevation, AgreesBitForBitWithTheLookAngles) {
  Satellite low = FromTwoLines(kIssLine1, kIssLine2);
  Satellite eccentric = low, geo = low;
  eccentric.Eccentricity = 0.6f;
  eccentric.MeanMotion = 2.05;
  eccentric.Inclination = 27.0f;
  geo.Eccentricity = 0.0002f;
  geo.MeanMotion = 1.0027;
  geo.Inclination = 0.05f;
  OrbitModel lean, full;
  lean.station = full.station = SetupStationPredictor(-33.9f, 241.6f, 40.0);
  lean.BuildYearTable();
  full.BuildYearTable();
  lean.LookupYearAngle(low.EpochYear);
  full.LookupYearAngle(low.EpochYear);
  int compared = 0;
  for (double t = low.EpochDay; t < low.EpochDay + 1.0; t += 0.0137) {
    for (Satellite* sat : {&low, &eccentric, &geo}) {
      Satellite copy = *sat;
      const Evaluation elevation = lean.ComputeElevation(*sat, lean.UpdateSecular(*sat, t), t);
      const Evaluation look = full.ComputeLookAngles(copy, full.UpdateSecular(copy, t), t);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(elevation.Elevation), std::bit_cast<std::uint32_t>(look.Elevation)) << t;
      ASSERT_EQ(elevation.Range, look.Range) << t;
      ASSERT_EQ(elevation.NorthComp, look.NorthComp) << t;
      ASSERT_EQ(elevation.EastComp, look.EastComp) << t;
      ASSERT_EQ(AzimuthOf(elevation.NorthComp, elevation.EastComp), look.Azimuth) << t;
      ++compared;
    }
  }
  EXPECT_GT(compared, 200);
}

TEST(CanEvaluate, RefusesWhatTheModelCannotEvaluate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case { const char* name; void (*change)(Satellite&, float, float); bool ok; };
  const Case cases[] = {
      {"circular", [](Satellite&, float, float) {}, true},
      {"e 0.99", [](Satellite& s, float, float) { s.Eccentricity = 0.99f; }, true},
      {"e 1", [](Satellite& s, float, float) { s.Eccentricity = 1.0f; }, false},
      {"e 1.5", [](Satellite& s, float, float) { s.Eccentricity = 1.5f; }, false},
      {"e -0.1", [](Satellite& s, float, float) { s.Eccentricity = -0.1f; }, false},
      {"n 0", [](Satellite& s, float, float) { s.MeanMotion = 0; }, false},
      {"n -14", [](Satellite& s, float, float) { s.MeanMotion = -14; }, false},
      {"n nan", [](Satellite& s, float n, float) { s.MeanMotion = n; }, false},
      {"incl nan", [](Satellite& s, float n, float) { s.Inclination = n; }, false},
      {"raan inf", [](Satellite& s, float, float i) { s.RAAN = i; }, false},
      {"epoch inf", [](Satellite& s, float, float i) { s.EpochDay = i; }, false},
      {"decay nan", [](Satellite& s, float n, float) { s.DecayRate = n; }, false},
      {"orbit -inf", [](Satellite& s, float, float i) { s.EpochOrbit = -i; }, false},
      {"e nan", [](Satellite& s, float n, float) { s.Eccentricity = n; }, false},
  };
  OrbitModel model;
  model.station = SetupStationPredictor(52.0f, 0.0f, 30.0);
  model.BuildYearTable();
  model.LookupYearAngle(26.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Satellite sat = Circular(45.0f, 10.0f, 20.0f, 100.0);
    c.change(sat, nan, inf);
    EXPECT_EQ(CanEvaluate(sat), c.ok);
    // Whatever the elements, an evaluation returns.
    RangeRateMemory memory;
    EXPECT_LE(model.ComputeLookAngles(sat, model.UpdateSecular(sat, 100.25), 100.25, &memory).KeplerSteps,
              kMaxKeplerSteps);
  }
}

// Sets the model takes whose secular update overflows at the time asked, and their
// neighbours that stay finite.
TEST(SecularFinite, FalseWhereTheUpdateOverflows) {
  struct Case { const char* name; double meanMotion; double decay; double epochDay; double t; bool finite; };
  const Case cases[] = {
      {"ordinary", 14.0, 1e-5, 100.0, 100.25, true},
      {"a year on", 14.0, 1e-5, 100.0, 465.0, true},
      {"mean motion 1.7e38", 1.7e38, 0.0, 100.0, 100.25, false},
      {"mean motion 1e6", 1e6, 0.0, 100.0, 100.25, true},
      {"decay 1e38 at the epoch", 14.0, 1e38, 100.0, 100.0, true},
      {"decay 1e38 a day on", 14.0, 1e38, 100.0, 101.0, false},
      {"epoch day 1.7e38", 14.0, 0.0, 1.7e38, 100.25, false},
      {"a start of 1e30 minutes", 14.0, 1e-5, 100.0, 1e30 / 1440.0, false},
  };
  OrbitModel model;
  model.station = SetupStationPredictor(52.0f, 0.0f, 30.0);
  model.BuildYearTable();
  model.LookupYearAngle(26.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Satellite sat = Circular(45.0f, 10.0f, 20.0f, c.epochDay);
    sat.MeanMotion = c.meanMotion;
    sat.DecayRate = c.decay;
    ASSERT_TRUE(CanEvaluate(sat));
    const SecularState secular = model.UpdateSecular(sat, c.t);
    EXPECT_EQ(OrbitModel::SecularFinite(sat, secular), c.finite);
    if (c.finite) {
      EXPECT_TRUE(std::isfinite(model.ComputeLookAngles(sat, secular, c.t).Elevation));
    }
  }
}

}  // namespace
}  // namespace orbit
