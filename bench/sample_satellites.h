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

// PHASE 3B (AO-10), a high elliptical orbit above the horizon for long stretches, and
// UOSAT 2 (UO-11), a low orbit with short passes (TLE epochs 26328.08 and 26329.16).
inline orbit::Satellite Ao10() {
  orbit::Satellite s;
  s.SatName = "AO-10";
  s.EpochYear = 26;
  s.EpochDay = 328.07876512;
  s.Inclination = 26.0103f;
  s.RAAN = 193.6298f;
  s.Eccentricity = 0.5964937f;
  s.ArgPerigee = 159.2832f;
  s.MeanAnomaly = 241.9464f;
  s.MeanMotion = 2.05871000;
  s.DecayRate = -0.00000030;
  s.EpochOrbit = 29878;
  s.BeaconFreq = 145.81f;
  return s;
}
inline orbit::Satellite Uo11() {
  orbit::Satellite s;
  s.SatName = "UO-11";
  s.EpochYear = 26;
  s.EpochDay = 329.15533646;
  s.Inclination = 97.8298f;
  s.RAAN = 293.1773f;
  s.Eccentricity = 0.0008111f;
  s.ArgPerigee = 22.9840f;
  s.MeanAnomaly = 337.1739f;
  s.MeanMotion = 14.91170453;
  s.DecayRate = 0.00000594;
  s.EpochOrbit = 28111;
  s.BeaconFreq = 145.826f;
  return s;
}

}  // namespace bench
