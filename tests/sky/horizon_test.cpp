// A station's own horizon: the elevation between the given points.
#include <gtest/gtest.h>

#include <cmath>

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

namespace sky {
namespace {

// The angle between two directions, degrees.
double Apart(double az1, double el1, double az2, double el2) {
  constexpr double d = 3.14159265358979323846 / 180.0;
  const double c = std::sin(el1 * d) * std::sin(el2 * d) + std::cos(el1 * d) * std::cos(el2 * d) * std::cos((az1 - az2) * d);
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) / d;
}

TEST(Horizon, ClearanceNeverPassesTheOtherSide) {
  // For directions all over the sky: no direction on the other side of the horizon
  // (found on a grid of the sky) lies nearer than the clearance, and well away from the
  // horizon the clearance is not 0.
  const Horizon horizons[] = {
      Horizon({{60, 0}, {60, 20}, {120, 20}, {120, 0}}),
      Horizon({{0, 5}, {90, 8}, {180, 15}, {270, 8}}),
      Horizon({{300, 0}, {330, 60}, {20, 60}, {30, 0}}),
      Horizon({{100, 7}}),
  };
  for (const Horizon& h : horizons) {
    for (double az = 0; az < 360; az += 37.0) {
      for (double el = 0.5; el < 90; el += 11.25) {
        const bool clear = h.Clears(az, el);
        const double clearance = h.Clearance(az, el);
        double nearest = 180;
        for (double a = 0; a < 360; a += 1.0)
          for (double e = -0.5; e <= 90; e += 0.5)
            if (h.Clears(a, e) != clear) nearest = std::fmin(nearest, Apart(az, el, a, e));
        EXPECT_LE(clearance, nearest + 0.6) << az << " " << el;  // the grid's own step
        if (clear && el > h.Highest() + 1) {
          EXPECT_GE(clearance, el - h.Highest() - 1e-9) << az << " " << el;
        }
      }
    }
  }
  // Straight above a wall of 20 degrees at 30: 10 degrees; in front of it, below its top,
  // 5; far from it, the way down to the 0-degree horizon; beside it, round its side.
  const Horizon wall({{60, 0}, {60, 20}, {120, 20}, {120, 0}});
  EXPECT_NEAR(wall.Clearance(90, 30), 10.0, 1e-9);
  EXPECT_NEAR(wall.Clearance(90, 15), 5.0, 1e-9);
  EXPECT_NEAR(wall.Clearance(200, 10), 10.0, 1e-9);
  EXPECT_GT(wall.Clearance(125, 10), 4.0);
  EXPECT_LT(wall.Clearance(125, 10), 5.0);
}

}  // namespace
}  // namespace sky
