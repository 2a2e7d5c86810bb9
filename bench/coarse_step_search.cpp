#include "bench/coarse_step_search.h"

#include <cmath>

namespace bench {

namespace {

constexpr double kResolution = 0.1 / 86400.0;
constexpr double kEarthRadius = 6378.135;  // km

struct Probe {
  pass_search::Sgp4Propagator& propagator;
  long evaluations = 0;
  // The elevation (degrees) and the height above the Earth (km) at t.
  pass_search::Sgp4Look At(double t) {
    ++evaluations;
    return propagator.Look(t);
  }
};

double Height(const pass_search::Sgp4Look& look) {
  const auto& p = look.inertial;
  return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - kEarthRadius;
}

// Below the horizon: a step of 0.00035 (2 - el (h / 8400 + 0.46)) days, longer the
// deeper the satellite is below the horizon and the higher it flies (so 0.0007 days,
// about a minute, at the horizon). Above it: steps of a minute.
double StepBelow(const pass_search::Sgp4Look& look) {
  return 0.00035 * (2.0 - static_cast<double>(look.elevation) * (Height(look) / 8400.0 + 0.46));
}
constexpr double kStepUp = 60.0 / 86400.0;

// The crossing between `below` and `above` in time order, bisected down to kResolution.
double Crossing(Probe& probe, double a, double b) {
  const bool upAtA = probe.At(a).elevation >= 0;
  while (b - a > kResolution) {
    const double mid = 0.5 * (a + b);
    ((probe.At(mid).elevation >= 0) == upAtA ? a : b) = mid;
  }
  return upAtA ? a : b;
}

}  // namespace

CoarseStepResult CoarseStepPasses(pass_search::Sgp4Propagator& propagator, double start, double end) {
  Probe probe{propagator};
  CoarseStepResult result;
  double t = start;
  pass_search::Sgp4Look look = probe.At(t);
  if (look.ok && look.elevation >= 0) {  // under way: its set first
    while (look.ok && look.elevation >= 0) look = probe.At(t += kStepUp);
  }
  while (look.ok && t < end) {
    // The next AOS: steps below the horizon until it is up.
    double before = t;
    while (look.ok && look.elevation < 0 && t < end) {
      before = t;
      look = probe.At(t += StepBelow(look));
    }
    if (!look.ok || look.elevation < 0) break;
    CoarseStepPass pass;
    pass.aos = Crossing(probe, before, t);
    // Its LOS: steps of a minute while it is up.
    while (look.ok && look.elevation >= 0) {
      before = t;
      look = probe.At(t += kStepUp);
    }
    if (!look.ok) break;
    pass.los = Crossing(probe, before, t);
    result.passes.push_back(pass);
  }
  result.evaluations = probe.evaluations;
  return result;
}

}  // namespace bench
