// The readers' satellites as rows of the orbit model's SatelliteTable, and back.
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

// The record of ELEMENTS.DAT that holds the elements of `s` (its name as the record's).
inline ElementRecord ToRecord(const orbit::Satellite& s) {
  ElementRecord r;
  r.SatName = s.SatName;
  r.EpochYear = s.EpochYear;
  r.EpochDay = s.EpochDay;
  r.Inclination = s.Inclination;
  r.RAAN = s.RAAN;
  r.Eccentricity = s.Eccentricity;
  r.ArgPerigee = s.ArgPerigee;
  r.MeanAnomaly = s.MeanAnomaly;
  r.MeanMotion = s.MeanMotion;
  r.DecayRate = s.DecayRate;
  r.EpochOrbit = s.EpochOrbit;
  r.BeaconFreq = s.BeaconFreq;
  return r;
}

}  // namespace files
