// The pass search's evaluations: a sample of the model's elevation at an instant, and
// the probe that takes the samples and holds the station's geometry for the steps.
#pragma once

#include <cmath>
#include <limits>

#include "orbit/orbit_model.h"
#include "orbit/satellite.h"
#include "pass_search/pass_search.h"

namespace pass_search::detail {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDegree = kTwoPi / 360.0;

struct Sample {
  double t = 0;
  float el = 0, north = 0, east = 0, orbit = 0;
  bool up() const { return el >= 0.0f; }  // an elevation that is not a number is never up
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

  // The margin and the orbit-plane bound for the sample just taken (step_rule.cpp).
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

inline double Ulp(float x) {
  const float a = std::fabs(x);
  return static_cast<double>(std::nextafter(a, std::numeric_limits<float>::infinity()) - a);
}

}  // namespace pass_search::detail
