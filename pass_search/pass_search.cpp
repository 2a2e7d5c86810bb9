// The pass search: steps through time with steps the orbit allows, so that no pass of
// kSmallestPass degrees or more is stepped over, then finds the edges by bisection
// and the highest point by Brent's search and a golden-section search inside the best
// bracket. It follows the elevation alone (ComputeElevation); the azimuth is formed
// only for the instants a pass reports.
//
// Two lower bounds on the time until the satellite can next rise give the steps.
// The margin: the angle, seen from the Earth's centre, between the satellite and the
// station's zenith, less the angle at which the satellite would stand on the
// station's horizon at its present distance. The satellite is up when the margin is 0
// or less, at the horizon a degree of margin is a degree of elevation, and the margin
// cannot change faster than the satellite moves round the Earth's centre (fastest at
// perigee) plus the Earth's rotation, plus the change of the horizon angle with the
// distance. The orbit plane: the satellite can only be up near the point of its orbit
// closest to the station's zenith, within the largest horizon angle of the orbit, and
// it moves only forward along the orbit; so the way still to go to that point, and
// the station's angle from the orbit plane, bound the time as well (this is what
// steps over most of an orbit at once).
//
// The model's single-precision orbit count and sidereal angle move the satellite off
// its smooth course in small jumps (`jitter`), so the elevation near the horizon is a
// staircase that can cross 0 more than once; after each edge the search looks a little
// further out for instants up again and takes the outermost, and a rise that meets the
// pass before continues that pass.
#include "pass_search/pass_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pass_search {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDegree = kTwoPi / 360.0;
constexpr double kLongestStep = 0.25;  // days
constexpr int kMostEdgeLooks = 64;     // samples beyond an edge
constexpr double kEccentricPasses = 0.05;  // orbits more eccentric, or slower than
constexpr double kSlowOrbit = 6.0;         // this many revolutions a day, have long passes

struct Sample {
  double t = 0;
  float el = 0, north = 0, east = 0, orbit = 0;
  bool up() const { return !(el < 0.0f); }
  float azimuth() const { return orbit::AzimuthOf(north, east); }
};

// What the step rule needs besides the sample: the margin and the orbit-plane bound.
struct Reach {
  double margin = 0;      // radians; above 0 below the horizon
  double plane = 0;       // days: the orbit-plane bound on the time to the next rise
  double meanAnomaly = 0; // radians, 0 to 2pi: where the satellite is on its orbit
};

struct StepRule;

// Evaluates the model at an instant, and works out the geometry of the steps.
class Probe {
 public:
  Probe(orbit::OrbitModel& model, const orbit::Satellite& sat) : model_(model), sat_(sat) {
    const orbit::StationGeometry& g = model.station;
    // The local vertical of the model's horizon (the geodetic one), in Earth-fixed axes.
    double ux = static_cast<double>(g.StationCosLong) * g.StationCosLat;
    double uy = static_cast<double>(g.StationSinLong) * g.StationCosLat;
    double uz = g.StationSinLat;
    const double norm = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux_ = ux / norm;
    uy_ = uy / norm;
    uz_ = uz / norm;
    horizonHeight_ = g.StationX * ux_ + g.StationY * uy_ + g.StationZ * uz_;
  }

  Sample At(double t) {
    ++evaluations;
    model_.UpdateSecular(sat_, t);
    model_.ComputeElevation(sat_, t);
    return Sample{t, model_.Elevation, model_.NorthComp, model_.EastComp, model_.OrbitNumber};
  }

  // For the sample just taken.
  Reach ReachNow(const StepRule& rule) const;

  // The secular update alone, for the orbit's size and orbit count.
  void Secular(double t) { model_.UpdateSecular(sat_, t); }
  const orbit::Satellite& sat() const { return sat_; }
  orbit::OrbitModel& model() { return model_; }
  double horizonHeight() const { return horizonHeight_; }

  long evaluations = 0;

 private:
  orbit::OrbitModel& model_;
  orbit::Satellite sat_;  // UpdateSecular writes its model columns
  double ux_ = 0, uy_ = 0, uz_ = 1, horizonHeight_ = 0;
};

double Ulp(float x) {
  const float a = std::fabs(x);
  return static_cast<double>(std::nextafter(a, std::numeric_limits<float>::infinity()) - a);
}

// How fast the geometry can change, how far the model's rounding moves it, and the
// steps that follow from them.
struct StepRule {
  double rate = 1;          // radians per day: the most the margin changes
  double planeRate = 1;     // radians per day: the most the station's angle from the orbit plane changes
  double alongRate = 1;     // radians per day: the most the way along the orbit to the station shrinks
  double window = kPi;      // radians: the largest horizon angle of the orbit, widened by the jitter
  double jitter = 0;        // radians
  double shortest = kResolution;  // days
  double longest = kLongestStep;  // days
  double longestUp = kLongestStep;  // days: the longest step above the horizon
  // days: the step of the looks beyond an edge. The single-precision orbit count holds
  // the satellite still on its orbit for spans of this length, within which only the
  // Earth's slow turn moves the elevation; a look in each span sees every step of the
  // staircase.
  double look = kResolution;
  double countStep = 0;  // days: the longest such span of the search
  // What the rate is made of, for the rate along a stretch of an eccentric orbit.
  double eccentricity = 0;
  double meanMotion = 0;    // radians per day
  double steadyRate = 0;    // radians per day: the Earth's turn and the orbit's drift
  double radialSpeed = 0;   // km per day: the most the distance changes
  double smallAxis = 0;     // km: the smallest semi-major axis of the span
  double horizonHeight = 0; // km

  // The most the margin changes while the mean anomaly runs from m0 for dt days: the
  // satellite moves round the Earth's centre fastest where it is nearest, which on a
  // stretch that does not pass perigee is at one of its ends, and it is never nearer
  // than a (1 - e cos M), since the eccentric anomaly lies farther from perigee than the
  // mean one. Far from perigee an eccentric orbit moves many times slower than at it.
  double RateAlong(double m0, double dt) const {
    constexpr double kSlack = 1e-3;  // radians: the single-precision mean anomaly's rounding and more
    const double from = m0 - kSlack, to = m0 + meanMotion * dt + kSlack;
    if (!(from > 0) || !(to < kTwoPi)) return rate;
    const double e = eccentricity;
    const double nearness = 1.0 - e * std::max(std::cos(from), std::cos(to));  // at least r / a
    const double turn = meanMotion * std::sqrt(1.0 - e * e) / (nearness * nearness);
    const double r = smallAxis * nearness;
    const double horizonSlope = r > horizonHeight * 1.001 ? horizonHeight / (r * std::sqrt(r * r - horizonHeight * horizonHeight))
                                                          : 1.0 / (horizonHeight * 0.045);
    const double local = turn + steadyRate + radialSpeed * horizonSlope;
    return std::isfinite(local) ? std::min(local, rate) : rate;
  }

  // The longest step, up to 128 times `budget / rate`, over which the margin cannot
  // change by more than `budget` radians, starting at mean anomaly m0.
  double Within(double budget, double m0) const {
    double dt = budget / rate;
    if (!(dt > 0) || !(eccentricity > kEccentricPasses)) return dt;
    for (int i = 0; i < 7; ++i) {
      const double longer = 2.0 * dt;
      if (!(longer * RateAlong(m0, longer) <= budget)) break;
      dt = longer;
    }
    return dt;
  }

  // The most the margin changes over dt days from mean anomaly m0.
  double RateOver(double m0, double dt) const {
    return eccentricity > kEccentricPasses ? RateAlong(m0, dt) : rate;
  }

  // What the bounds leave aside below the horizon: a pass must take the margin this far
  // below 0 to show kSmallestPass, allowing for the rounding.
  double PassDepth() const { return 0.9 * kSmallestPass * kDegree - 2.0 * jitter; }

  // Below the horizon, the margin `m` shrinking at `approach` radians a day (growing
  // where that is below 0): a step longer than the bound, after which the margin should
  // still lie above half its value, for the check a sample there allows
  // (NoPassBetween). 0 when the bound's step is as good.
  double Hopeful(double m, double approach, double bound) const {
    if (!(m > 0) || !std::isfinite(approach)) return 0;
    double dt = 0.9 * 2.0 * (m + PassDepth()) / std::max(rate + approach, 0.2 * rate);
    if (approach > 0) dt = std::min(dt, 0.5 * m / approach);
    return dt > 1.3 * bound ? std::min(dt, longest) : 0;
  }

  // Two samples below the horizon dt days apart, with margins m1 and m2, from mean
  // anomaly m0: no pass of kSmallestPass fits between them, since the margin would have
  // to fall from m1 below the horizon and climb back to m2 faster than it can change.
  bool NoPassBetween(double m0, double dt, double m1, double m2) const {
    return dt * RateOver(m0, dt) <= m1 + m2 + 2.0 * PassDepth();
  }

  // Below the horizon: the next instant at which a pass of kSmallestPass could begin
  // to show. Above it: the next instant at which the satellite could set.
  double Bound(const Sample& s, const Reach& r) const {
    double dt;
    if (!s.up()) {
      dt = Within(std::max(r.margin, 0.0) + PassDepth(), r.meanAnomaly);
      dt = std::max(dt, r.plane);
    } else {
      dt = Within(std::max(-r.margin, 0.0) - 2.0 * jitter, r.meanAnomaly);
    }
    return dt;
  }

  // The step from `s`, knowing the sample before it on the same side of the horizon
  // (`lastStep` days before, margin `lastMargin`; lastStep 0 when there is none),
  // longer than the bound where the margin's course allows:
  // above the horizon (where nothing can be missed but a dip below it), within
  // kNearHorizon of it: going up, kUpGain times the bound; heading for the horizon, a
  // little beyond the set the straight line through the two samples foretells (the
  // bisection then finds it), at most kAheadGain times the bound. Below the horizon
  // only the bound, so that no short pass is stepped over.
  double Step(const Sample& s, const Reach& r, double lastStep, double lastMargin) const {
    constexpr double kNearHorizon = 20.0 * kDegree;
    constexpr double kUpGain = 8.0, kAheadGain = 4.0;
    double dt = Bound(s, r);
    const double m = r.margin;
    if (lastStep > 0 && std::fabs(m) < kNearHorizon && std::fabs(m) > 2.0 * jitter) {
      const double slope = (m - lastMargin) / lastStep;  // radians per day
      if (s.up() && slope < 0) {
        dt = std::max(dt, kUpGain * -m / rate);
      } else if (s.up() && slope > 0) {
        dt = std::max(dt, std::min(1.2 * (-m / slope), kAheadGain * dt));
      }
    }
    if (!(dt >= shortest)) dt = shortest;
    return std::min(dt, s.up() ? longestUp : longest);
  }
};

Reach Probe::ReachNow(const StepRule& rule) const {
  const orbit::OrbitModel& m = model_;
  Reach reach;
  reach.meanAnomaly = m.CurrentMeanAnomaly;
  const double x = m.EarthX, y = m.EarthY, z = m.EarthZ;
  const double r = std::sqrt(x * x + y * y + z * z);
  // The margin is acos(a) - acos(b) for a the cosine of the angle to the zenith and b
  // that of the horizon angle, which is (b - a) / sqrt(1 - c^2) for some c between a
  // and b. The c nearest 0 gives the margin's smallest size, which is all a step needs
  // (exact as the satellite nears the horizon, where a and b meet), without the arc
  // cosines.
  const double a = std::clamp((x * ux_ + y * uy_ + z * uz_) / r, -1.0, 1.0);
  const double b = std::clamp(horizonHeight_ / r, -1.0, 1.0);
  const double nearest = (a > 0) == (b > 0) ? std::min(std::fabs(a), std::fabs(b)) : 0.0;
  reach.margin = (b - a) / std::sqrt(1.0 - nearest * nearest);
  if (!std::isfinite(reach.margin)) reach.margin = 0;
  // Near the horizon the margin gives the longer step: the plane need not be looked at.
  if (reach.margin < 0.5 * rule.window) return reach;

  // The zenith in the inertial axes of the orbit (the model turns those by the
  // sidereal angle into Earth-fixed ones).
  const double theta = (m.SiderealAngle - std::floor(static_cast<double>(m.SiderealAngle))) * kTwoPi;
  const double c = std::cos(theta), s = std::sin(theta);
  const double zx = ux_ * c - uy_ * s, zy = ux_ * s + uy_ * c, zz = uz_;
  const auto& p = m.OrientP;
  const auto& q = m.OrientQ;
  const double alongP = zx * p[0] + zy * p[1] + zz * p[2];
  const double alongQ = zx * q[0] + zy * q[1] + zz * q[2];
  const double outOfPlane = std::asin(std::clamp(std::sqrt(std::max(0.0, 1.0 - alongP * alongP - alongQ * alongQ)), 0.0, 1.0));
  double plane = 0;
  if (outOfPlane > rule.window) plane = (outOfPlane - rule.window) / rule.planeRate;
  // The way still to go along the orbit to the point nearest the zenith.
  double ahead = std::atan2(alongQ, alongP) - std::atan2(static_cast<double>(m.PlaneY), static_cast<double>(m.PlaneX));
  ahead = std::fmod(ahead + 2.0 * kTwoPi, kTwoPi);
  if (ahead > rule.window && ahead < kTwoPi - rule.window)
    plane = std::max(plane, (ahead - rule.window) / rule.alongRate);
  reach.plane = std::isfinite(plane) ? plane : 0.0;
  return reach;
}

StepRule MakeStepRule(Probe& probe, double start, double last) {
  const orbit::Satellite& sat = probe.sat();
  const double e = sat.Eccentricity;
  double meanMotion = 0, smallAxis = std::numeric_limits<double>::infinity(), largeAxis = 0;
  float count = 0, precession = 0;
  for (double t : {start, last}) {
    probe.Secular(t);
    meanMotion = std::max(meanMotion, std::fabs(sat.CurrentMeanMotion));
    smallAxis = std::min(smallAxis, static_cast<double>(sat.SemiMajorAxis));
    largeAxis = std::max(largeAxis, static_cast<double>(sat.SemiMajorAxis));
    count = std::max(count, std::fabs(probe.model().OrbitCount));
    precession = std::max(precession, std::fabs(probe.model().PrecessionRate));
  }
  const double oneMinusE2 = 1.0 - e * e;
  // The true anomaly moves fastest at perigee: (1 + e)^2 / (1 - e^2)^1.5 times the mean.
  const double perigeeGain = (1.0 + e) * (1.0 + e) / (oneMinusE2 * std::sqrt(oneMinusE2));
  const double orbitRate = kTwoPi * meanMotion * perigeeGain;
  const double drift = 3.5 * static_cast<double>(precession) * kDegree;  // node and perigee
  const double earth = kTwoPi * static_cast<double>(orbit::SiderealRate);
  const double h = probe.horizonHeight();
  StepRule rule;
  rule.rate = orbitRate + drift + earth;
  rule.eccentricity = e;
  rule.meanMotion = kTwoPi * meanMotion;
  rule.steadyRate = drift + earth;
  rule.smallAxis = smallAxis;
  rule.horizonHeight = h;
  if (e > 0) {
    // The horizon angle acos(h / r) changes with the distance r, fastest near perigee.
    rule.radialSpeed = kTwoPi * meanMotion * largeAxis * e / std::sqrt(oneMinusE2);
    const double perigee = smallAxis * (1.0 - e);
    const double slope = perigee > h * 1.001 ? h / (perigee * std::sqrt(perigee * perigee - h * h))
                                             : 1.0 / (h * 0.045);
    rule.rate += rule.radialSpeed * slope;
  }
  if (!std::isfinite(rule.rate) || rule.rate <= 0) rule.rate = 1e6;

  const float sidereal = static_cast<float>(static_cast<double>(orbit::SiderealRate) * last + 1.0);
  rule.jitter = Ulp(count + 1.0f) * kTwoPi * perigeeGain + Ulp(sidereal) * kTwoPi + 1e-6;
  rule.shortest = std::max({2.0 * rule.jitter / rule.rate, 0.05 * kDegree / rule.rate, kResolution});
  rule.longest = std::max(rule.shortest, kLongestStep);
  probe.Secular(start);
  const double firstCountStep = Ulp(std::fabs(probe.model().OrbitCount)) / std::max(meanMotion, 1e-9);
  rule.look = std::clamp(0.9 * firstCountStep, kResolution, 5.0 * kResolution);
  rule.countStep = Ulp(count) / std::max(meanMotion, 1e-9);
  if (!std::isfinite(rule.countStep)) rule.countStep = 0;
  // A low, nearly circular orbit crosses the sky once a pass. An eccentric or a slow
  // one may climb, sink and climb again within one pass; samples a 24th of its orbit
  // apart show each summit for the search of the highest point.
  rule.longestUp = rule.longest;
  if (e > kEccentricPasses || meanMotion < kSlowOrbit)
    rule.longestUp = std::clamp(1.0 / (24.0 * meanMotion), rule.shortest, rule.longest);

  // The orbit-plane bounds: the widest horizon angle (at apogee), widened by the jitter
  // and a little more for the flattening and the single-precision station.
  const double apogee = largeAxis * (1.0 + e);
  rule.window = std::acos(std::clamp(h / apogee, -1.0, 1.0)) + 2.0 * rule.jitter + 0.5 * kDegree;
  rule.planeRate = earth + drift;
  const double widest = std::min(rule.window, 89.0 * kDegree);
  rule.alongRate = orbitRate + rule.planeRate / std::cos(widest);
  if (!(apogee > h) || !std::isfinite(rule.window) || rule.window >= kPi / 2) rule.window = kPi;  // no plane bound
  return rule;
}

// Brings two samples on either side of the horizon close together before the
// bisection, by false position on the margin (the Illinois rule keeps it from
// creeping up on one side): the margin, taken as straight between the two, foretells
// where it reaches the horizon, and the sample there replaces the one on its side.
void Narrow(Probe& probe, const StepRule& rule, Sample& a, double marginA, Sample& b, double marginB,
            std::vector<Sample>& upSamples) {
  constexpr double kInside = 0.02 / 86400.0;
  constexpr double kStraddle = 0.9 * kResolution;
  int lastSide = 0;
  auto take = [&](const Sample& s, double margin) {
    if (s.up()) upSamples.push_back(s);
    if (s.up() == a.up()) {
      a = s;
      marginA = margin;
      if (lastSide == -1) marginB *= 0.5;
      lastSide = -1;
    } else {
      b = s;
      marginB = margin;
      if (lastSide == 1) marginA *= 0.5;
      lastSide = 1;
    }
  };
  for (int attempt = 0; attempt < 6 && b.t - a.t > kResolution; ++attempt) {
    if (!(std::fabs(marginA - marginB) > 0)) return;
    const double at = a.t + (b.t - a.t) * std::clamp(marginA / (marginA - marginB), 0.0, 1.0);
    const double width = b.t - a.t;
    const Sample s = probe.At(std::clamp(at, a.t + kInside, b.t - kInside));
    take(s, probe.ReachNow(rule).margin);
    // Once the estimates are close, a sample just beyond the estimate on the far side
    // closes the bracket at once when the estimate was good to a tenth of a second.
    if (width < 200.0 * kResolution && b.t - a.t > kResolution) {
      const double beyond = s.up() == a.up() ? s.t + kStraddle : s.t - kStraddle;
      if (beyond > a.t && beyond < b.t) {
        const Sample s2 = probe.At(beyond);
        take(s2, probe.ReachNow(rule).margin);
      }
    }
  }
}

// Bisection between two samples on either side of the horizon, down to kResolution;
// `a` is the earlier. The samples up are kept for the highest point.
void Bisect(Probe& probe, Sample& a, Sample& b, std::vector<Sample>& upSamples) {
  while (b.t - a.t > kResolution) {
    const Sample mid = probe.At(a.t + (b.t - a.t) * 0.5);
    if (mid.up()) upSamples.push_back(mid);
    (mid.up() == a.up() ? a : b) = mid;
  }
}

// Beyond an edge the staircase may come up again for a moment: looks outward from
// `outside` (the sample beyond the edge) in steps of `look` while the elevation stays
// within 1.5 times the largest jump seen of the horizon, and moves the edge out to the
// outermost instant up. `direction` is -1 for a rise, +1 for a set.
void WidenEdge(Probe& probe, Sample& edge, Sample outside, int direction, double look,
               std::vector<Sample>& upSamples) {
  const double step = direction * look;
  float jump = std::fabs(edge.el - outside.el);
  Sample nearer = outside;  // below the horizon
  for (int looks = 0; looks < kMostEdgeLooks; ++looks) {
    const Sample s = probe.At(nearer.t + step);
    jump = std::max(jump, std::fabs(s.el - nearer.el));
    if (!s.up()) {
      if (s.el < -std::max(1.5f * jump, 0.002f)) return;
      nearer = s;
      continue;
    }
    // Up again: follow it outward to its far end, and find that end by bisection.
    Sample lastUp = s;
    upSamples.push_back(s);
    Sample beyond = probe.At(lastUp.t + step);
    for (int j = 0; beyond.up() && j < kMostEdgeLooks; ++j) {
      lastUp = beyond;
      upSamples.push_back(beyond);
      beyond = probe.At(lastUp.t + step);
    }
    if (beyond.up()) {
      edge = beyond;
      return;
    }
    Sample a = direction < 0 ? beyond : lastUp, b = direction < 0 ? lastUp : beyond;
    Bisect(probe, a, b, upSamples);
    edge = direction < 0 ? b : a;
    nearer = direction < 0 ? a : b;
  }
}

// A golden-section search for the highest elevation between the instants lo and hi,
// down to kResolution; `best` (an instant evaluated before) is replaced by any instant
// evaluated that stands higher.
Sample GoldenSection(Probe& probe, double lo, double hi, Sample best) {
  constexpr double kGolden = 0.6180339887498949;
  double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  Sample s1 = probe.At(x1), s2 = probe.At(x2);
  for (const Sample* s : {&s1, &s2})
    if (s->el > best.el) best = *s;
  while (hi - lo > kResolution) {
    if (s1.el >= s2.el) {
      hi = x2;
      x2 = x1;
      s2 = s1;
      x1 = hi - kGolden * (hi - lo);
      s1 = probe.At(x1);
    } else {
      lo = x1;
      x1 = x2;
      s1 = s2;
      x2 = lo + kGolden * (hi - lo);
      s2 = probe.At(x2);
    }
    for (const Sample* s : {&s1, &s2})
      if (s->el > best.el) best = *s;
  }
  return best;
}

// Brent's search for the highest elevation in the bracket lo < x.t < hi (x standing
// higher than the ends, w and v the next highest instants known): a parabola through
// the three highest instants where it falls well inside the bracket and shrinks it
// fast enough, a golden-section step where not. No two instants it compares lie
// closer than `tol`: below a few seconds the elevation is a staircase (the model's
// orbit count and sidereal angle are single values), where a parabola means nothing.
// Ends with the bracket at most 4 tol long; returns the highest instant evaluated.
Sample Brent(Probe& probe, double& lo, double& hi, Sample x, Sample w, Sample v, double tol) {
  constexpr double kGoldenStep = 0.3819660112501051;  // 1 - 1/golden ratio
  double step = hi - lo, stepBefore = hi - lo;
  for (int i = 0; i < 100; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (std::fabs(x.t - mid) <= 2.0 * tol - 0.5 * (hi - lo)) break;
    bool parabolic = false;
    if (std::fabs(stepBefore) > tol) {
      const double r = (x.t - w.t) * static_cast<double>(v.el - x.el);
      double q = (x.t - v.t) * static_cast<double>(w.el - x.el);
      double p = (x.t - v.t) * q - (x.t - w.t) * r;
      q = 2.0 * (q - r);
      if (q > 0) p = -p;
      q = std::fabs(q);
      const double before = stepBefore;
      stepBefore = step;
      if (q > 0 && std::fabs(p) < std::fabs(0.5 * q * before) && p > q * (lo - x.t) && p < q * (hi - x.t)) {
        step = p / q;
        const double u = x.t + step;
        if (u - lo < 2.0 * tol || hi - u < 2.0 * tol) step = std::copysign(tol, mid - x.t);
        parabolic = true;
      }
    }
    if (!parabolic) {
      stepBefore = x.t >= mid ? lo - x.t : hi - x.t;
      step = kGoldenStep * stepBefore;
    }
    const double u = std::fabs(step) >= tol ? x.t + step : x.t + std::copysign(tol, step);
    const Sample su = probe.At(u);
    if (su.el >= x.el) {
      (u >= x.t ? lo : hi) = x.t;
      v = w;
      w = x;
      x = su;
    } else {
      (u < x.t ? lo : hi) = u;
      if (su.el >= w.el || w.t == x.t) {
        v = w;
        w = su;
      } else if (su.el >= v.el || v.t == x.t || v.t == w.t) {
        v = su;
      }
    }
  }
  return x;
}

// The highest elevation in the bracket left < best < right (best standing highest):
// Brent's search down to a few seconds, comparing no instants closer than `coarse`,
// then a golden-section search down to kResolution. The highest instant evaluated wins.
Sample HighestPoint(Probe& probe, Sample left, Sample best, Sample right, double coarse) {
  double lo = left.t, hi = right.t;
  const bool leftHigher = left.el >= right.el;
  best = Brent(probe, lo, hi, best, leftHigher ? left : right, leftHigher ? right : left, coarse);
  return GoldenSection(probe, lo, hi, best);
}

// The highest instant near the sample `best`, between its neighbours `left` and
// `right` (the same sample as `best` at an end of the pass); `coarse` as for
// HighestPoint.
Sample RefineSummit(Probe& probe, Sample left, Sample best, Sample right, double coarse) {
  if (left.t < best.t && best.t < right.t) return HighestPoint(probe, left, best, right, coarse);
  if (!(right.t - left.t > kResolution)) return best;
  // The best at an end of the pass: a sample between it and its neighbour makes the
  // middle of a bracket when it stands higher than both.
  const Sample between = probe.At(0.5 * (left.t + right.t));
  if (between.el >= left.el && between.el >= right.el) return HighestPoint(probe, left, between, right, coarse);
  return between.el > best.el ? between : best;
}

// Gathers the samples of one pass and closes it.
class PassBuilder {
 public:
  PassBuilder(const Sample& aos, bool inProgress) : aos_(aos), inProgress_(inProgress) { samples_.push_back(aos); }
  void Add(const Sample& s) { samples_.push_back(s); }
  void Add(const std::vector<Sample>& s) { samples_.insert(samples_.end(), s.begin(), s.end()); }

  Pass Close(Probe& probe, const Sample& los, const StepRule& rule) {
    // A summit of the samples no higher above the horizon than twice the most the
    // model's rounding moves the elevation is the staircase's, not a pass's.
    const double jitter = rule.jitter / kDegree;
    // Brent's search compares no instants that may share one value of the orbit count,
    // nor instants so close that near a flat top the staircase outweighs the course.
    const double coarse = std::max(2.0 / 86400.0, 3.0 * rule.countStep);
    Add(los);
    std::sort(samples_.begin(), samples_.end(), [](const Sample& x, const Sample& y) { return x.t < y.t; });
    // The summits: samples standing at least as high as the nearest samples a second
    // before and after them (closer ones, taken at the edges, say little about the shape
    // of the top), or at an end of the pass. Each is refined, the three highest first;
    // the highest instant found wins.
    constexpr double kApart = 1.0 / 86400.0;
    constexpr std::size_t kMostSummits = 3;
    struct Summit {
      std::size_t below, at, above;
    };
    std::vector<Summit> summits;
    std::size_t top = 0;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      if (samples_[i].el > samples_[top].el) top = i;
      std::size_t below = i, above = i;
      while (below > 0 && samples_[i].t - samples_[below].t < kApart) --below;
      while (above + 1 < samples_.size() && samples_[above].t - samples_[i].t < kApart) ++above;
      if (samples_[i].el >= samples_[below].el && samples_[i].el >= samples_[above].el)
        summits.push_back({below, i, above});
    }
    std::sort(summits.begin(), summits.end(),
              [&](const Summit& x, const Summit& y) { return samples_[x.at].el > samples_[y.at].el; });
    Sample best = samples_[top];
    std::size_t refined = 0;
    for (const Summit& summit : summits) {
      if (refined == kMostSummits) break;
      if (summit.at != top && !(samples_[summit.at].el > static_cast<float>(2.0 * jitter))) continue;
      // One summit a stretch: the samples within a second of each other share it.
      if (refined > 0 && summit.at != top && std::fabs(samples_[summit.at].t - samples_[top].t) < kApart) continue;
      ++refined;
      const Sample found = RefineSummit(probe, samples_[summit.below], samples_[summit.at], samples_[summit.above], coarse);
      if (found.el > best.el) best = found;
    }
    Pass pass;
    pass.aos = aos_.t;
    pass.aosAzimuth = aos_.azimuth();
    pass.aosOrbit = aos_.orbit;
    pass.tca = best.t;
    pass.tcaAzimuth = best.azimuth();
    pass.maxElevation = best.el;
    pass.los = los.t;
    pass.losAzimuth = los.azimuth();
    pass.inProgress = inProgress_;
    return pass;
  }

  bool inProgress() const { return inProgress_; }

 private:
  Sample aos_;
  bool inProgress_;
  std::vector<Sample> samples_;
};

}  // namespace

LookAngles Evaluate(orbit::OrbitModel& model, orbit::Satellite& sat, double t) {
  model.UpdateSecular(sat, t);
  model.ComputeLookAngles(sat, t, false);
  return {model.Elevation, model.Azimuth, model.OrbitNumber};
}

SearchResult FindPasses(orbit::OrbitModel& model, const orbit::Satellite& sat, double start, double end) {
  model.LookupYearAngle(sat.EpochYear);
  Probe probe(model, sat);
  const double last = end + kLosOverrun;
  const StepRule rule = MakeStepRule(probe, start, last);

  SearchResult result;
  Sample cur = probe.At(start);
  Reach reach = probe.ReachNow(rule);
  result.startAzimuth = cur.azimuth();
  result.startElevation = cur.el;
  std::vector<Sample> edgeSamples;
  double lastStep = 0, lastMargin = 0;  // the step before, on the same side of the horizon
  std::vector<PassBuilder> open;  // the pass under way, if any (at most one)
  std::vector<PassBuilder> closed;  // the pass closed last, while the next may yet meet it
  if (cur.up()) open.emplace_back(cur, true);

  for (;;) {
    if (open.empty() && cur.t >= end) break;
    if (!open.empty() && open.front().inProgress() && cur.t >= end) {
      result.visibility = Visibility::AlwaysUp;
      result.evaluations = probe.evaluations;
      return result;
    }
    if (!open.empty() && cur.t >= last) {  // still up: the pass ends where the search does
      result.passes.push_back(open.front().Close(probe, cur, rule));
      open.clear();
      break;
    }
    const double step = rule.Step(cur, reach, lastStep, lastMargin);
    double next = cur.t + step;
    if (open.empty()) next = std::min(next, end);
    Sample s;
    Reach sReach;
    // Below the horizon and near it, a longer step than the bound is taken where the
    // samples at both its ends show that no pass fits between them.
    const double hopeful = !cur.up() && lastStep > 0 && reach.plane == 0
                               ? rule.Hopeful(reach.margin, (lastMargin - reach.margin) / lastStep, step)
                               : 0;
    bool taken = false;
    if (hopeful > 0 && cur.t + hopeful < end) {
      s = probe.At(cur.t + hopeful);
      sReach = probe.ReachNow(rule);
      taken = !s.up() && rule.NoPassBetween(reach.meanAnomaly, hopeful, reach.margin, sReach.margin);
    }
    if (!taken) {
      s = probe.At(next);
      sReach = probe.ReachNow(rule);
    }
    if (s.up() == cur.up()) {
      if (!open.empty()) open.front().Add(s);
      lastStep = s.t - cur.t;
      lastMargin = reach.margin;
      cur = s;
      reach = sReach;
      continue;
    }
    lastStep = 0;
    edgeSamples.clear();
    Sample a = cur, b = s;
    Narrow(probe, rule, a, reach.margin, b, sReach.margin, edgeSamples);
    Bisect(probe, a, b, edgeSamples);
    if (open.empty()) {  // a rise: b is the first instant found up
      Sample aos = b;
      if (a.t > start) WidenEdge(probe, aos, a, -1, rule.look, edgeSamples);
      if (!closed.empty() && aos.t <= result.passes.back().los + kResolution) {
        // It meets the pass before, whose set was a dip of the staircase: that pass
        // goes on.
        result.passes.pop_back();
        open.push_back(std::move(closed.front()));
        open.front().Add(aos);
      } else {
        open.emplace_back(aos, false);
      }
      closed.clear();
      open.front().Add(edgeSamples);
      open.front().Add(s);
    } else {  // a set: a is the last instant found up
      Sample los = a;
      WidenEdge(probe, los, b, +1, rule.look, edgeSamples);
      open.front().Add(edgeSamples);
      result.passes.push_back(open.front().Close(probe, los, rule));
      closed.clear();
      closed.push_back(std::move(open.front()));
      open.clear();
    }
    cur = s;  // the search goes on from the sample beyond the edge
    reach = sReach;
  }
  result.visibility = result.passes.empty() ? Visibility::NeverRises : Visibility::Passes;
  result.evaluations = probe.evaluations;
  return result;
}

}  // namespace pass_search
