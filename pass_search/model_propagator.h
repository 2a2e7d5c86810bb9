// The orbit model as the pass search's propagator: UpdateSecular, then
// ComputeElevation, at DayNumbers on the satellite's epoch-year count. The model's
// single-precision orbit count and sidereal angle move the satellite off its smooth
// course in small jumps; the facts say how far.
#pragma once

#include "orbit/orbit_model.h"
#include "orbit/satellite.h"
#include "pass_search/propagator.h"

namespace pass_search {

class ModelPropagator : public Propagator {
 public:
  // `model` holds the station and the year angle for the satellite's epoch year.
  ModelPropagator(orbit::OrbitModel& model, const orbit::Satellite& sat);

  Sample At(double t) override;
  Reach ReachNow(const PlaneBounds& bounds) const override;
  OrbitFacts Facts(double start, double last) override;
  double StairAt(double t) override;

 private:
  orbit::OrbitModel& model_;
  orbit::Satellite sat_;  // UpdateSecular writes its model columns
  orbit::SecularState secular_;  // the evaluation of the last At, for ReachNow
  orbit::Evaluation look_;
  // The local vertical of the model's horizon (the geodetic one), in Earth-fixed axes,
  // and the station's height along it.
  double ux_ = 0, uy_ = 0, uz_ = 1, horizonHeight_ = 0;
};

}  // namespace pass_search
