// Element sets the benchmarks evaluate.
#pragma once

#include "orbit/satellite.h"

namespace bench {

// ISS (ZARYA), elements of 25 November 2026.
inline orbit::Satellite Iss() {
  orbit::Satellite s;
  s.SatName = "ISS";
  s.EpochYear = 26;
  s.EpochDay = 329.13827942;
  s.Inclination = 51.6318f;
  s.RAAN = 223.5847f;
  s.Eccentricity = 0.0007441f;
  s.ArgPerigee = 62.8824f;
  s.MeanAnomaly = 297.2922f;
  s.MeanMotion = 15.49581740;
  s.DecayRate = 0.00005490;
  s.EpochOrbit = 59670;
  return s;
}

}  // namespace bench
