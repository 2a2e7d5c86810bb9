// A station's own horizon: the elevation between the given points.
#include <gtest/gtest.h>

#include "sky/horizon.h"

namespace sky {
namespace {

TEST(Horizon, FlatWithoutPoints) {
  const Horizon flat;
  EXPECT_TRUE(flat.Flat());
  EXPECT_EQ(flat.Highest(), 0.0);
  for (double az : {0.0, 90.0, 359.9, -10.0, 720.0}) EXPECT_EQ(flat.ElevationAt(az), 0.0) << az;
  EXPECT_TRUE(flat.Clears(45, 0.0));
  EXPECT_FALSE(flat.Clears(45, -0.01));
}

TEST(Horizon, ElevationBetweenPoints) {
  // A wall of 20 degrees from 60 to 120 with sheer sides, a slope down to the south and
  // trees of 10 degrees in the north-west, rising to 5 degrees at north across 0.
  const Horizon h({{60, 0}, {60, 20}, {120, 20}, {120, 0}, {180, 0}, {225, 8}, {270, 0}, {315, 10}, {0, 5}});
  struct Case {
    double azimuth, elevation;
  } cases[] = {
      {30, 2.5},      // from 5 at north down to 0 at 60
      {59.999, 0.0},  // just before the wall: 20 / 60 * 0.001 degrees at most
      {60, 20},       // on the step: its higher side
      {90, 20},       // on the wall
      {120, 20},
      {150, 0},
      {202.5, 4},     // halfway up the slope
      {225, 8},
      {292.5, 5},     // halfway to the trees
      {337.5, 7.5},   // from the trees down to north
      {0, 5},
      {360, 5},       // the same direction as 0
      {-22.5, 7.5},   // azimuths outside 0..360 turn into it
      {697.5, 7.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(h.ElevationAt(c.azimuth), c.elevation, 1e-3) << c.azimuth;
  EXPECT_EQ(h.Highest(), 20.0);
  EXPECT_FALSE(h.Flat());
  EXPECT_TRUE(h.Clears(90, 20));
  EXPECT_FALSE(h.Clears(90, 19.9));
}

TEST(Horizon, AcrossNorthAndSinglePoints) {
  struct Case {
    const char* what;
    std::vector<HorizonPoint> points;
    double azimuth, elevation;
  } cases[] = {
      {"one point: the same all round", {{100, 7}}, 300, 7},
      {"last to first across north", {{90, 10}, {270, 30}}, 0, 20},
      {"first back to last across north", {{90, 10}, {270, 30}}, 45, 15},
      {"a point at 360 is the one at 0", {{0, 4}, {180, 0}, {360, 6}}, 0, 6},
      {"given in any order", {{270, 30}, {90, 10}}, 180, 20},
      {"a step kept in its order", {{200, 0}, {100, 9}, {100, 3}}, 101, 3.0 - 3.0 / 100.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(Horizon(c.points).ElevationAt(c.azimuth), c.elevation, 1e-9) << c.what;
}

}  // namespace
}  // namespace sky
