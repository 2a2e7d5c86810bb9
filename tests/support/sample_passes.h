// Three real passes over a station at Bordeaux (44.84 N, 0.58 W, 20 m), by the suite's
// orbit model from element sets of celestrak-amateur-2026-11-25.txt (shared sample data):
//   ISS (ZARYA), 25 November 2026 19:13 UTC: rises in the west-north-west, 63 degrees
//     high in the south-south-west, sets in the south-east;
//   SAUDISAT 1C (SO-50), 26 November 2026 01:25 UTC: rises in the north-west, 7 degrees
//     high in the north, sets in the north-east;
//   ISS (ZARYA), 26 November 2026 13:33 UTC: rises in the west-south-west, 81 degrees
//     high in the north-north-west, sets in the east-north-east.
// Each clock lies four minutes before the rise.
#pragma once

#include <string>
#include <vector>

#include "files/element_file.h"
#include "files/station_file.h"

namespace test_support {

inline files::StationParameters BordeauxStation() {
  files::StationParameters p;
  p.StationLat = 44.84f;
  p.StationLong = 0.58f;  // west
  p.StationHeight = 20;
  p.StationHeightSingle = 20;
  p.StationCall = "F4ROT";
  p.MapSplitLong = 180;
  p.MapXBaseLow = 320;
  p.MapXBaseHigh = 948;
  p.MapColor = 2;
  return p;
}

// 1 25544U 98067A   26329.13827942  .00005490  00000+0  10559-3 0  9998
// 2 25544  51.6318 223.5847 0007441  62.8824 297.2922 15.49581740596707
inline files::ElementRecord SampleIss(std::string name = "ISS") {
  files::ElementRecord r;
  r.SatName = std::move(name);
  r.EpochYear = 26;
  r.EpochDay = 329.13827942;
  r.Inclination = 51.6318f;
  r.RAAN = 223.5847f;
  r.Eccentricity = 0.0007441f;
  r.ArgPerigee = 62.8824f;
  r.MeanAnomaly = 297.2922f;
  r.MeanMotion = 15.49581740;
  r.DecayRate = 0.00005490;
  r.EpochOrbit = 669;  // revolution 59670 counted from the ascending node
  r.BeaconFreq = 145.8f;
  return r;
}

// 1 27607U 02058C   26327.54945912  .00000690  00000+0  99053-4 0  9990
// 2 27607  64.5530 355.8140 0067206 232.9947 126.4998 14.83362803288094
inline files::ElementRecord SampleSo50(std::string name = "SO50") {
  files::ElementRecord r;
  r.SatName = std::move(name);
  r.EpochYear = 26;
  r.EpochDay = 327.54945912;
  r.Inclination = 64.5530f;
  r.RAAN = 355.8140f;
  r.Eccentricity = 0.0067206f;
  r.ArgPerigee = 232.9947f;
  r.MeanAnomaly = 126.4998f;
  r.MeanMotion = 14.83362803;
  r.DecayRate = 0.00000690;
  r.EpochOrbit = 809;  // revolution 28809
  r.BeaconFreq = 436.795f;
  return r;
}

struct SamplePass {
  const char* what;
  files::ElementRecord record;
  const char* clock;  // "MM-DD-YYYY HH:MM:SS", four minutes before the rise
  float highest;      // degrees, the pass's highest elevation (about)
};

inline std::vector<SamplePass> SamplePasses() {
  return {
      {"through the south", SampleIss(), "11-25-2026 19:09:02", 62.9f},
      {"north-west to north-east, low", SampleSo50(), "11-26-2026 01:20:50", 6.6f},
      {"high, across the north", SampleIss(), "11-26-2026 13:29:24", 81.1f},
  };
}

}  // namespace test_support
