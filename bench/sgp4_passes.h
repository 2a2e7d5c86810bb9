// Passes by SGP4, for comparing the orbit model's pass times with: the satellite's
// Earth-fixed position from SGP4, seen from the station as the orbit model places it
// (its position and local vertical), in double precision.
#pragma once

#include <vector>

#include "orbit/orbit_model.h"
#include "sgp4/sgp4.h"

namespace bench {

struct Sgp4Pass {
  double aos = 0, los = 0;  // minutes after the epoch, to about a millisecond
  double maxElevation = 0;  // degrees, of the samples
  double aosRadius = 0, losRadius = 0;  // km from the Earth's centre at AOS and LOS
};

// The elevation in degrees at `minutes` after the epoch; NAN where SGP4 stops.
double Sgp4Elevation(sgp4::Propagator& propagator, const orbit::StationGeometry& station, double minutes);

// The passes that rise and set within [from, to] (minutes after the epoch), found in
// steps of `stepSeconds` and refined by bisection; a pass under way at either end is
// left out.
std::vector<Sgp4Pass> Sgp4Passes(const sgp4::Elements& elements, const orbit::StationGeometry& station, double from,
                                 double to, double stepSeconds = 20.0);

}  // namespace bench
