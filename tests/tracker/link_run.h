// What the tracker's link tests share: a daemon's loopback address, and the model's
// double-precision look at a satellite some seconds after the tests' start instant.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "files/satellite_table.h"
#include "orbit/precise_look.h"
#include "screen/clock.h"
#include "tests/tracker/station_folder.h"

namespace tracker_test {

inline std::string Local(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// The clock texts `seconds` after the tests' start instant.
inline screen::Clock::Reading ClockAfter(int seconds) {
  std::int64_t start = 0;
  EXPECT_TRUE(screen::Clock::ParseInstant(kClock, start));
  screen::Clock clock = screen::Clock::Frozen(start);
  clock.Advance(seconds);
  return clock.Read();
}

inline orbit::PreciseLook ModelAt(const files::ElementRecord& record, int seconds) {
  const screen::Clock::Reading now = ClockAfter(seconds);
  const orbit::Satellite sat = files::ToSatellite({1, record.SatName, record});
  const files::StationParameters g = Greenwich();
  const orbit::PreciseStation station = orbit::SetupStationPrecise(g.StationLat, g.StationLong, g.StationHeight);
  return orbit::EvaluatePrecise(sat, station, orbit::TrackerDayNumberPrecise(now.date, now.time, sat.EpochYear));
}

// 1 - v/c for the range rate of `record` then: what the station hears of a frequency at
// the satellite is that times it.
inline double DopplerFactor(const files::ElementRecord& record, int seconds, double speedOfLight) {
  return 1.0 - ModelAt(record, seconds).RangeRate / speedOfLight;
}

}  // namespace tracker_test
