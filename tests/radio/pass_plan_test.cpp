// The plan of a pass for rotators of several ranges: which way it follows the pass, the
// commands along it, the wait at the rise, the park, the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "radio/pass_plan.h"

namespace radio {
namespace {

constexpr double kSecond = 1.0 / 86400.0;
constexpr double kRise = 330.5;  // the tracks' first instant

struct Corner {
  double azimuth;  // may run beyond 0..360: the way the satellite goes
  double elevation;
};

// A track through `corners`, 60 s from one to the next, a point every second; its
// azimuths given 0..360 as the model gives them.
std::vector<TrackPoint> Track(const std::vector<Corner>& corners) {
  std::vector<TrackPoint> track;
  for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
    for (int s = 0; s < 60; ++s) {
      const double f = s / 60.0;
      double az = corners[k].azimuth + (corners[k + 1].azimuth - corners[k].azimuth) * f;
      az = std::fmod(az, 360.0);
      if (az < 0) az += 360.0;
      const double el = corners[k].elevation + (corners[k + 1].elevation - corners[k].elevation) * f;
      track.push_back({kRise + static_cast<double>(k * 60 + static_cast<std::size_t>(s)) * kSecond, az, el});
    }
  }
  const Corner& last = corners.back();
  track.push_back({kRise + static_cast<double>((corners.size() - 1) * 60) * kSecond,
                   std::fmod(std::fmod(last.azimuth, 360.0) + 360.0, 360.0), last.elevation});
  return track;
}

// Passes as the sky shows them (a sunken start or end below the horizon is the model
// meeting the horizon a hair later than the search).
const std::vector<Corner> kNorthHigh = {{241, 0}, {280, 30}, {332, 81}, {400, 30}, {420, 0}};  // W, over N, to NE
const std::vector<Corner> kSouth = {{298, 0}, {250, 40}, {213, 63}, {170, 40}, {130, 0}};       // NW, over S, to SE
const std::vector<Corner> kNorthLow = {{326, -0.01}, {350, 5}, {368, 6.6}, {390, 4}, {411, 0}};  // NW to NE, low
const std::vector<Corner> kEast = {{20, 0}, {60, 30}, {100, 0}};
// Past north just after the rise (22.5 s), or just before the set.
const std::vector<Corner> kNorthAtRise = {{357, 0}, {365, 1}, {395, 5}, {434, 0}};
const std::vector<Corner> kNorthAtSet = {{291, 0}, {326, 4.3}, {358, 1}, {362, 0}};

RotatorRules Rules(RotatorRange range, double floor = 0) {
  RotatorRules rules;
  rules.range = range;
  rules.floor = floor;
  return rules;
}

double Largest(const std::vector<double>& values) {
  double m = -1e9;
  for (double v : values) m = std::max(m, v);
  return m;
}

TEST(PassPlan, TheWayEachRotatorFollowsEachPass) {
  const RotatorRange plain{0, 360, 0, 90}, turns450{0, 450, 0, 90}, dummy{-180, 450, 0, 90},
      over{0, 360, 0, 180}, southStop{-180, 180, 0, 90};
  struct Case {
    const char* what;
    std::vector<Corner> pass;
    RotatorRange range;
    PlanKind kind;
    double riseAzimuth, setAzimuth;  // of the plan's first and last command
    double riseElevation;            // where it waits
  } cases[] = {
      {"south, 0-360", kSouth, plain, PlanKind::Follow, 298, 130, 0},
      {"south, -180-180: over the top needs 180", kSouth, southStop, PlanKind::TurnRound, -62, 130, 0},
      {"south, -180-180/0-180: over the top", kSouth, {-180, 180, 0, 180}, PlanKind::Flip, 118, -50, 180},
      {"north high, 0-360: turns round", kNorthHigh, plain, PlanKind::TurnRound, 241, 60, 0},
      {"north high, 0-450: past north", kNorthHigh, turns450, PlanKind::Follow, 241, 420, 0},
      {"north high, -180-450: the middle of the range", kNorthHigh, dummy, PlanKind::Follow, -119, 60, 0},
      {"north high, 0-360/0-180: over the top", kNorthHigh, over, PlanKind::Flip, 61, 240, 180},
      {"north high, -180-180", kNorthHigh, southStop, PlanKind::Follow, -119, 60, 0},
      {"NW to NE, 0-360: turns round", kNorthLow, plain, PlanKind::TurnRound, 326, 51, 0},
      {"NW to NE, 0-450", kNorthLow, turns450, PlanKind::Follow, 326, 411, 0},
      {"NW to NE, 0-360/0-180", kNorthLow, over, PlanKind::Flip, 146, 231, 180},
      {"east, 0-450: not past 360 when it need not", kEast, turns450, PlanKind::Follow, 20, 100, 0},
      {"east, 0-360/0-180: as it is, not over", kEast, over, PlanKind::Follow, 20, 100, 0},
      {"over the top short of 180: turns round", kNorthHigh, {0, 360, 0, 170}, PlanKind::TurnRound, 241, 60, 0},
      {"north at the rise, 0-360: waits past the stop", kNorthAtRise, plain, PlanKind::HoldAtStop, 0, 74, 0},
      {"north at the rise, 0-450", kNorthAtRise, turns450, PlanKind::Follow, 357, 434, 0},
      {"north at the set, 0-360: stays at the stop", kNorthAtSet, plain, PlanKind::HoldAtStop, 291, 360, 0},
      {"north at the set, -180-180", kNorthAtSet, southStop, PlanKind::Follow, -69, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RotatorRules rules = Rules(c.range);
    const PassPlan plan = PlanPass(Track(c.pass), rules);
    EXPECT_EQ(plan.kind, c.kind);
    ASSERT_FALSE(plan.commands.empty());
    EXPECT_NEAR(plan.commands.front().azimuth, c.riseAzimuth, 1e-6);
    EXPECT_NEAR(plan.commands.back().azimuth, c.setAzimuth, 1e-6);
    EXPECT_NEAR(plan.rise.azimuth, c.riseAzimuth, 1e-6);
    EXPECT_DOUBLE_EQ(plan.rise.elevation, c.riseElevation);
    EXPECT_DOUBLE_EQ(plan.aos, kRise);
    EXPECT_DOUBLE_EQ(plan.start, kRise - 2 * 60 * kSecond) << "two minutes before the rise";

    // Every command inside the range; a step of a second never swings round, except
    // where a plan that turns round says it does.
    std::vector<double> steps;
    for (std::size_t i = 0; i < plan.commands.size(); ++i) {
      const TrackPoint& p = plan.commands[i];
      EXPECT_GE(p.azimuth, c.range.minAzimuth);
      EXPECT_LE(p.azimuth, c.range.maxAzimuth);
      EXPECT_GE(p.elevation, c.range.minElevation);
      EXPECT_LE(p.elevation, c.range.maxElevation);
      if (i == 0) continue;
      const double step = std::fabs(p.azimuth - plan.commands[i - 1].azimuth);
      if (plan.turnTime && p.t == *plan.turnTime) {
        EXPECT_GT(step, 180.0) << "the turn round";
      } else {
        steps.push_back(step);
      }
    }
    EXPECT_LT(Largest(steps), 5.0);
    EXPECT_EQ(plan.turnTime.has_value(), c.kind == PlanKind::TurnRound);
  }
}

TEST(PassPlan, TheTurnRoundIsNamedWhereItHappens) {
  struct Case {
    const char* what;
    std::vector<Corner> pass;
    RotatorRange range;
    int second;  // of the first point past the stop, after the rise
    double stop;
  } cases[] = {
      // 332 + 68 s / 60 passes 360 at 24.7 s after the corner at 120 s.
      {"north, 0-360", kNorthHigh, {0, 360, 0, 90}, 120 + 25, 0},
      // 213 - 43 s / 60 passes 180 at 46.0 s after the corner at 120 s.
      {"south, -180-180", kSouth, {-180, 180, 0, 90}, 120 + 47, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PassPlan plan = PlanPass(Track(c.pass), Rules(c.range));
    ASSERT_TRUE(plan.turnTime);
    EXPECT_DOUBLE_EQ(*plan.turnTime, kRise + static_cast<double>(c.second) * kSecond);
    EXPECT_DOUBLE_EQ(plan.turnAzimuth, c.stop);
  }
}

// Before the start: the park position (none: nothing); from the start to the rise the
// rise; then the satellite's live direction on the planned turn; after the set the park.
TEST(PassPlan, CommandsThroughThePass) {
  RotatorRules rules = Rules({0, 450, 0, 90});
  const PassPlan plan = PlanPass(Track(kNorthHigh), rules);
  ASSERT_EQ(plan.kind, PlanKind::Follow);
  const double end = kRise + 240 * kSecond;
  struct Case {
    const char* what;
    double t;
    double az, el;  // the satellite then
    std::optional<Pointing> stays, parks;  // without and with a park position
  } cases[] = {
      {"long before", kRise - 3600 * kSecond, 100, -40, std::nullopt, Pointing{180, 90}},
      {"just before the lead", kRise - 121 * kSecond, 230, -3, std::nullopt, Pointing{180, 90}},
      {"the lead", plan.start, 230, -3, Pointing{241, 0}, Pointing{241, 0}},
      {"waiting", kRise - 1 * kSecond, 240.9, -0.1, Pointing{241, 0}, Pointing{241, 0}},
      {"risen", kRise, 241, 0, Pointing{241, 0}, Pointing{241, 0}},
      {"up", kRise + 100 * kSecond, 318, 70, Pointing{318, 70}, Pointing{318, 70}},
      {"past north", kRise + 160 * kSecond, 0.5, 75, Pointing{360.5, 75}, Pointing{360.5, 75}},
      {"about to set", end - kSecond, 59.7, 0.4, Pointing{419.7, 0.4}, Pointing{419.7, 0.4}},
      {"set", end, 60, -0.01, Pointing{420, 0}, Pointing{420, 0}},
      {"after", end + kSecond, 60.1, -0.1, std::nullopt, Pointing{180, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rules.park.reset();
    auto expect = [&](const std::optional<Pointing>& got, const std::optional<Pointing>& want) {
      ASSERT_EQ(got.has_value(), want.has_value());
      if (!want) return;
      EXPECT_NEAR(got->azimuth, want->azimuth, 1e-6);
      EXPECT_NEAR(got->elevation, want->elevation, 1e-6);
    };
    expect(CommandAt(plan, rules, c.t, c.az, c.el), c.stays);
    rules.park = Pointing{180, 90};
    expect(CommandAt(plan, rules, c.t, c.az, c.el), c.parks);
  }
  rules.park = Pointing{500, -10};
  const std::optional<Pointing> parked = CommandAt(plan, rules, end + 1, 0, -20);
  ASSERT_TRUE(parked);
  EXPECT_EQ(*parked, (Pointing{450, 0})) << "a park position beyond the range goes to its edge";
}

TEST(PassPlan, OverTheTopAndTurningRoundLive) {
  const RotatorRules over = Rules({0, 360, 0, 180});
  const PassPlan flip = PlanPass(Track(kNorthHigh), over);
  ASSERT_EQ(flip.kind, PlanKind::Flip);
  const double up = kRise + 160 * kSecond;
  EXPECT_EQ(CommandAt(flip, over, up, 0.5, 75), (Pointing{180.5, 105}));
  EXPECT_EQ(CommandAt(flip, over, up, 359.5, 75), (Pointing{179.5, 105}));
  const PassPlan asToday = PlanPass(Track(kNorthHigh), Rules({}));
  ASSERT_EQ(asToday.kind, PlanKind::TurnRound);
  EXPECT_EQ(CommandAt(asToday, Rules({}), up, 0.5, 75), (Pointing{0.5, 75}));
  EXPECT_EQ(CommandAt(asToday, Rules({}), up, 359.5, 75), (Pointing{359.5, 75}));
  EXPECT_EQ(CommandAt(asToday, Rules({}), up, NAN, NAN), (Pointing{0, 0})) << "no number: 0";
}

// A 0-360 rotator whose pass crosses north within ten degrees of the rise or the set:
// the antenna waits at the stop on the far side while the satellite is on this side.
TEST(PassPlan, HeldAtTheStopNearTheRiseOrTheSet) {
  const RotatorRules plain = Rules({0, 360, 0, 90});
  const PassPlan rise = PlanPass(Track(kNorthAtRise), plain);
  ASSERT_EQ(rise.kind, PlanKind::HoldAtStop);
  EXPECT_EQ(rise.rise, (Pointing{0, 0}));
  EXPECT_EQ(CommandAt(rise, plain, kRise - 60 * kSecond, 356, -1), (Pointing{0, 0})) << "waiting";
  EXPECT_EQ(CommandAt(rise, plain, kRise + 10 * kSecond, 358.5, 0.2), (Pointing{0, 0.2}));
  EXPECT_EQ(CommandAt(rise, plain, kRise + 30 * kSecond, 1, 0.5), (Pointing{1, 0.5}));
  EXPECT_EQ(CommandAt(rise, plain, kRise + 150 * kSecond, 50, 3), (Pointing{50, 3}));
  const PassPlan set = PlanPass(Track(kNorthAtSet), plain);
  ASSERT_EQ(set.kind, PlanKind::HoldAtStop);
  EXPECT_EQ(CommandAt(set, plain, kRise + 150 * kSecond, 345, 2.5), (Pointing{345, 2.5}));
  EXPECT_EQ(CommandAt(set, plain, kRise + 179 * kSecond, 1.5, 0.1), (Pointing{360, 0.1}));
  // Farther than ten degrees past the stop: the turn round, as it is.
  EXPECT_EQ(PlanPass(Track({{340, 0}, {365, 1}, {395, 5}, {434, 0}}), plain).kind, PlanKind::TurnRound);
}

// The floor, and the station's horizon where it is higher, for the commands along the
// pass and the wait at the rise; a flip keeps the same floor behind the top.
TEST(PassPlan, NeverBelowTheFloorOrTheHorizon) {
  RotatorRules rules = Rules({0, 450, 0, 90}, 5);
  rules.horizon = [](double az) { return az > 300 && az < 340 ? 12.0 : 1.0; };
  const std::vector<TrackPoint> track = Track(kNorthLow);
  const PassPlan plan = PlanPass(track, rules);
  EXPECT_EQ(plan.rise, (Pointing{326, 12}));
  for (std::size_t i = 0; i < track.size(); ++i) {
    const double floor = track[i].azimuth > 300 && track[i].azimuth < 340 ? 12.0 : 5.0;
    EXPECT_DOUBLE_EQ(plan.commands[i].elevation, std::max(track[i].elevation, floor)) << i;
    const std::optional<Pointing> live = CommandAt(plan, rules, track[i].t, track[i].azimuth, track[i].elevation);
    ASSERT_TRUE(live);
    EXPECT_DOUBLE_EQ(live->elevation, std::max(track[i].elevation, floor));
  }
  const RotatorRules over = Rules({0, 360, 0, 180}, 5);
  const PassPlan flip = PlanPass(track, over);
  ASSERT_EQ(flip.kind, PlanKind::Flip);
  EXPECT_EQ(flip.rise, (Pointing{146, 175}));
  EXPECT_EQ(CommandAt(flip, over, kRise + 60 * kSecond, 350, 5), (Pointing{170, 175}));
  // A rotator that does not reach 180 - floor cannot turn over.
  EXPECT_EQ(PlanPass(track, Rules({0, 360, 0, 174}, 5)).kind, PlanKind::TurnRound);
  EXPECT_EQ(PlanPass(track, Rules({0, 360, 0, 175}, 5)).kind, PlanKind::Flip);
  // A rotator whose lowest elevation is above the floor waits there.
  EXPECT_EQ(PlanPass(track, Rules({0, 450, 3, 90})).rise, (Pointing{326, 3}));
}

}  // namespace
}  // namespace radio
