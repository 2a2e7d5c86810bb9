// The double-precision evaluation against the single-precision model it follows, and
// its range rate against the ranges it comes from.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orbit/orbit_model.h"
#include "orbit/precise_look.h"
#include "orbit/satellite.h"

namespace orbit {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

double AngleDistance(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

Satellite Make(const char* name, double epochDay, float incl, float raan, float ecc, float argp, float ma,
               double n, double decay, float orbit) {
  Satellite s;
  s.SatName = name;
  s.EpochYear = 26;
  s.EpochDay = epochDay;
  s.Inclination = incl;
  s.RAAN = raan;
  s.Eccentricity = ecc;
  s.ArgPerigee = argp;
  s.MeanAnomaly = ma;
  s.MeanMotion = n;
  s.DecayRate = decay;
  s.EpochOrbit = orbit;
  return s;
}

// A low polar orbit, a low inclined one with a high orbit number and a long ellipse.
std::vector<Satellite> Satellites() {
  return {Make("AO7", 328.55633844, 101.9864f, 343.4523f, 0.0012238f, 184.2864f, 327.4930f, 12.53700728, -2.0E-7, 610),
          Make("ISS", 329.1, 51.63f, 200.0f, 0.0005f, 90.0f, 10.0f, 15.5, 5.0E-5, 30000),
          Make("HEO", 328.0, 27.0f, 100.0f, 0.6f, 250.0f, 40.0f, 2.06, 0.0, 3000)};
}

struct Station {
  const char* name;
  float lat, westLong, height;
};
const Station kStations[] = {{"Greenwich", 51.5f, 0.0f, 45.0f}, {"Sydney", -33.9f, 209.0f, 10.0f}};

// Over a day at 7-minute steps, the double evaluation lands where the single model
// does, within the few km the single orbit count and sidereal angle round to.
TEST(PreciseLook, AgreesWithTheSinglePrecisionModel) {
  for (const Station& station : kStations) {
    OrbitModel model;
    model.station = SetupStationTracker(station.lat, station.westLong, station.height);
    model.BuildYearTable();
    const PreciseStation precise = SetupStationPrecise(station.lat, station.westLong, station.height);
    for (Satellite sat : Satellites()) {
      int above = 0;
      for (int minute = 0; minute < 24 * 60; minute += 7) {
        SCOPED_TRACE(std::string(station.name) + " " + sat.SatName + " minute " + std::to_string(minute));
        const double t = 329.0 + minute / 1440.0;
        model.LookupYearAngle(sat.EpochYear);
        const SecularState secular = model.UpdateSecular(sat, t);
        const Evaluation single = model.ComputeLookAngles(sat, secular, t);
        const PreciseLook look = EvaluatePrecise(sat, precise, t);
        // The single model's rounding, at the orbit's radius: half a unit of the last
        // place of its orbit count twice (its base is rounded too) and of its sidereal
        // angle, all in revolutions.
        const auto halfUlp = [](float x) { return 0.5 * (std::nextafter(x, 1e9f) - x); };
        const double turns = 2.0 * halfUlp(secular.OrbitCount) + halfUlp(single.SiderealAngle);
        const double km = 1.0 + turns * 2.0 * 3.14159265358979 * single.OrbitRadius;
        EXPECT_NEAR(look.Range, single.Range, km);
        const double angle = km / look.Range / kDeg + 0.02;
        EXPECT_NEAR(look.Elevation, single.Elevation, angle);
        if (std::fabs(look.Elevation) < 80.0) {
          EXPECT_LT(AngleDistance(look.Azimuth, single.Azimuth), angle / std::cos(look.Elevation * kDeg));
        }
        EXPECT_GE(look.Azimuth, 0.0);
        EXPECT_LT(look.Azimuth, 360.0);
        if (look.Elevation > 0) ++above;
      }
      EXPECT_GT(above, 0) << sat.SatName << " never rose";
    }
  }
}

// The range rate integrated over a pass gives back the change of range: Simpson's rule
// with 2-second panels over 20 minutes, starting at several instants.
TEST(PreciseLook, RangeRateIntegratesToTheChangeOfRange) {
  const PreciseStation station = SetupStationPrecise(51.5, 0.0, 45.0);
  for (const Satellite& sat : Satellites()) {
    for (double start : {329.0, 329.3, 329.61}) {
      SCOPED_TRACE(sat.SatName + " from " + std::to_string(start));
      const double step = 1.0 / 86400.0;  // one second
      const int panels = 600;
      double integral = 0;
      for (int k = 0; k < panels; ++k) {
        const double t0 = start + 2.0 * k * step;
        integral += (EvaluatePrecise(sat, station, t0).RangeRate + 4.0 * EvaluatePrecise(sat, station, t0 + step).RangeRate +
                     EvaluatePrecise(sat, station, t0 + 2.0 * step).RangeRate) / 3.0;
      }
      const double change =
          EvaluatePrecise(sat, station, start + 2.0 * panels * step).Range - EvaluatePrecise(sat, station, start).Range;
      EXPECT_GT(std::fabs(change), 50.0) << "the range hardly changed: a weak case";
      EXPECT_NEAR(integral, change, 0.01);  // km, over 20 minutes
    }
  }
}

// The time of day in double: whole seconds exactly, the day by the tracker's own rule.
TEST(PreciseLook, DayNumberOfTheClockTexts) {
  struct Case {
    const char* date;
    const char* time;
    float epochYear;
    double expected;
  } cases[] = {
      {"11-25-2026", "12:00:00", 26, 329.5},
      {"11-25-2026", "00:00:01", 26, 329.0 + 1.0 / 86400.0},
      {"11-25-2026", "23:59:59", 26, 329.0 + 86399.0 / 86400.0},
      {"01-01-2027", "06:00:00", 26, 366.25},   // the year after the epoch year
      {"03-01-2028", "00:00:00", 28, 61.0},     // a leap year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    const double t = TrackerDayNumberPrecise(c.date, c.time, c.epochYear);
    EXPECT_NEAR(t, c.expected, 1e-12);
    EXPECT_NEAR(t, TrackerDayNumber(c.date, c.time, c.epochYear), 1e-7);  // the single-term sum
  }
}

// The station and the year angle by the model's steps in double.
TEST(PreciseLook, StationAndYearAngleFollowTheModel) {
  for (const Station& s : kStations) {
    SCOPED_TRACE(s.name);
    const StationGeometry single = SetupStationPredictor(s.lat, s.westLong, s.height);
    const PreciseStation precise = SetupStationPrecise(s.lat, s.westLong, s.height);
    EXPECT_NEAR(precise.x, single.StationX, 0.01);
    EXPECT_NEAR(precise.y, single.StationY, 0.01);
    EXPECT_NEAR(precise.z, single.StationZ, 0.01);
    EXPECT_NEAR(precise.sinLat, single.StationSinLat, 1e-6);
    EXPECT_NEAR(precise.sinLong, single.StationSinLong, 1e-6);
  }
  for (int year : {1983, 1999, 2026, 2027}) {
    SCOPED_TRACE(year);
    EXPECT_NEAR(YearAnglePrecise(year), YearAngleOfYear(year), 2e-6);
  }
}

}  // namespace
}  // namespace orbit
