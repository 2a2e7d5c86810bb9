// OrbitModel: the numerical heart shared by predictor and tracker.
//
// Precision is part of the model: float is single, double is double, and each step is
// done in the width and order the model defines. A single-precision sine, cosine,
// arctangent, power or square root is the double function rounded to single.
// Angles are degrees at the interfaces and radians inside; longitudes are west, 0..360.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "orbit/satellite.h"

namespace orbit {

namespace detail {
// The library values an OrbitModel keeps between evaluations, to reach the same results
// faster (orbit/fast_math.h); they change no result.
struct SatelliteMemo;
struct ModelMemos;
// Owns a model's memos; a copy of the model starts with a copy of them.
class MemoHolder {
 public:
  MemoHolder();
  ~MemoHolder();
  MemoHolder(const MemoHolder& other);
  MemoHolder& operator=(const MemoHolder& other);
  ModelMemos& operator*() const { return *memos_; }

 private:
  std::unique_ptr<ModelMemos> memos_;
};
}  // namespace detail

// Model constants (single precision).
constexpr float Pi = 3.14159274f;             // single value nearest to pi (40490FDB)
constexpr float TwoPi = Pi * 2.0f;
constexpr float DegToRad = Pi / 180.0f;
constexpr float EarthRadius = 6378.16f;       // km, equatorial radius
extern const float Flattening;                // 1 / 298.16, computed in single
constexpr float KeplerConstant = 7.5369789E13f;  // km^3 day^-2 rev^-2: a = (K / n^2)^(1/3)
constexpr float SiderealRate = 1.0027379f;    // sidereal revolutions per solar day
constexpr float SpeedOfLight = 299792.5f;     // km/s
constexpr float NoRangeRate = -9E9f;          // range rate of a repeated evaluation time

// Station geometry, all single, built once by SetupStationPredictor or
// SetupStationTracker.
struct StationGeometry {
  float StationSinLat = 0, StationCosLat = 1;   // geodetic latitude: the local horizon
  float StationSinLong = 0;                     // sin of the east longitude
  float StationCosLong = 1;
  float StationRadius = 0;                      // km from the Earth's centre
  float GeocentricLat = 0;                      // radians
  float StationX = 0, StationY = 0, StationZ = 0;  // km, Earth-fixed
};

// predictor: the height in double enters the radius in double.
StationGeometry SetupStationPredictor(float lat, float westLong, double heightMetres);
// tracker: the height in single enters the radius in single.
StationGeometry SetupStationTracker(float lat, float westLong, float heightMetres);

// Year table: row i (1..19) is the year 1980 + i.
struct YearRow {
  float TableYear = 0;  // two digits, 81..99
  float YearAngle = 0;  // Greenwich mean sidereal angle at 0h UT of January 0, revolutions [0,1)
};
using YearTable = std::array<YearRow, 19>;
YearTable BuildYearTable();

// Two-digit years: 57..99 stand for 1957..1999, 00..56 for 2000..2056.
int FullYear(float twoDigitYear);
// The year angle of a full year, by the steps of the year table.
float YearAngleOfYear(int fullYear);

// Day of the year (single) for a two-digit year, month 1..12, day 1..31.
float DayOfYear(float year, float month, float day);

// The shift of a DayNumber counted in `currentYear` onto the count of `epochYear`
// (both two-digit): +365 (+366 after a leap epoch year) for the year before.
double AlignToEpochYear(double t, float currentYear, float epochYear);

// The predictor's start, end and step from the dialog's answers.
double PredictorStartTime(float dayOfYear, double hours, float minutes);
double PredictorEndTime(double startTime, double durationHours, float durationMinutes);
double PredictorTimeStep(float stepMinutes);

// The tracker's DayNumber from the clock texts MM-DD-YYYY and HH:MM:SS, shifted onto
// the count of `epochYear`.
double TrackerDayNumber(const std::string& clockDate, const std::string& clockTime, float epochYear);

// A DayNumber split for display.
struct TimeOfDay {
  float Day = 0;
  double Hour = 0;
  float Minute = 0;
  float Second = 0;
};
TimeOfDay SplitTimeOfDay(double t);

// The secular update of a satellite's elements to an instant (OrbitModel::UpdateSecular);
// the current mean motion and the semi-major axis go into the Satellite itself.
struct SecularState {
  float OneMinusE2 = 0, SqrtOneMinusE2 = 0;
  float OrbitBase = 0;                 // revolutions
  float PrecessionRate = 0;            // degrees per day
  float CurrentRAAN = 0;               // degrees, not reduced to 0..360
  float CurrentArgPerigee = 0;         // degrees, not reduced to 0..360
  std::array<float, 3> OrientP{}, OrientQ{};
  float OrbitCount = 0;                // revolutions; steps up at perigee
  float OrbitNumber = 0;               // whole part of OrbitCount
  float Phase = 0;                     // 0..255, 1/256 revolution
  float CurrentMeanAnomaly = 0;        // radians, 0..2pi
};

// Where the satellite is at an instant and how the station sees it
// (OrbitModel::ComputeLookAngles; ComputeElevation leaves out what follows Elevation).
struct Evaluation {
  float SiderealAngle = 0;             // revolutions
  float EccAnomaly = 0;                // radians
  int KeplerSteps = 0;                 // steps of the Kepler solution
  float PlaneX = 0, PlaneY = 0;        // km
  float OrbitRadius = 0;               // km
  float InertialX = 0, InertialY = 0, InertialZ = 0;
  float EarthX = 0, EarthY = 0, EarthZ = 0;
  float RelX = 0, RelY = 0, RelZ = 0;
  float Range = 0;                     // km
  float RangeRate = 0;                 // km/s, positive when the distance grows; 0 when not formed
  float UpComp = 0, NorthComp = 0, EastComp = 0;
  float Elevation = 0;                 // degrees, -90..90
  float Azimuth = 0;                   // degrees from north through east, 0..360
  float SubLat = 0;                    // degrees, geocentric, north positive
  float SubLong = 0;                   // degrees west, 0..360 (360 on the Greenwich meridian)

  // False when a look angle, the range, the radius or the sub-point is not a finite
  // number.
  bool Finite() const;
  // Doppler shift in Hz of a beacon (MHz) for RangeRate.
  float DopplerShift(float beaconFreq) const;
};

// The range-rate memory of a run of evaluations (the predictor's table): the time and
// the range of the last one, 0 at start and never reset.
struct RangeRateMemory {
  double PrevTime = 0;
  float PrevRange = 0;
};

class OrbitModel {
 public:
  // Set-up.
  StationGeometry station;
  YearTable years{};
  float EpochYearAngle = 0;  // year angle of the satellite being evaluated

  void BuildYearTable() { years = orbit::BuildYearTable(); }
  // Sets EpochYearAngle from the table row of `epochYear`; a year without a row gets
  // the angle computed for its full year by the same steps.
  void LookupYearAngle(float epochYear);

  // Evaluation. t is a DayNumber on the satellite's epoch-year count.
  SecularState UpdateSecular(Satellite& sat, double t);
  // False when a result of the update of `sat` is not a finite number (or the
  // semi-major axis not above 0), as a huge mean motion or decay rate, or a time far
  // from the epoch, can give; look angles worked out from such an update mean nothing.
  static bool SecularFinite(const Satellite& sat, const SecularState& secular);
  // Whether the secular update of a copy of `sat` is finite at both ends of the span
  // `from` to `to` (DayNumbers on its epoch-year count). The update is a quadratic in
  // the time from the epoch, so an overflow inside the span shows at one of its ends.
  bool SecularFiniteOver(Satellite sat, double from, double to);
  // From `secular`, the update of the same satellite at the same t. The range rate is
  // formed only with a memory (predictor), which then holds this evaluation; the
  // tracker passes none.
  Evaluation ComputeLookAngles(const Satellite& sat, const SecularState& secular, double t,
                               RangeRateMemory* rangeRate = nullptr);
  // ComputeLookAngles without the sub-point, the azimuth and the range rate, for
  // searches that only follow the elevation: the position, Range, UpComp, NorthComp,
  // EastComp and Elevation come out bit for bit as ComputeLookAngles gives them;
  // AzimuthOf(NorthComp, EastComp) is its Azimuth.
  Evaluation ComputeElevation(const Satellite& sat, const SecularState& secular, double t);

 private:
  // The steps of ComputeLookAngles: sidereal angle, Kepler's equation and the
  // Earth-fixed position; the station-to-satellite vector and Range; the horizon
  // components and Elevation.
  void ComputeEarthPosition(const Satellite& sat, const SecularState& secular, double t, Evaluation& out);
  void ComputeRange(Evaluation& out) const;
  void ComputeHorizonComponents(Evaluation& out) const;

  // Library values of the last evaluations: the trigonometry of the inclination, node,
  // perigee and sidereal angle and the semi-major axis power, from which the next
  // evaluation of a run of small time steps derives its own bit for bit, faster.
  // They change no result. The sidereal angle is shared, as the tracker evaluates all
  // its satellites at nearly the same instant; the rest is kept per satellite, in the
  // slot its elements pick (two satellites that share a slot only cost time).
  detail::SatelliteMemo& MemoOf(const Satellite& sat);
  detail::MemoHolder memos_;
};

// The azimuth, degrees from north through east 0..360, of the horizon components
// NorthComp and EastComp, as ComputeLookAngles forms it.
float AzimuthOf(float northComp, float eastComp);

// The most Kepler steps taken before the model settles for the last iterate.
constexpr int kMaxKeplerSteps = 50;

}  // namespace orbit
