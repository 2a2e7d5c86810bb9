// A station folder for the tracker tests: QTH.DAT, MAP.DAT and ELEMENTS.DAT written
// by the suite's own writers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "files/element_file.h"
#include "files/map_image.h"
#include "files/station_file.h"
#include "tests/support/map_pixels.h"
#include "tests/support/sample_station.h"
#include "tests/support/station_folder.h"

namespace tracker_test {

// The instant every test starts at, near the element epochs below.
inline const char* const kClock = "11-25-2026 12:00:00";

// Greenwich, 51.5 N 0 W, 45 m; the map centred on 0 degrees, in colour 2.
inline files::StationParameters Greenwich() { return test_support::GreenwichStation(); }

// OSCAR 7 as published for 25 November 2026, and the same orbit with another mean
// anomaly, which puts it half a degree above the horizon of Greenwich at kClock.
inline files::ElementRecord Oscar7(std::string name = "AO7") {
  files::ElementRecord r;
  r.SatName = std::move(name);
  r.EpochYear = 26;
  r.EpochDay = 328.55633844;
  r.Inclination = 101.9864f;
  r.RAAN = 343.4523f;
  r.Eccentricity = 0.0012238f;
  r.ArgPerigee = 184.2864f;
  r.MeanAnomaly = 327.4930f;
  r.MeanMotion = 12.53700728;
  r.DecayRate = -2.0E-7;
  r.EpochOrbit = 610;
  r.BeaconFreq = 145.9775f;
  return r;
}
inline files::ElementRecord Rising(std::string name = "RISING") {
  files::ElementRecord r = Oscar7(std::move(name));
  r.EpochDay = 329.0;
  r.MeanAnomaly = 152.2f;
  return r;
}

// A map with an equator, a meridian at column 320 and a scatter of points, so that the
// markers always stand on some map pixels.
inline files::MapBuffer PatternMap() {
  files::MapBuffer map{};
  auto set = [&](int x, int y) { test_support::SetMapPixel(map, x, y); };
  for (int x = 0; x < 640; ++x) set(x, 93);
  for (int y = 0; y < 200; ++y) set(320, y);
  for (int y = 0; y < 184; ++y)
    for (int x = 0; x < 640; ++x)
      if ((x * 7 + y * 13) % 5 == 0) set(x, y);
  return map;
}

inline void WriteElements(const std::filesystem::path& folder, const std::vector<files::ElementRecord>& records) {
  test_support::WriteElementFile(folder / "ELEMENTS.DAT", records);
}

inline void WriteStation(const std::filesystem::path& folder,
                         const files::StationParameters& params = Greenwich(),
                         const files::MapBuffer& map = PatternMap()) {
  ASSERT_TRUE(files::WriteStationFile((folder / "QTH.DAT").string(), params));
  ASSERT_TRUE(files::WriteMapImage((folder / "MAP.DAT").string(), map));
}

}  // namespace tracker_test
