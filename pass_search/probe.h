// The pass search's evaluations: the probe that takes the samples of a propagator and
// counts them, and the geometry both propagators share.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "pass_search/pass_search.h"
#include "pass_search/propagator.h"

namespace pass_search::detail {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDegree = kTwoPi / 360.0;

struct StepRule;

// Counts the probe's samples for `purpose` while it lives.
class ForPurpose {
 public:
  ForPurpose(class Probe& probe, int purpose);
  ~ForPurpose();
  ForPurpose(const ForPurpose&) = delete;
  ForPurpose& operator=(const ForPurpose&) = delete;

 private:
  class Probe& probe_;
  int before_;
};

// Takes the samples of a propagator, and counts them by what they are for.
class Probe {
 public:
  enum Purpose { kStepping, kSteppingUp, kEdges, kBeyond, kTop, kCourse, kPurposes };

  explicit Probe(Propagator& propagator) : propagator_(propagator) {}

  Sample At(double t) {
    ++evaluations;
    ++evaluationsFor[purpose];
    return propagator_.StepAt(t);
  }

  // The margin and the orbit-plane bound for the sample just taken (step_rule.cpp).
  Reach ReachNow(const StepRule& rule) const;

  Propagator& propagator() { return propagator_; }

  long evaluations = 0;
  long evaluationsFor[kPurposes] = {0, 0, 0, 0, 0, 0};
  Purpose purpose = kStepping;

 private:
  Propagator& propagator_;
};

inline ForPurpose::ForPurpose(Probe& probe, int purpose) : probe_(probe), before_(probe.purpose) {
  probe.purpose = static_cast<Probe::Purpose>(purpose);
}
inline ForPurpose::~ForPurpose() { probe_.purpose = static_cast<Probe::Purpose>(before_); }

inline double Ulp(float x) {
  const float a = std::fabs(x);
  return static_cast<double>(std::nextafter(a, std::numeric_limits<float>::infinity()) - a);
}

// The margin of a satellite at the Earth-fixed place (x, y, z) km over a station whose
// vertical is the unit (ux, uy, uz) and whose horizon plane lies `height` km from the
// Earth's centre along it: the angle, seen from the centre, between the satellite and
// the vertical, less the angle at which the satellite would stand on the horizon at
// its present distance. The margin is acos(a) - acos(b) for a the cosine of the angle
// to the vertical and b that of the horizon angle, which is (b - a) / sqrt(1 - c^2) for
// some c between a and b. The c nearest 0 gives the margin's smallest size, which is
// all a step needs (exact as the satellite nears the horizon, where a and b meet),
// without the arc cosines.
inline double Margin(double x, double y, double z, double ux, double uy, double uz, double height) {
  const double r = std::sqrt(x * x + y * y + z * z);
  const double a = std::clamp((x * ux + y * uy + z * uz) / r, -1.0, 1.0);
  const double b = std::clamp(height / r, -1.0, 1.0);
  const double nearest = (a > 0) == (b > 0) ? std::min(std::fabs(a), std::fabs(b)) : 0.0;
  const double margin = (b - a) / std::sqrt(1.0 - nearest * nearest);
  return std::isfinite(margin) ? margin : 0.0;
}

// The orbit-plane bound on the time to the next rise: the satellite can only be up
// near the point of its orbit closest to the station's vertical, within the window,
// and moves only forward along the orbit. `alongP` and `alongQ` are the vertical's
// components along two axes of the orbit plane (the second a quarter turn on in the
// direction of motion), `ahead` the angle from the satellite to the vertical's
// projection on the plane in the direction of motion (any turn).
inline double PlaneBound(double alongP, double alongQ, double ahead, const PlaneBounds& bounds) {
  const double outOfPlane =
      std::asin(std::clamp(std::sqrt(std::max(0.0, 1.0 - alongP * alongP - alongQ * alongQ)), 0.0, 1.0));
  double plane = 0;
  if (outOfPlane > bounds.window) plane = (outOfPlane - bounds.window) / bounds.planeRate;
  ahead = std::fmod(ahead + 2.0 * kTwoPi, kTwoPi);
  if (ahead > bounds.window && ahead < kTwoPi - bounds.window)
    plane = std::max(plane, (ahead - bounds.window) / bounds.alongRate);
  return std::isfinite(plane) ? plane : 0.0;
}

}  // namespace pass_search::detail
