// Revolution numbers as NORAD counts them: the count steps up as the satellite crosses
// the equator northward (the ascending node), from the revolution number published with
// the element set, which counts the revolution at the epoch. The orbit model's own
// orbit number steps at perigee and stays as it is.
//
// ELEMENTS.DAT keeps only the last three digits of the published number, changed so that
// the model's count agrees with it over most of each orbit (element-import: rev - [u >=
// 359.5] + [w > 180], u = w + true anomaly at epoch); from a record the count is given
// back modulo 1000.
#pragma once

#include "orbit/orbit_model.h"
#include "orbit/satellite.h"

namespace passes {

class RevolutionCount {
 public:
  // For a record of ELEMENTS.DAT; `model` is used to evaluate it (its station and year
  // angle play no part).
  RevolutionCount(orbit::OrbitModel& model, const orbit::Satellite& sat);

  // The revolution number at DayNumber `t` (on the satellite's count), 0..999.
  long At(double t);

 private:
  // The model's continuous count of revolutions from the ascending node (plus a constant):
  // the perigee passages so far and the argument of latitude.
  double NodeCount(double t);

  orbit::OrbitModel& model_;
  orbit::Satellite sat_;
  long published_ = 0;   // the published number at epoch, modulo 1000
  double atEpoch_ = 0;   // NodeCount at the epoch
  double pastNode_ = 0;  // revolutions since the node at the epoch (a little below 0 just before it)
};

}  // namespace passes
