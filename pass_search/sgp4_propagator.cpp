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

// The argument of latitude of a TEME state, degrees 0..360: the angle in the orbit's
// plane from the ascending node (where the position crosses the equator northward) to
// the position. For an orbit in the equator's plane, from the x axis.
double ArgumentOfLatitude(const double* r, const double* v) {
  double h[3];
  Cross(r, v, h);
  const double nodeX = -h[1], nodeY = h[0];  // z x h, toward the ascending node
  const double node = std::hypot(nodeX, nodeY), momentum = std::sqrt(Dot(h, h));
  double u = 0;
  if (node > 1e-9 * momentum)
    u = std::atan2(r[2] * momentum / node, (nodeX * r[0] + nodeY * r[1]) / node);
  else
    u = std::atan2(r[1], r[0]);
  u /= kDegree;
  return u < 0 ? u + 360.0 : u;
}

// The equation of centre of a TEME state, degrees -180..180: the true anomaly less the
// mean anomaly of its osculating orbit (0 for a circle, or no ellipse).
double EquationOfCentre(const double* r, const double* v) {
  constexpr double mu = sgp4::Wgs72::kMu;
  const Osculating o = OsculatingOf(r, v);
  if (!(o.eccentricity > 1e-9 && o.eccentricity < 1 && o.axis > 0)) return 0;
  // The eccentric anomaly from the mean one's pieces, as OsculatingOf found it.
  const double radius = std::sqrt(Dot(r, r));
  const double cosE = (1.0 - radius / o.axis) / o.eccentricity;
  const double sinE = Dot(r, v) / (o.eccentricity * std::sqrt(mu * o.axis));
  const double e = o.eccentricity;
  const double nu = std::atan2(std::sqrt(1.0 - e * e) * sinE, cosE - e);
  return std::remainder(nu - o.meanAnomaly, kTwoPi) / kDegree;
}

// A set published at the node has its argument of latitude a little below 360 or above
// 0 and counts the revolution just begun (as element-import and ELEMENTS.DAT's count
// take it), degrees.
constexpr double kNodeSlack = 0.5;
// The count is kept at whole days from the epoch this far out at most; beyond, the
// mean motion carries it on from the last mark.
constexpr long kMostMarkDays = 400;

// Where a state stands on its orbit: the argument of latitude (degrees 0..360) and the
// equation of centre (degrees -180..180); their difference is the mean argument of
// latitude, which turns at the mean motion's pace.
struct OnOrbit {
  double argOfLatitude = 0, centre = 0;
};
// Near a circle the equation of centre stays within 2e radians, and with it the argument
// of latitude turns at the mean motion's pace closely enough: it is left at 0 there.
constexpr double kNearlyCircular = 0.05;
OnOrbit OnOrbitOf(const double* r, const double* v, bool nearlyCircular) {
  return {ArgumentOfLatitude(r, v), nearlyCircular ? 0.0 : EquationOfCentre(r, v)};
}

// The revolutions from `a` to `b`, given that the mean motion makes them about
// `estimate`: the mean argument of latitude's turn, whose whole revolutions the estimate
// settles (it is good to a few degrees a day: the perigee's and the anomaly's own
// drift), and the change of the equation of centre.
double RevolutionsBetween(const OnOrbit& a, const OnOrbit& b, double estimate) {
  const double mean = ((b.argOfLatitude - b.centre) - (a.argOfLatitude - a.centre)) / 360.0;
  return mean + std::round(estimate - mean) + (b.centre - a.centre) / 360.0;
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

bool Sgp4Propagator::StateAt(double t, double* position, double* velocity, bool asked) {
  ++propagations_;
  const sgp4::State state = sgp4_.At(minutesAtZero_ + t * 1440.0);
  if (state.error != sgp4::Error::kNone) {
    if (asked && error_ == sgp4::Error::kNone) error_ = state.error;
    return false;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    position[i] = state.position[i];
    velocity[i] = state.velocity[i];
  }
  return true;
}

bool Sgp4Propagator::Propagate(double t) {
  if (!StateAt(t, teme_, velocity_, true)) return false;
  const double jd = julianDateAtZero_ + t;
  sidereal_ = sgp4::GreenwichSiderealAngle(jd);
  const double c = std::cos(sidereal_), s = std::sin(sidereal_);
  earthFixed_[0] = c * teme_[0] + s * teme_[1];
  earthFixed_[1] = -s * teme_[0] + c * teme_[1];
  earthFixed_[2] = teme_[2];
  return true;
}

double Sgp4Propagator::Turns(double t, const double* position, const double* velocity) {
  // No published mean motion (a set fitted here, not published): no count.
  if (!(sat_.revsPerDay > 0)) return 0;
  const double epoch = -minutesAtZero_ / 1440.0;  // the epoch on the count of days
  const auto estimate = [&](double fromDays, double toDays) {
    return sat_.revsPerDay * (toDays - fromDays) + sat_.halfMeanMotionDot * (toDays * toDays - fromDays * fromDays);
  };
  const double days = t - epoch;
  const long want = std::isfinite(days) ? static_cast<long>(std::clamp(std::trunc(days), -double(kMostMarkDays),
                                                                       double(kMostMarkDays)))
                                        : 0;
  // Each mark from the one before it, nearer the epoch.
  const bool circular = sat_.elements.eccentricity < kNearlyCircular;
  const auto index = [](long k) { return static_cast<std::size_t>(k > 0 ? 2 * k - 1 : -2 * k); };
  if (marks_.size() <= index(want)) marks_.resize(index(want) + 2);
  const long step = want >= 0 ? 1 : -1;
  long k = want;
  while (k != 0 && !marks_[index(k)].made) k -= step;
  if (!marks_[0].made) {
    double r[3], v[3];
    if (!StateAt(epoch, r, v, false)) return estimate(0, days);
    DayMark& m = marks_[0];
    const OnOrbit at = OnOrbitOf(r, v, circular);
    m.argOfLatitude = at.argOfLatitude;
    m.centre = at.centre;
    const double u = at.argOfLatitude;
    m.turns = (u >= 360.0 - kNodeSlack ? u - 360.0 : u) / 360.0;
    m.made = true;
  }
  for (; k != want; k += step) {
    double r[3], v[3];
    if (!StateAt(epoch + static_cast<double>(k + step), r, v, false)) break;
    const DayMark& from = marks_[index(k)];
    DayMark& to = marks_[index(k + step)];
    const OnOrbit at = OnOrbitOf(r, v, circular);
    to.argOfLatitude = at.argOfLatitude;
    to.centre = at.centre;
    to.turns = from.turns + RevolutionsBetween({from.argOfLatitude, from.centre}, at,
                                               estimate(static_cast<double>(k), static_cast<double>(k + step)));
    to.made = true;
  }
  const DayMark& mark = marks_[index(k)];
  return mark.turns + RevolutionsBetween({mark.argOfLatitude, mark.centre}, OnOrbitOf(position, velocity, circular),
                                         estimate(static_cast<double>(k), days));
}

float Sgp4Propagator::OrbitNumber(double t) {
  double r[3], v[3];
  if (!StateAt(t, r, v, true)) return static_cast<float>(sat_.revolution);
  return static_cast<float>(static_cast<double>(sat_.revolution) + std::floor(Turns(t, r, v)));
}

Sample Sgp4Propagator::StepAt(double t) {
  if (!Propagate(t)) return Sample{t, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
  double rho[3];
  for (int i = 0; i < 3; ++i) rho[i] = earthFixed_[i] - station_[i];
  const double up = Dot(rho, up_), north = Dot(rho, north_), east = Dot(rho, east_);
  const double elevation = std::atan2(up, std::sqrt(north * north + east * east)) / kDegree;
  return Sample{t, static_cast<float>(elevation), static_cast<float>(north), static_cast<float>(east), 0};
}

Sample Sgp4Propagator::At(double t) {
  Sample s = StepAt(t);
  if (std::isfinite(s.el))
    s.orbit = static_cast<float>(static_cast<double>(sat_.revolution) + std::floor(Turns(t, teme_, velocity_)));
  return s;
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
