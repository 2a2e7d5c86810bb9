// A published set and a station as SGP4's pass search takes them.
#pragma once

#include <cmath>

#include "elements/element_sets.h"
#include "elements/published_set.h"
#include "pass_search/sgp4_propagator.h"
#include "passes/pass_list.h"
#include "passes/sky_track.h"

namespace passes {

inline pass_search::Sgp4Satellite Sgp4Of(const elements::PublishedSet& set) {
  return {elements::Sgp4ElementsOf(set), set.revolution, set.meanMotion, set.meanMotionDot};
}

inline pass_search::GeodeticStation GeodeticOf(const Station& station) {
  double east = -std::fmod(static_cast<double>(station.westLong), 360.0);
  if (east <= -180.0) east += 360.0;
  if (east > 180.0) east -= 360.0;
  return {static_cast<double>(station.lat), east, station.height};
}

// The satellite at `t` as the pass list looks at it beyond the search: SGP4's position
// and velocity, smooth in time, and its range, which lets the station's own horizon be
// crossed in the steps its clearance allows, as for the orbit model.
inline Look PublishedLook(pass_search::Sgp4Propagator& propagator, double t) {
  const pass_search::Sgp4Look at = propagator.Look(t);
  Look look{at.elevation, at.azimuth, at.orbitNumber, {at.inertial[0], at.inertial[1], at.inertial[2]}, at.range};
  look.smooth = at.ok;
  look.velocity = {at.velocity[0], at.velocity[1], at.velocity[2]};
  return look;
}

}  // namespace passes
