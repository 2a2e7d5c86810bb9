// SGP4/SDP4: the general-perturbations propagator for NORAD mean element sets.
//
// Near-Earth SGP4 and deep-space SDP4 as published in Spacetrack Report No. 3
// (Hoots and Roehrich 1980) with the revision of Vallado, Crawford, Hujsak and Kelso
// (2006), "Revisiting Spacetrack Report #3": WGS-72 constants, double precision
// throughout, positions and velocities in the TEME frame (true equator, mean equinox
// of date). Earth-fixed coordinates come from the Greenwich mean sidereal angle
// (IAU 1982, UT1 taken as UTC).
#pragma once

#include <array>

namespace sgp4 {

// WGS-72 constants of the theory.
struct Wgs72 {
  static constexpr double kMu = 398600.8;             // km^3/s^2, Earth's gravitational parameter
  static constexpr double kRadius = 6378.135;         // km, equatorial radius
  static constexpr double kJ2 = 0.001082616;
  static constexpr double kJ3 = -0.00000253881;
  static constexpr double kJ4 = -0.00000165597;
};

// Orbits of at least this period take the deep-space terms (SDP4).
inline constexpr double kDeepSpaceMinutes = 225.0;

// A mean element set as published (two-line set or OMM), in the units of the theory.
struct Elements {
  double epochJd = 0;       // Julian date (UTC) of the epoch
  double bstar = 0;         // drag term B*, 1/Earth radii
  double inclination = 0;   // radians
  double raan = 0;          // right ascension of the ascending node, radians
  double eccentricity = 0;
  double argPerigee = 0;    // radians
  double meanAnomaly = 0;   // radians
  double meanMotion = 0;    // radians per minute (the published, "Kozai" mean motion)
};

// What stops a propagation (the codes of the published theory).
enum class Error {
  kNone = 0,
  kMeanEccentricity = 1,       // mean eccentricity out of -0.001..1
  kMeanMotion = 2,             // mean motion not above 0
  kPerturbedEccentricity = 3,  // eccentricity with the deep-space periodics out of 0..1
  kSemiLatusRectum = 4,        // semi-latus rectum below 0
  kDecayed = 6,                // the orbit radius is below one Earth radius
};

using Vector = std::array<double, 3>;

struct State {
  Error error = Error::kNone;
  Vector position{};  // km, TEME
  Vector velocity{};  // km/s, TEME
};

// Elements from a two-digit or four-digit epoch year and day of the year with fraction
// (1.0 = 1 January 0h UTC), angles in degrees, mean motion in revolutions per day.
Elements FromPublished(int epochYear, double epochDay, double bstar, double inclinationDeg, double raanDeg,
                       double eccentricity, double argPerigeeDeg, double meanAnomalyDeg, double revsPerDay);

// The Julian date of 0h UTC of January 0 of a full year (31 December of the year before).
double JulianDateOfYearStart(int fullYear);

// Greenwich mean sidereal angle (IAU 1982) in radians, 0..2pi, at a Julian date (UT1).
double GreenwichSiderealAngle(double julianDate);

// A TEME position turned into Earth-fixed axes (X towards longitude 0 on the equator,
// Y towards 90 degrees east, Z towards the north pole) at a Julian date, polar motion
// neglected.
Vector TemeToEarthFixed(const Vector& teme, double julianDate);

class Propagator {
 public:
  explicit Propagator(const Elements& elements);

  // The state at `minutes` after the epoch (negative before it). A propagation that
  // stops gives the error and no position.
  State At(double minutes);
  // The same at a Julian date.
  State AtJulianDate(double julianDate) { return At((julianDate - elements_.epochJd) * 1440.0); }

  const Elements& elements() const { return elements_; }
  bool deepSpace() const { return deepSpace_; }

 private:
  void InitDeepSpace();
  void DeepSpaceSecular(double t, double& em, double& argpm, double& inclm, double& mm, double& nodem,
                        double& nm);
  void DeepSpacePeriodic(double t, double& ep, double& inclp, double& nodep, double& argpp, double& mp) const;

  Elements elements_;
  bool deepSpace_ = false;
  bool simple_ = false;  // perigee below 220 km, or deep space: the shorter drag terms

  // Near-Earth values fixed at the epoch.
  double no_ = 0;  // mean motion with the Kozai correction removed, rad/min
  double ao_ = 0, con41_ = 0, x1mth2_ = 0, x7thm1_ = 0, eta_ = 0;
  double cc1_ = 0, cc4_ = 0, cc5_ = 0, d2_ = 0, d3_ = 0, d4_ = 0;
  double t2cof_ = 0, t3cof_ = 0, t4cof_ = 0, t5cof_ = 0;
  double mdot_ = 0, argpdot_ = 0, nodedot_ = 0, nodecf_ = 0, omgcof_ = 0, xmcof_ = 0;
  double xlcof_ = 0, aycof_ = 0, delmo_ = 0, sinmao_ = 0;
  double gsto_ = 0;  // sidereal angle at the epoch, radians
  double sinio_ = 0, cosio_ = 1;  // of the inclination at the epoch

  // Deep-space values fixed at the epoch: lunar-solar periodic coefficients,
  // secular rates and the resonance terms.
  struct DeepSpace {
    double e3 = 0, ee2 = 0, se2 = 0, se3 = 0, sgh2 = 0, sgh3 = 0, sgh4 = 0, sh2 = 0, sh3 = 0;
    double si2 = 0, si3 = 0, sl2 = 0, sl3 = 0, sl4 = 0, xgh2 = 0, xgh3 = 0, xgh4 = 0, xh2 = 0, xh3 = 0;
    double xi2 = 0, xi3 = 0, xl2 = 0, xl3 = 0, xl4 = 0, zmol = 0, zmos = 0;
    double dedt = 0, didt = 0, dmdt = 0, dnodt = 0, domdt = 0;
    int resonance = 0;  // 0 none, 1 one-day (geosynchronous), 2 half-day (Molniya)
    double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0, d4422 = 0;
    double d5220 = 0, d5232 = 0, d5421 = 0, d5433 = 0;
    double del1 = 0, del2 = 0, del3 = 0, xfact = 0, xlamo = 0;
    // Integrator state of the resonance, stepped from the epoch.
    double atime = 0, xli = 0, xni = 0;
  } ds_;
};

}  // namespace sgp4
