// The model's equations in double precision: see precise_look.h.
#include "orbit/precise_look.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "orbit/orbit_model.h"

namespace orbit {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
// These repeat the decimals of the constants in orbit_model.h as doubles; using the
// single-precision ones here would bring their rounding back.
constexpr double kEarthRadius = 6378.16;          // km
constexpr double kFlattening = 1.0 / 298.16;
constexpr double kKeplerConstant = 7.5369789E13;  // km^3 day^-2 rev^-2
constexpr double kSiderealRate = 1.0027379;       // sidereal revolutions per solar day

// Floor rather than truncation keeps the result from going negative: -0.25 gives 0.75, as needed
// for times before the epoch.
double Fraction(double x) { return x - std::floor(x); }

// Position and range at one instant.
struct Geometry {
  double relX = 0, relY = 0, relZ = 0;
  double range = 0;
};

// Works from the elements alone and writes nothing to the satellite, so it needs no prior
// UpdateSecular and can be called for several instants in a row.
Geometry Locate(const Satellite& sat, const PreciseStation& st, double t) {
  const double dt = t - sat.EpochDay;
  const double e = sat.Eccentricity;
  const double meanMotion = sat.MeanMotion + (dt * sat.DecayRate) * 2.0;
  const double a = std::cbrt(kKeplerConstant / (meanMotion * meanMotion));
  const double oneMinusE2 = 1.0 - e * e;
  const double rate = (std::pow(kEarthRadius / a, 3.5) / (oneMinusE2 * oneMinusE2)) * 9.95;

  const double incl = static_cast<double>(sat.Inclination) * kDeg;
  const double sinI = std::sin(incl), cosI = std::cos(incl);
  const double node = (static_cast<double>(sat.RAAN) - dt * rate * cosI) * kDeg;
  const double perigee =
      (static_cast<double>(sat.ArgPerigee) + dt * rate * (cosI * cosI * 2.5 - 0.5)) * kDeg;
  const double sinO = std::sin(node), cosO = std::cos(node);
  const double sinW = std::sin(perigee), cosW = std::cos(perigee);
  const double px = cosW * cosO - sinW * sinO * cosI;
  const double py = cosW * sinO + sinW * cosO * cosI;
  const double pz = sinW * sinI;
  const double qx = -sinW * cosO - cosW * sinO * cosI;
  const double qy = -sinW * sinO + cosW * cosO * cosI;
  const double qz = cosW * sinI;

  const double orbitBase = static_cast<double>(sat.MeanAnomaly) / 360.0 + static_cast<double>(sat.EpochOrbit);
  // Near 1000 revolutions a single moves in steps of about 0.00006 revolution, which is kilometres
  // along a low orbit; a double's steps there are about 1E-13.
  const double orbitCount = (sat.MeanMotion + sat.DecayRate * dt) * dt + orbitBase;
  const double m = Fraction(orbitCount) * 2.0 * kPi;

  // Kepler's equation by Newton steps from the model's second-order start.
  double ecc = e * std::sin(m) + e * e * std::sin(2.0 * m) * 0.5 + m;
  for (int step = 0; step < kMaxKeplerSteps; ++step) {
    const double residual = ecc - e * std::sin(ecc) - m;
    const double next = ecc - residual / (1.0 - e * std::cos(ecc));
    // The limit lies just above the spacing of doubles between 4 and 8, so a last-bit change
    // counts as converged. The negated test also ends the loop on NaN.
    if (!(std::fabs(next - ecc) > 1E-15)) {
      ecc = next;
      break;
    }
    ecc = next;
  }
  const double planeX = a * (std::cos(ecc) - e);
  const double planeY = a * std::sqrt(oneMinusE2) * std::sin(ecc);
  const double ix = px * planeX + qx * planeY;
  const double iy = py * planeX + qy * planeY;
  const double iz = pz * planeX + qz * planeY;

  // The sidereal angle starts from the epoch year, so t must be counted in that year.
  const double year = YearAnglePrecise(FullYear(sat.EpochYear));
  const double theta = Fraction(kSiderealRate * t + year) * 2.0 * kPi;
  const double s = -std::sin(theta), c = std::cos(theta);
  Geometry g;
  g.relX = (ix * c - iy * s) - st.x;
  g.relY = (ix * s + iy * c) - st.y;
  g.relZ = iz - st.z;
  g.range = std::sqrt(g.relX * g.relX + g.relY * g.relY + g.relZ * g.relZ);
  return g;
}

}  // namespace

PreciseStation SetupStationPrecise(double lat, double westLong, double heightMetres) {
  PreciseStation st;
  const double phi = lat * kDeg;
  st.sinLat = std::sin(phi);
  st.cosLat = std::cos(phi);
  // The sign turns west longitude into east; the cosine needs none, being even.
  st.sinLong = std::sin(-westLong * kDeg);
  st.cosLong = std::cos(westLong * kDeg);
  // Equals R (1 - f sin^2 phi): 6378.16 km at the equator, about 6356.77 at the poles. The height
  // is added in km.
  const double radius =
      ((1.0 - kFlattening * 0.5) + std::cos(2.0 * phi) * kFlattening * 0.5) * kEarthRadius + heightMetres / 1000.0;
  const double oneMinusF = 1.0 - kFlattening;
  // Geocentric latitude places the station, while sinLat and cosLat stay geodetic for the horizon.
  // At 45 degrees it is about 44.81. The two-argument form needs no division by cosLat at the
  // poles.
  const double geocentric = std::atan2(oneMinusF * oneMinusF * st.sinLat, st.cosLat);
  st.z = std::sin(geocentric) * radius;
  st.x = std::cos(geocentric) * radius * st.cosLong;
  st.y = std::cos(geocentric) * radius * st.sinLong;
  return st;
}

double YearAnglePrecise(int fullYear) {
  const double y = fullYear;
  const double c = std::floor((y - 1.0) / 100.0);
  // Counts the days of the years before this one, with the century terms removing the leap days
  // that century years lack. For 1981, c is 19 and the sum is -17 + 4 + 723195 + 428 = 723610,
  // giving t near -0.19 and an angle near 0.2766.
  const double jDayCount = (2.0 - c) + std::floor(c * 0.25) + std::floor(y * 365.25 - 365.25) + 428.0;
  const double t = jDayCount / 36525.0 - 20.0013826146475;
  const double g = 0.279057273 + t * (100.002139 + t * (1.07759259E-6 + t * (-7.17592593E-11)));
  return Fraction(g);
}

double TrackerDayNumberPrecise(const std::string& clockDate, const std::string& clockTime, float epochYear) {
  // The whole day from the tracker's own rule (its terms are whole numbers, exact in
  // single), the time of day added in double.
  const double day = TrackerDayNumber(clockDate, "00:00:00", epochYear);
  auto field = [&](std::size_t from) {
    // A field that is cut short or holds a non-digit counts as 0.
    if (clockTime.size() < from + 2) return 0;
    const char hi = clockTime[from], lo = clockTime[from + 1];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return 0;
    return (hi - '0') * 10 + (lo - '0');
  };
  // Whole seconds stay exact until the one division: 06:30:15 is 23415 s, or about 0.27101 day.
  const int seconds = field(0) * 3600 + field(3) * 60 + field(6);
  return day + seconds / 86400.0;
}

PreciseLook EvaluatePrecise(const Satellite& sat, const PreciseStation& st, double t) {
  const Geometry g = Locate(sat, st, t);
  const double up = (g.relX * st.cosLong + g.relY * st.sinLong) * st.cosLat + g.relZ * st.sinLat;
  const double north = -(g.relX * st.cosLong + g.relY * st.sinLong) * st.sinLat + g.relZ * st.cosLat;
  const double east = g.relY * st.cosLong - g.relX * st.sinLong;

  PreciseLook look;
  look.Range = g.range;
  // Rounding can carry the ratio just past 1, where asin would return NaN.
  look.Elevation = std::asin(std::clamp(up / g.range, -1.0, 1.0)) / kDeg;
  double az = std::atan2(east, north) / kDeg;
  // atan2 gives negative angles west of north: -45 becomes 315.
  if (az < 0) az += 360.0;
  look.Azimuth = az;

  const Geometry before = Locate(sat, st, t - kRangeRateHalfStep);
  const Geometry after = Locate(sat, st, t + kRangeRateHalfStep);
  // The divisor is rebuilt from the two instants as rounded, so it matches the span the ranges
  // were really taken over. Dividing by 86400 turns km per day into km/s.
  look.RangeRate = (after.range - before.range) / ((t + kRangeRateHalfStep) - (t - kRangeRateHalfStep)) / 86400.0;
  return look;
}

double TrueArgumentOfLatitude(double eccentricity, double meanAnomalyDegrees, double argPerigeeDegrees) {
  const double e = eccentricity;
  const double m = std::fmod(meanAnomalyDegrees, 360.0) * kPi / 180.0;
  // Kepler's equation by Newton steps; the eccentric anomaly stays on M's turn.
  double ecc = e < 0.8 ? m : kPi;
  for (int step = 0; step < 50; ++step) {
    const double f = ecc - e * std::sin(ecc) - m;
    ecc -= f / (1.0 - e * std::cos(ecc));
    // Tested after the step is applied, so the last small correction is kept.
    if (std::fabs(f) < 1e-13) break;
  }
  // The true anomaly from the half angles, on the same turn as E (and M).
  const double nu = 2.0 * std::atan2(std::sqrt(1.0 + e) * std::sin(ecc / 2.0), std::sqrt(1.0 - e) * std::cos(ecc / 2.0));
  // The sum is not reduced: M = 350 and a perigee of 100 with e = 0 give 450.
  return argPerigeeDegrees + nu * 180.0 / kPi;
}

}  // namespace orbit
