#include "pass_search/sgp4_propagator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pass_search/probe.h"

namespace pass_search {

using namespace detail;

namespace {

// WGS 84, for the station.
constexpr double kEquatorialRadius = 6378.137;  // km
constexpr double kFlattening = 1.0 / 298.257223563;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The osculating semi-major axis (km), eccentricity and mean anomaly (radians, 0 to
// 2pi) of a TEME state.
struct Osculating {
  double axis = 0, eccentricity = 0, meanAnomaly = 0;
};

Osculating OsculatingOf(const double* r, const double* v) {
  constexpr double mu = sgp4::Wgs72::kMu;
  Osculating o;
  const double radius = std::sqrt(Dot(r, r));
  const double speed2 = Dot(v, v);
  o.axis = 1.0 / (2.0 / radius - speed2 / mu);
  double h[3], vh[3];
  Cross(r, v, h);
  Cross(v, h, vh);
  double ev[3];
  for (int i = 0; i < 3; ++i) ev[i] = vh[i] / mu - r[i] / radius;
  o.eccentricity = std::sqrt(Dot(ev, ev));
  if (o.eccentricity > 1e-9 && o.axis > 0 && o.eccentricity < 1) {
    const double cosE = (1.0 - radius / o.axis) / o.eccentricity;
    const double sinE = Dot(r, v) / (o.eccentricity * std::sqrt(mu * o.axis));
    const double ecc = std::atan2(sinE, cosE);
    o.meanAnomaly = std::fmod(ecc - o.eccentricity * std::sin(ecc) + 2.0 * kTwoPi, kTwoPi);
  }
  return o;
}

}  // namespace

Sgp4Propagator::Sgp4Propagator(const Sgp4Satellite& sat, const GeodeticStation& station, double julianDateAtZero)
    : sat_(sat), sgp4_(sat.elements), julianDateAtZero_(julianDateAtZero) {
  minutesAtZero_ = (julianDateAtZero - sat.elements.epochJd) * 1440.0;
  const double lat = station.latitude * kDegree, lon = station.eastLongitude * kDegree;
  const double e2 = kFlattening * (2.0 - kFlattening);
  const double sinLat = std::sin(lat), cosLat = std::cos(lat), sinLon = std::sin(lon), cosLon = std::cos(lon);
  const double n = kEquatorialRadius / std::sqrt(1.0 - e2 * sinLat * sinLat);
  const double h = station.height / 1000.0;
  station_[0] = (n + h) * cosLat * cosLon;
  station_[1] = (n + h) * cosLat * sinLon;
  station_[2] = (n * (1.0 - e2) + h) * sinLat;
  const double up[3] = {cosLat * cosLon, cosLat * sinLon, sinLat};
  const double north[3] = {-sinLat * cosLon, -sinLat * sinLon, cosLat};
  const double east[3] = {-sinLon, cosLon, 0.0};
  for (int i = 0; i < 3; ++i) {
    up_[i] = up[i];
    north_[i] = north[i];
    east_[i] = east[i];
  }
  horizonHeight_ = Dot(station_, up_);
}

bool Sgp4Propagator::Propagate(double t) {
  ++propagations_;
  const sgp4::State state = sgp4_.At(minutesAtZero_ + t * 1440.0);
  if (state.error != sgp4::Error::kNone) {
    if (error_ == sgp4::Error::kNone) error_ = state.error;
    return false;
  }
  const double jd = julianDateAtZero_ + t;
  sidereal_ = sgp4::GreenwichSiderealAngle(jd);
  const double c = std::cos(sidereal_), s = std::sin(sidereal_);
  for (int i = 0; i < 3; ++i) {
    teme_[i] = state.position[static_cast<std::size_t>(i)];
    velocity_[i] = state.velocity[static_cast<std::size_t>(i)];
  }
  earthFixed_[0] = c * teme_[0] + s * teme_[1];
  earthFixed_[1] = -s * teme_[0] + c * teme_[1];
  earthFixed_[2] = teme_[2];
  return true;
}

float Sgp4Propagator::OrbitNumber(double t) const {
  // Whole revolutions since the ascending node before the epoch, by the mean motion.
  const double days = minutesAtZero_ / 1440.0 + t;
  const double turns = sat_.epochArgOfLatitude / 360.0;
  const double since = turns - std::floor(turns) + sat_.revsPerDay * days + sat_.halfMeanMotionDot * days * days;
  return static_cast<float>(static_cast<double>(sat_.revolution) + std::floor(since));
}

Sample Sgp4Propagator::At(double t) {
  if (!Propagate(t)) return Sample{t, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
  double rho[3];
  for (int i = 0; i < 3; ++i) rho[i] = earthFixed_[i] - station_[i];
  const double up = Dot(rho, up_), north = Dot(rho, north_), east = Dot(rho, east_);
  const double elevation = std::atan2(up, std::sqrt(north * north + east * east)) / kDegree;
  return Sample{t, static_cast<float>(elevation), static_cast<float>(north), static_cast<float>(east), OrbitNumber(t)};
}

Sgp4Look Sgp4Propagator::Look(double t) {
  const Sample s = At(t);
  Sgp4Look look;
  look.ok = std::isfinite(s.el);
  if (!look.ok) return look;
  look.elevation = s.el;
  look.azimuth = s.azimuth();
  look.orbitNumber = s.orbit;
  look.inertial = {teme_[0], teme_[1], teme_[2]};
  look.velocity = {velocity_[0], velocity_[1], velocity_[2]};
  double rho[3];
  for (int i = 0; i < 3; ++i) rho[i] = earthFixed_[i] - station_[i];
  look.range = std::sqrt(Dot(rho, rho));
  return look;
}

Reach Sgp4Propagator::ReachNow(const PlaneBounds& bounds) const {
  Reach reach;
  if (bounds.meanAnomaly) reach.meanAnomaly = OsculatingOf(teme_, velocity_).meanAnomaly;
  reach.margin = Margin(earthFixed_[0], earthFixed_[1], earthFixed_[2], up_[0], up_[1], up_[2], horizonHeight_);
  if (reach.margin < 0.5 * bounds.window) return reach;
  // The vertical in TEME axes, and the orbit plane's axes: towards the satellite and a
  // quarter turn on in the direction of motion.
  const double c = std::cos(sidereal_), s = std::sin(sidereal_);
  const double zenith[3] = {c * up_[0] - s * up_[1], s * up_[0] + c * up_[1], up_[2]};
  double normal[3], along[3];
  Cross(teme_, velocity_, normal);
  const double normalLength = std::sqrt(Dot(normal, normal)), radius = std::sqrt(Dot(teme_, teme_));
  double radial[3];
  for (int i = 0; i < 3; ++i) {
    radial[i] = teme_[i] / radius;
    normal[i] /= normalLength;
  }
  Cross(normal, radial, along);
  const double alongP = Dot(zenith, radial), alongQ = Dot(zenith, along);
  reach.plane = PlaneBound(alongP, alongQ, std::atan2(alongQ, alongP), bounds);
  return reach;
}

OrbitFacts Sgp4Propagator::Facts(double start, double last) {
  // The osculating orbit at instants across the stretch, widened for the short-period
  // terms between them.
  constexpr int kSamples = 9;
  double smallAxis = std::numeric_limits<double>::infinity(), largeAxis = 0, eMax = 0;
  double eMin = std::numeric_limits<double>::infinity();
  for (int k = 0; k < kSamples; ++k) {
    if (!Propagate(start + (last - start) * k / (kSamples - 1))) continue;
    const Osculating o = OsculatingOf(teme_, velocity_);
    if (!(o.axis > 0) || !(o.eccentricity < 1)) continue;
    smallAxis = std::min(smallAxis, o.axis);
    largeAxis = std::max(largeAxis, o.axis);
    eMax = std::max(eMax, o.eccentricity);
    eMin = std::min(eMin, o.eccentricity);
  }
  OrbitFacts facts;
  if (!(largeAxis > 0)) {  // no state at all: the mean elements
    const double n = sat_.elements.meanMotion / 60.0;  // rad/s
    smallAxis = largeAxis = std::cbrt(sgp4::Wgs72::kMu / (n * n));
    eMax = eMin = sat_.elements.eccentricity;
  }
  constexpr double kAxisSlack = 0.004, kEccentricitySlack = 0.003;
  facts.smallAxis = smallAxis * (1.0 - kAxisSlack);
  facts.largeAxis = largeAxis * (1.0 + kAxisSlack);
  facts.eccentricity = std::min(eMax + kEccentricitySlack, 0.999);
  facts.eccentricityLow = std::max(eMin - kEccentricitySlack, 0.0);
  const double n = std::sqrt(sgp4::Wgs72::kMu / (facts.smallAxis * facts.smallAxis * facts.smallAxis));  // rad/s
  facts.meanMotion = n * 86400.0 / kTwoPi;
  // The node's turn by the Earth's oblateness, at its most (a polar orbit's perigee and
  // an equatorial one's node turn no faster).
  const double p = facts.smallAxis * (1.0 - facts.eccentricity * facts.eccentricity);
  const double ratio = sgp4::Wgs72::kRadius / p;
  facts.precession = 1.5 * n * 86400.0 * sgp4::Wgs72::kJ2 * ratio * ratio / kDegree;
  facts.horizonHeight = horizonHeight_;
  facts.jitter = 1e-7;
  facts.look = kResolution;
  facts.countStep = 0;
  facts.rounds = false;
  return facts;
}

}  // namespace pass_search
