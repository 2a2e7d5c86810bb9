// Real passes from the orbit model, their tracks and the commands their plans give,
// second by second, for rotators of the usual ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "files/satellite_table.h"
#include "orbit/orbit_model.h"
#include "orbit/precise_look.h"
#include "radio/pass_plan.h"
#include "radio/pass_track.h"
#include "tests/support/sample_passes.h"

namespace radio {
namespace {

// Finds satellite passes with FindPassTrack, plans each with PlanPass and asks CommandAt for the
// rotator's position at successive instants. SkyOf first turns a sample pass into the satellite,
// model, station and start instant that the tests share. The tracks are checked for shape and
// limits, and the plans are then run against directions worked out afresh by EvaluatePrecise.
// Instants are counted in days throughout, so a span of 1.0 is a whole day and kSecond converts to
// and from seconds.
constexpr double kSecond = 1.0 / 86400.0;

struct Sky {
  orbit::Satellite sat;
  // Needs its year table and its own station set before a search; SkyOf does both.
  orbit::OrbitModel model;
  orbit::PreciseStation station;
  double start = 0;  // the clock's instant on the satellite's count
};

Sky SkyOf(const test_support::SamplePass& pass) {
  Sky sky;
  sky.sat = files::ToSatellite({1, pass.record.SatName, pass.record});
  const files::StationParameters s = test_support::BordeauxStation();
  sky.model.BuildYearTable();
  sky.model.station = orbit::SetupStationTracker(s.StationLat, s.StationLong, s.StationHeightSingle);
  // The same site is set up a second time, with its other height field, because the precise look
  // takes a station of its own type.
  sky.station = orbit::SetupStationPrecise(s.StationLat, s.StationLong, s.StationHeight);
  const std::string clock = pass.clock;
  // The clock text splits at fixed places: "11-26-2026 12:00:00" gives the date from characters 0
  // to 9 and the time from 11 on. The epoch year is passed so that the instant can be compared
  // with the satellite's epoch.
  sky.start = orbit::TrackerDayNumberPrecise(clock.substr(0, 10), clock.substr(11), sky.sat.EpochYear);
  return sky;
}

TEST(PassTrack, FromTheRiseToTheSet) {
  for (const test_support::SamplePass& pass : test_support::SamplePasses()) {
    SCOPED_TRACE(pass.what);
    const Sky sky = SkyOf(pass);
    const std::optional<PassTrack> track = FindPassTrack(sky.model, sky.sat, sky.station, sky.start, 1.0);
    ASSERT_TRUE(track);
    EXPECT_FALSE(track->inProgress);
    const std::vector<TrackPoint>& p = track->points;
    ASSERT_GT(p.size(), 300u);
    EXPECT_NEAR((p.front().t - sky.start) / kSecond, 240, 2) << "four minutes after the clock";
    EXPECT_NEAR(p.front().elevation, 0, 0.2);
    EXPECT_NEAR(p.back().elevation, 0, 0.2);
    double highest = -90;
    // Starts at 1 because each check compares a point with the one before it.
    for (std::size_t i = 1; i < p.size(); ++i) {
      highest = std::max(highest, p[i].elevation);
      EXPECT_GT(p[i].t, p[i - 1].t);
      EXPECT_LE(p[i].t - p[i - 1].t, kTrackStep + 1e-12);
      // The remainder takes the short way across north: from 359 to 1 the plain difference is
      // -358, which becomes a turn of 2 degrees.
      const double turn = std::fabs(std::remainder(p[i].azimuth - p[i - 1].azimuth, 360.0));
      EXPECT_LE(turn, kTrackTurn) << i;
      EXPECT_GT(p[i].elevation, -0.2);
    }
    EXPECT_NEAR(highest, pass.highest, 0.3);

    // Asked during the pass: from that instant.
    const double during = p.front().t + 100 * kSecond;
    const std::optional<PassTrack> rest = FindPassTrack(sky.model, sky.sat, sky.station, during, 1.0);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(rest->inProgress);
    EXPECT_DOUBLE_EQ(rest->points.front().t, during);
    EXPECT_NEAR(rest->points.back().t, p.back().t, 0.1 * kSecond) << "the set, to the search's 0.1 s";
  }
}

// ES'HAIL 2 (QO-100) from Bordeaux, up all the time: the track of the whole span, from
// the instant asked, followed as it is.
TEST(PassTrack, AlwaysUpGivesTheSpan) {
  // 1 43700U 18090A   26329.41103604  .00000160  00000+0  00000+0 0  9998
  // 2 43700   0.0164 279.5023 0001964   3.0940 315.5310  1.00269280 29299
  files::ElementRecord r;
  r.SatName = "QO100";
  r.EpochYear = 26;
  r.EpochDay = 329.41103604;
  r.Inclination = 0.0164f;
  r.RAAN = 279.5023f;
  // The element line writes 0001964 with its decimal point assumed in front.
  r.Eccentricity = 0.0001964f;
  r.ArgPerigee = 3.0940f;
  r.MeanAnomaly = 315.5310f;
  r.MeanMotion = 1.00269280;
  r.DecayRate = 0.0000016;
  // The clock is about 26 hours after the epoch, day 329.411 being 25 November, 09:52. The final 0
  // is the highest elevation, which this test doesn't read.
  test_support::SamplePass pass{"geostationary", r, "11-26-2026 12:00:00", 0};
  const Sky sky = SkyOf(pass);
  const std::optional<PassTrack> track = FindPassTrack(sky.model, sky.sat, sky.station, sky.start, 1.0);
  ASSERT_TRUE(track);
  EXPECT_TRUE(track->inProgress);
  EXPECT_DOUBLE_EQ(track->points.front().t, sky.start);
  // With no set to end it, the track stops where the one-day search span does.
  EXPECT_NEAR(track->points.back().t, sky.start + 1.0, 1e-9);
  for (const TrackPoint& p : track->points) {
    EXPECT_NEAR(p.azimuth, track->points.front().azimuth, 1.0);
    EXPECT_GT(p.elevation, 20);
  }
  RotatorRules rules;
  const PassPlan plan = PlanPass(track->points, rules);
  EXPECT_EQ(plan.kind, PlanKind::Follow);
  EXPECT_FALSE(plan.turnTime);
}

TEST(PassTrack, NoneWhenItDoesNotRise) {
  // The sample's clock stands about four minutes before the rise, so this window runs from about
  // 64 to 54 minutes before it.
  const Sky sky = SkyOf(test_support::SamplePasses()[0]);
  // Between two passes less than an hour apart there is no rise in 10 minutes.
  EXPECT_FALSE(FindPassTrack(sky.model, sky.sat, sky.station, sky.start - 3600 * kSecond, 600 * kSecond));
}

// Each real pass for each rotator: the way the plan follows it, and the commands of a
// second-by-second run from five minutes before the rise to a minute after the set.
TEST(PassTrack, CommandsOfRealPassesForEachRotator) {
  // Azimuth limits come first, then elevation. The dummy's 630 degrees of azimuth let it carry on
  // past north, and the last range reaches 180 in elevation, which a flip needs.
  const RotatorRange plain{0, 360, 0, 90}, dummy{-180, 450, 0, 90}, over{0, 360, 0, 180};
  struct Case {
    std::size_t pass;  // of SamplePasses()
    RotatorRange range;
    PlanKind kind;
  } cases[] = {
      {0, plain, PlanKind::Follow}, {0, dummy, PlanKind::Follow}, {0, over, PlanKind::Follow},
      {1, plain, PlanKind::TurnRound}, {1, dummy, PlanKind::Follow}, {1, over, PlanKind::Flip},
      {2, plain, PlanKind::TurnRound}, {2, dummy, PlanKind::Follow}, {2, over, PlanKind::Flip},
  };
  const std::vector<test_support::SamplePass> passes = test_support::SamplePasses();
  for (const Case& c : cases) {
    const test_support::SamplePass& pass = passes[c.pass];
    SCOPED_TRACE(std::string(pass.what) + ", " + RangeText(c.range));
    const Sky sky = SkyOf(pass);
    RotatorRules rules;
    rules.range = c.range;
    // Inside all three ranges and well above the horizon, so a parked command can't be mistaken
    // for waiting at the rise.
    rules.park = Pointing{180, 45};
    const std::optional<PassTrack> track = FindPassTrack(sky.model, sky.sat, sky.station, sky.start, 1.0);
    ASSERT_TRUE(track);
    const PassPlan plan = PlanPass(track->points, rules);
    EXPECT_EQ(plan.kind, c.kind);

    std::optional<Pointing> last;
    int turns = 0;
    // Stays 0 if no step waits at the rise, which makes the check after the loop fail.
    double lastBeforeRise = 0;
    for (double t = sky.start - 60 * kSecond; t < plan.los + 60 * kSecond; t += kSecond) {
      const orbit::PreciseLook look = orbit::EvaluatePrecise(sky.sat, sky.station, t);
      const std::optional<Pointing> sent = CommandAt(plan, rules, t, look.Azimuth, look.Elevation);
      ASSERT_TRUE(sent);
      EXPECT_GE(sent->azimuth, c.range.minAzimuth);
      EXPECT_LE(sent->azimuth, c.range.maxAzimuth);
      EXPECT_GE(sent->elevation, c.range.minElevation);
      EXPECT_LE(sent->elevation, c.range.maxElevation);
      if (t < plan.start || t > plan.los) {
        EXPECT_EQ(*sent, (Pointing{180, 45})) << "parked";
      } else if (t < plan.aos) {
        EXPECT_EQ(*sent, plan.rise) << "waiting at the rise";
        lastBeforeRise = t;
      } else {
        // The direction, turned over for a flip.
        const double el = std::max(look.Elevation, 0.0);
        EXPECT_NEAR(sent->elevation, plan.kind == PlanKind::Flip ? 180 - el : el, 1e-9);
        // A flip points the same way from the other side: azimuth 10, elevation 30 is sent as 190
        // and 150.
        const double az = plan.kind == PlanKind::Flip ? look.Azimuth + 180 : look.Azimuth;
        // Compared modulo a full circle, since a wide range may send 370 for a look at 10.
        EXPECT_NEAR(std::remainder(sent->azimuth - az, 360.0), 0, 1e-9);
        ASSERT_TRUE(last);
        // Deliberately not wrapped: going from 359 to 1 is 358 degrees of travel for the rotator,
        // and that is the jump to be counted.
        const double step = std::fabs(sent->azimuth - last->azimuth);
        if (step > 20) {
          ++turns;
          EXPECT_EQ(plan.kind, PlanKind::TurnRound) << "a jump of " << step;
          ASSERT_TRUE(plan.turnTime);
          // Steps are a second apart, so the jump shows up to one step away from the planned
          // instant; the extra hundredth absorbs rounding.
          EXPECT_NEAR(t, *plan.turnTime, 1.01 * kSecond) << "where the plan said";
        }
        EXPECT_LT(std::fabs(sent->elevation - last->elevation), 5.0);
      }
      last = sent;
    }
    // The last waiting step should fall within one second of the rise; two leaves room for
    // rounding.
    EXPECT_GT(lastBeforeRise, plan.aos - 2 * kSecond) << "waited at the rise until it";
    EXPECT_EQ(turns, c.kind == PlanKind::TurnRound ? 1 : 0);
  }
}

}  // namespace
}  // namespace radio
