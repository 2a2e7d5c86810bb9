// A published set and a station as SGP4's pass search takes them.
#pragma once

#include <cmath>

#include "elements/element_sets.h"
#include "elements/published_set.h"
#include "pass_search/sgp4_propagator.h"
#include "passes/pass_list.h"

namespace passes {

inline pass_search::Sgp4Satellite Sgp4Of(const elements::PublishedSet& set) {
  return {elements::Sgp4ElementsOf(set), set.revolution, set.meanMotion, set.meanMotionDot,
          set.precise.meanAnomaly + set.precise.argPerigee};
}

inline pass_search::GeodeticStation GeodeticOf(const Station& station) {
  double east = -std::fmod(static_cast<double>(station.westLong), 360.0);
  if (east <= -180.0) east += 360.0;
  if (east > 180.0) east -= 360.0;
  return {static_cast<double>(station.lat), east, station.height};
}

}  // namespace passes
