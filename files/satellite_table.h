// The readers' satellites as rows of the orbit model's SatelliteTable.
#pragma once

#include "files/element_file.h"
#include "orbit/satellite.h"

namespace files {

// The name comes from the list entry, the elements from its record. Each field is copied by hand,
// so one added to both types reaches the orbit model only when a line is added here.
inline orbit::Satellite ToSatellite(const ListedSatellite& listed) {
  const ElementRecord& r = listed.record;
  orbit::Satellite s;
  s.SatName = listed.name;
  s.EpochYear = r.EpochYear;
  s.EpochDay = r.EpochDay;
  s.Inclination = r.Inclination;
  s.RAAN = r.RAAN;
  s.Eccentricity = r.Eccentricity;
  s.ArgPerigee = r.ArgPerigee;
  s.MeanAnomaly = r.MeanAnomaly;
  s.MeanMotion = r.MeanMotion;
  s.DecayRate = r.DecayRate;
  s.EpochOrbit = r.EpochOrbit;
  s.BeaconFreq = r.BeaconFreq;
  return s;
}

}  // namespace files
