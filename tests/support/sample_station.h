// The station most program tests run at: Greenwich, 51.5 N 0 W, 45 m, call sign G0ABC,
// the map centred on 0 degrees in colour 2.
#pragma once

#include "files/station_file.h"

namespace test_support {

inline files::StationParameters GreenwichStation() {
  files::StationParameters p;
  p.StationLat = 51.5f;
  p.StationLong = 0;
  p.StationHeight = 45;
  p.StationHeightSingle = 45;
  p.StationCall = "G0ABC";
  p.MapSplitLong = 180;
  p.MapXBaseLow = 320;
  p.MapXBaseHigh = 948;
  p.MapColor = 2;
  return p;
}

}  // namespace test_support
