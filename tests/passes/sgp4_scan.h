// An independent look at SGP4's passes for the tests: SGP4's position every second,
// seen from a station on the WGS 84 ellipsoid by a computation of the test's own, and
// the runs of seconds at or above the horizon.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/element_sets.h"
#include "sgp4/sgp4.h"
#include "tests/support/run_program.h"

namespace test_support {

// The amateur sets of 25 November 2026 (tests/orbit/data/), by catalogue number.
inline elements::PublishedSet AmateurSet(const std::string& catalog) {
  const std::string path = std::string(SUITE_SOURCE_DIR) + "/tests/orbit/data/celestrak-amateur-2026-11-25.txt";
  for (const elements::PublishedSet& set : elements::ReadElementText(ReadFile(path), path).sets)
    if (set.catalog == catalog) return set;
  ADD_FAILURE() << "no set " << catalog;
  return {};
}

class Sgp4Sky {
 public:
  // latitude and east longitude in degrees, height in metres
  Sgp4Sky(double latitude, double eastLongitude, double height, const sgp4::Elements& elements)
      : sgp4_(elements), epoch_(elements.epochJd) {
    constexpr double kA = 6378.137, kF = 1.0 / 298.257223563, kRad = 3.14159265358979323846 / 180.0;
    const double lat = latitude * kRad, lon = eastLongitude * kRad, e2 = kF * (2 - kF), h = height / 1000;
    const double n = kA / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    here_ = {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
             (n * (1 - e2) + h) * std::sin(lat)};
    zenith_ = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
  }

  // Degrees at a Julian date.
  double Elevation(double julianDate) { return At(julianDate).elevation; }

  // Where it stands at a Julian date: degrees, and km from the station.
  struct Seen {
    double elevation = 0, azimuth = 0, range = 0;
  };
  Seen At(double julianDate) {
    constexpr double kDeg = 180.0 / 3.14159265358979323846;
    const sgp4::State state = sgp4_.At((julianDate - epoch_) * 1440.0);
    EXPECT_EQ(state.error, sgp4::Error::kNone);
    const sgp4::Vector p = sgp4::TemeToEarthFixed(state.position, julianDate);
    // North: the horizontal direction in the plane of the zenith and the polar axis.
    const double polarUp = zenith_[2];
    sgp4::Vector north{-zenith_[0] * polarUp, -zenith_[1] * polarUp, 1.0 - polarUp * polarUp};
    const double northLength = std::sqrt(north[0] * north[0] + north[1] * north[1] + north[2] * north[2]);
    double up = 0, towardNorth = 0, length2 = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const double d = p[i] - here_[i];
      up += d * zenith_[i];
      towardNorth += d * north[i] / northLength;
      length2 += d * d;
    }
    // East = north x zenith.
    const sgp4::Vector east{north[1] * zenith_[2] - north[2] * zenith_[1], north[2] * zenith_[0] - north[0] * zenith_[2],
                            north[0] * zenith_[1] - north[1] * zenith_[0]};
    double towardEast = 0;
    for (std::size_t i = 0; i < 3; ++i) towardEast += (p[i] - here_[i]) * east[i] / northLength;
    Seen seen;
    seen.range = std::sqrt(length2);
    seen.elevation = std::asin(up / seen.range) * kDeg;
    seen.azimuth = std::atan2(towardEast, towardNorth) * kDeg;
    if (seen.azimuth < 0) seen.azimuth += 360.0;
    return seen;
  }

 private:
  sgp4::Propagator sgp4_;
  double epoch_;
  sgp4::Vector here_{}, zenith_{};
};

// A run of whole seconds at or above the horizon, counted from the scan's start.
struct UpSeconds {
  long first = 0, last = 0;
  double highest = -90;  // degrees
  bool open = false;     // still up at the scan's end
};

inline std::vector<UpSeconds> ScanSeconds(Sgp4Sky& sky, double julianDateAtStart, long seconds) {
  std::vector<UpSeconds> runs;
  bool up = false;
  for (long k = 0; k <= seconds; ++k) {
    const double el = sky.Elevation(julianDateAtStart + static_cast<double>(k) / 86400.0);
    if (el >= 0) {
      if (!up) runs.push_back({k, k, el, false});
      runs.back().last = k;
      runs.back().highest = std::max(runs.back().highest, el);
    }
    up = el >= 0;
  }
  if (up) runs.back().open = true;
  return runs;
}

}  // namespace test_support
