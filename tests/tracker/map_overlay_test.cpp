// What the tracker draws over its map besides the markers: the footprint, the ground
// track broken at the map's cut, and the night side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "orbit/orbit_model.h"
#include "sky/sky.h"
#include "tracker/map_overlay.h"

namespace {

using tracker::GroundPoint;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The angle between two places, degrees.
double Arc(const GroundPoint& a, const GroundPoint& b) {
  // The spherical law of cosines. Only the cosine of the longitude difference enters, so its sign
  // and a jump from 359 to 1 make no difference.
  const double c = std::sin(a.lat * kDegree) * std::sin(b.lat * kDegree) +
                   std::cos(a.lat * kDegree) * std::cos(b.lat * kDegree) * std::cos((a.westLong - b.westLong) * kDegree);
  // Rounding can push the cosine just past 1 for places that coincide, and acos would then give
  // NaN.
  return std::acos(std::clamp(c, -1.0, 1.0)) / kDegree;
}

// Checks the ring by its geometry and not against stored points: each point must lie at the same
// arc from the point below the satellite, the arc at which the line of sight grazes the Earth.
TEST(Footprint, EveryPointWhereTheSatelliteStandsOnTheHorizon) {
  struct Case {
    GroundPoint sub;
    double height;  // km above the model's Earth
  };
  // The places are chosen for the hard spots: 0.1 W puts the ring across the 0/360 seam, and at 78
  // N a height of 1450 km reaches about 35 degrees, past the pole 12 degrees away. At 89 S the
  // ring goes round the pole.
  const Case cases[] = {{{51.6, 0.1}, 420}, {{-10, 200}, 1450}, {{78, 346.7}, 1450}, {{0, 90}, 35786}, {{-89, 10}, 800}};
  for (const Case& c : cases) {
    const double radius = static_cast<double>(orbit::EarthRadius) + c.height;
    const std::vector<GroundPoint> ring = tracker::Footprint(c.sub, radius);
    ASSERT_EQ(ring.size(), 73u);
    // At the horizon the line of sight is at right angles to the Earth's radius, so the cosine of
    // the arc is Earth radius over orbit radius.
    const double reach = std::acos(static_cast<double>(orbit::EarthRadius) / radius) / kDegree;
    for (const GroundPoint& p : ring) {
      EXPECT_NEAR(Arc(c.sub, p), reach, 1e-9) << c.sub.lat << " " << c.sub.westLong;
      // The range is half open: a point on Greenwich must come out as 0, not 360.
      EXPECT_GE(p.westLong, 0);
      EXPECT_LT(p.westLong, 360);
    }
    // Only latitudes are compared, since rounding could leave one longitude at 0 and the other
    // just under 360.
    EXPECT_NEAR(ring.front().lat, ring.back().lat, 1e-9);  // closed
  }
  // The ISS at 420 km sees about 20 degrees of arc; inside the Earth, nothing.
  EXPECT_NEAR(std::acos(6378.16 / 6798.16) / kDegree, 20.3, 0.1);
  // An orbit radius below the Earth's would make the ratio exceed 1, which has no arc cosine, so
  // an empty ring is wanted.
  EXPECT_TRUE(tracker::Footprint({0, 0}, 6000).empty());
}

TEST(GroundRuns, ALineIsBrokenAtTheMapsCutAndReachesBothEdges) {
  // In the expected columns, longitudes up to the first number count from the second and those
  // beyond it from the third, 1.7444 columns to a degree. On centred0, 10 W is 320 - 17.444 =
  // 302.556 and 182 W is 948 - 317.481 = 630.519.
  const files::MapSettings centred0{180, 320, 948}, centred180{360, 634, 634};
  struct Case {
    const char* what;
    files::MapSettings map;
    std::vector<GroundPoint> points;
    std::vector<std::vector<std::pair<float, float>>> runs;  // column, row of each point
  };
  // Where a line crosses the cut, the crossing point ends one run and starts the next, once at
  // each edge. From 10 N 182 W to 20 N 178 W it lies at 15 N, whose row is 83.625; the mean of
  // rows 87 and 80 would be 83.5, outside the tolerance.
  const Case cases[] = {
      {"within the map", centred0, {{0, 10}, {10, 20}}, {{{302.556f, 93}, {285.112f, 87}}}},
      {"westward over 180 W on a map centred on 0",
       centred0,
       {{0, 178}, {0, 182}},
       {{{9.4968f, 93}, {6.008f, 93}}, {{634.008f, 93}, {630.5192f, 93}}}},
      {"eastward over 180 W: the other way round",
       centred0,
       {{10, 182}, {20, 178}},
       {{{630.5192f, 87}, {634.008f, 83.625f}}, {{6.008f, 83.625f}, {9.4968f, 80}}}},
      {"over Greenwich on a map centred on 180",
       centred180,
       {{0, 358}, {0, 2}},
       {{{9.5048f, 93}, {6.016f, 93}}, {{634, 93}, {630.5112f, 93}}}},
      {"over Greenwich on a map centred on 0: no break", centred0, {{0, 359}, {0, 1}},
       {{{321.7604f, 93}, {318.2556f, 93}}}},
  };
  for (const Case& c : cases) {
    const tracker::MapRuns runs = tracker::GroundRuns(c.map, c.points);
    // The sizes are asserted because the loops index the expected runs by the actual ones.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.what;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      ASSERT_EQ(runs[r].size(), c.runs[r].size()) << c.what << " run " << r;
      for (std::size_t i = 0; i < runs[r].size(); ++i) {
        EXPECT_NEAR(runs[r][i].x, c.runs[r][i].first, 0.01) << c.what << " run " << r << " point " << i;
        EXPECT_NEAR(runs[r][i].y, c.runs[r][i].second, 0.01) << c.what << " run " << r << " point " << i;
      }
    }
  }
}

// Compares the mask with the Sun's elevation pixel by pixel, then checks the share of night and
// two known places, which do not rest on the inverse projection used in the loop.
TEST(NightSide, ThePixelsWhereTheSunIsBelowTheHorizon) {
  const files::MapSettings map{180, 320, 948};
  // 25 November 2026 12:00 UTC, and 21 June 2026 0:00 UTC.
  for (const double unix : {1795608000.0, 1782000000.0}) {
    const double jd = sky::JulianDateOfUnix(unix);
    const sky::Vector3 sun = sky::SunDirectionEarthFixed(jd);
    const screen::NightMask night = tracker::NightSide(map, sun);
    int dark = 0, onMap = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x) {
        const std::optional<double> lat = files::LatitudeOfMapRow(y);
        const std::optional<double> west = files::WestLongitudeOfMapColumn(map, x);
        // The screen is larger than the map, and a pixel outside it must never be darkened.
        if (!lat || !west) {
          EXPECT_FALSE(night.at(x, y)) << x << "," << y;
          continue;
        }
        ++onMap;
        dark += night.at(x, y) ? 1 : 0;
        // The map counts longitude westward and the sky functions eastward, hence the minus. A Sun
        // exactly on the horizon counts as day.
        EXPECT_EQ(night.at(x, y), sky::SunElevation(sun, *lat, -*west) < 0) << x << "," << y;
      }
    // About half the map, give or take the polar day or night that the map stretches.
    EXPECT_GT(dark, onMap * 4 / 10);
    EXPECT_LT(dark, onMap * 6 / 10);
    // Under the Sun it is day, on the far side night.
    const sky::GroundPoint under = sky::SubSolarPoint(jd);
    // Turns east into west longitude within 0 to 360: 10 east gives 350, -10 gives 370 and so 10.
    const double west = std::fmod(360.0 - under.eastLongitude, 360.0);
    const int x = static_cast<int>(std::lround(files::ExactMapColumn(map, west)));
    const int y = static_cast<int>(std::lround(files::ExactMapRow(under.latitude)));
    EXPECT_FALSE(night.at(x, y));
    const double farWest = std::fmod(west + 180.0, 360.0);
    // The point opposite the Sun has the latitude negated and the longitude half a turn on.
    EXPECT_TRUE(night.at(static_cast<int>(std::lround(files::ExactMapColumn(map, farWest))),
                         static_cast<int>(std::lround(files::ExactMapRow(-under.latitude)))));
  }
}

// The rounded projection gives whole pixels, so the exact one may differ from it by up to half a
// pixel, while going there and back must return the same place almost exactly.
TEST(MapProjection, TheExactFormAndItsInverseAgreeWithTheRoundedOne) {
  const files::MapSettings map{180, 320, 948};
  files::MapProjection rounded(map);
  for (double lat = -90; lat <= 90; lat += 7.5) {
    EXPECT_NEAR(files::ExactMapRow(lat), rounded.MapRowFromLat(static_cast<float>(lat)), 0.5) << lat;
    EXPECT_NEAR(*files::LatitudeOfMapRow(files::ExactMapRow(lat)), lat, 1e-9) << lat;
  }
  // Steps of 12.5 end at 350 and pass the cut at 180 between 175 and 187.5, so both sides of it
  // are tried but not the cut itself.
  for (double west = 0; west <= 360; west += 12.5) {
    EXPECT_NEAR(files::ExactMapColumn(map, west), rounded.MapColumnFromLong(static_cast<float>(west)), 0.5) << west;
    const std::optional<double> back = files::WestLongitudeOfMapColumn(map, files::ExactMapColumn(map, west));
    ASSERT_TRUE(back.has_value()) << west;
    // 0 and 360 are the same meridian, so both sides are folded before they are compared.
    EXPECT_NEAR(std::fmod(*back, 360.0), std::fmod(west, 360.0), 1e-9) << west;
  }
  EXPECT_FALSE(files::LatitudeOfMapRow(2).has_value());
  EXPECT_FALSE(files::LatitudeOfMapRow(184).has_value());
  // The map's columns run from about 6 to 634, so 3 and 637 lie just outside it. NightSide's test
  // relies on such empty answers to tell which pixels are off the map.
  EXPECT_FALSE(files::WestLongitudeOfMapColumn(map, 3).has_value());
  EXPECT_FALSE(files::WestLongitudeOfMapColumn(map, 637).has_value());
}

}  // namespace
