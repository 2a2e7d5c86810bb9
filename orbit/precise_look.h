// The model's equations evaluated in double precision throughout, for pointing an
// antenna and tuning a radio at one instant. The screens and tables keep the
// single-precision model (orbit_model.h); this is the same geometry without its
// roundings: the orbit count, the sidereal angle and every product in double, pi as
// the double value, Kepler's equation solved to the last bits.
//
// The range rate is the central difference of two such evaluations half a second either
// side of the instant: the single-precision orbit count moves a low satellite in steps
// of up to a few km, so a rate from single values a second apart would be noise.
#pragma once

#include <string>

#include "orbit/satellite.h"

namespace orbit {

// The station in double: the same ellipsoid, geodetic horizon and geocentric position as
// SetupStationPredictor, from latitude (degrees north), west longitude (degrees) and height (m).
struct PreciseStation {
  double sinLat = 0, cosLat = 1;    // geodetic latitude: the local horizon
  double sinLong = 0, cosLong = 1;  // of the east longitude
  double x = 0, y = 0, z = 0;       // km, Earth-fixed axes as StationX/Y/Z
};
PreciseStation SetupStationPrecise(double lat, double westLong, double heightMetres);

// The Greenwich sidereal angle at 0h UT of January 0 of a full year, revolutions [0, 1),
// by the steps of the year table in double.
double YearAnglePrecise(int fullYear);

// The DayNumber of the clock texts MM-DD-YYYY and HH:MM:SS on the count of `epochYear`,
// with the time of day in double (the tracker's own rule sums single-precision terms).
double TrackerDayNumberPrecise(const std::string& clockDate, const std::string& clockTime, float epochYear);

struct PreciseLook {
  double Azimuth = 0;    // degrees from north through east, 0..360
  double Elevation = 0;  // degrees, -90..90
  double Range = 0;      // km
  double RangeRate = 0;  // km/s, positive while the distance grows
};

// Where the satellite is at DayNumber t (on its epoch-year count), seen from `station`.
PreciseLook EvaluatePrecise(const Satellite& sat, const PreciseStation& station, double t);

// The true argument of latitude u = w + v of mean elements, degrees: v is the true
// anomaly from the mean anomaly M and the eccentricity by Kepler's equation, on the same
// turn as M (taken modulo 360), so u lies on the same turn as M + w (0 to below 720
// for M and w in 0..360). The revolution numbers count from the node by it.
double TrueArgumentOfLatitude(double eccentricity, double meanAnomalyDegrees, double argPerigeeDegrees);

// The half-width of the range-rate difference, in days (half a second).
constexpr double kRangeRateHalfStep = 0.5 / 86400.0;

}  // namespace orbit
