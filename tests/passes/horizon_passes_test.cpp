// The pass list over the station's own horizon, against a scan of the same model at
// half-second steps: AOS and LOS where the satellite crosses that horizon, a pass split
// where the horizon rises in its middle, and the 0-degree pass kept beside each part.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "format/calendar.h"
#include "orbit/orbit_model.h"
#include "pass_search/pass_search.h"
#include "pass_search/sgp4_propagator.h"
#include "passes/horizon_passes.h"
#include "passes/pass_list.h"
#include "passes/sgp4_inputs.h"
#include "sky/horizon.h"
#include "tests/passes/sample_satellites.h"
#include "tests/passes/sgp4_scan.h"

namespace passes {
namespace {

constexpr double kHalfSecond = 0.5 / 86400.0;
// Degrees: the most the model's rounding moves a satellite up or down between two
// nearby instants (as much as 0.07 degree for RS-15 at 2000 km).
constexpr double kJitter = 0.1;
const Station kGreenwich{51.5f, 0.0f, 45.0, "G0ABC"};
const UnixTime kFrom = format::UnixSeconds(2026, 12, 1, 0, 0, 0);

// The satellite seen from the station at a Unix instant, by the model as the list
// evaluates it.
struct Seen {
  double elevation = 0, azimuth = 0;
};
// At a DayNumber on the satellite's count.
Seen SeenOnDay(const orbit::Satellite& satellite, double t) {
  orbit::OrbitModel model;
  model.station = orbit::SetupStationPredictor(kGreenwich.lat, kGreenwich.westLong, kGreenwich.height);
  model.BuildYearTable();
  model.LookupYearAngle(satellite.EpochYear);
  orbit::Satellite sat = satellite;
  const pass_search::LookAngles look = pass_search::Evaluate(model, sat, t);
  return {look.elevation, look.azimuth};
}
// At a Unix instant.
Seen SeenAt(const orbit::Satellite& satellite, double unix) {
  return SeenOnDay(satellite, DayNumberOf(kFrom, satellite.EpochYear) + (unix - static_cast<double>(kFrom)) / 86400.0);
}

std::vector<ListedPass> PassesOf(const std::string& name, const PassList& list) {
  std::vector<ListedPass> passes;
  for (const ListedPass& p : list.passes)
    if (p.satellite == name) passes.push_back(p);
  return passes;
}

// The first pass over the 0-degree horizon whose AOS lies in [from, to).
const ListedPass* ZeroDegreePass(const std::vector<ListedPass>& passes, UnixTime from, UnixTime to) {
  for (const ListedPass& p : passes)
    if (p.aos >= from && p.aos < to) return &p;
  return nullptr;
}

TEST(HorizonPasses, WallInTheEastMovesTheRiseToWhereTheSatelliteClearsIt) {
  // FO29 rises at 04:26:44 in the south-east (azimuth 140) and climbs to 42 degrees in
  // the east-north-east; a wall of 20 degrees from azimuth 60 to 150 hides it until it
  // stands 20 degrees high. It sets in the north, outside the wall.
  const orbit::Satellite fo29 = test_support::SampleSatellite("FO29");
  const sky::Horizon wall({{60, 0}, {60, 20}, {150, 20}, {150, 0}});
  const std::vector<ListedPass> open = PassesOf("FO29", ListPasses(kGreenwich, {fo29}, kFrom, 1, 0));
  const std::vector<ListedPass> walled = PassesOf("FO29", ListPasses(kGreenwich, {fo29}, kFrom, 1, 0, wall));
  const UnixTime from = kFrom + 4 * 3600 + 20 * 60, to = kFrom + 4 * 3600 + 30 * 60;
  const ListedPass* zero = ZeroDegreePass(open, from, to);
  ASSERT_NE(zero, nullptr);
  ASSERT_GT(zero->pass.aosAzimuth, 60);
  ASSERT_LT(zero->pass.aosAzimuth, 150);

  // Where the scan first finds the satellite 20 degrees up.
  double rise = -1;
  for (double t = static_cast<double>(zero->aos); t < static_cast<double>(zero->los); t += 0.1) {
    const Seen seen = SeenAt(fo29, t);
    if (seen.elevation >= 20) {
      EXPECT_GT(seen.azimuth, 60) << "the rise over the wall lies in front of the wall";
      EXPECT_LT(seen.azimuth, 150);
      rise = t;
      break;
    }
  }
  ASSERT_GT(rise, 0);
  const ListedPass* part = nullptr;
  for (const ListedPass& p : walled)
    if (p.aos0 == zero->aos) part = &p;
  ASSERT_NE(part, nullptr);
  EXPECT_NEAR(static_cast<double>(part->aos), rise, 1.0);
  EXPECT_GT(part->aos - zero->aos, 200) << "the wall hides the first minutes of the pass";
  EXPECT_NEAR(part->pass.maxElevation, zero->pass.maxElevation, 1e-6) << "the top of the pass clears the wall";
  EXPECT_EQ(part->los, zero->los) << "the set lies outside the wall";
  EXPECT_EQ(part->aos0, zero->aos);
  EXPECT_EQ(part->los0, zero->los);
  EXPECT_NEAR(part->pass.aosAzimuth, SeenAt(fo29, rise).azimuth, 0.5);
}

struct Case {
  const char* name;
  const char* satellite;
  std::vector<sky::HorizonPoint> horizon;
  bool splits = false;  // some pass is split in two
  bool hides = false;   // some pass is hidden throughout
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AgainstScan : public ::testing::TestWithParam<Case> {};

// Every half-second instant of a 0-degree pass at which the satellite clears the
// horizon lies inside a listed part of that pass, and every instant inside a part
// (but its edges, known to 0.1 s) clears it, both but for the steps by which the
// model's single-precision orbit count moves the satellite (kJitter).
TEST_P(AgainstScan, PartsHoldTheInstantsOverTheHorizon) {
  const Case& c = GetParam();
  const orbit::Satellite sat = test_support::SampleSatellite(c.satellite);
  const sky::Horizon horizon(c.horizon);
  const std::vector<ListedPass> open = PassesOf(c.satellite, ListPasses(kGreenwich, {sat}, kFrom, 1, 0));
  const std::vector<ListedPass> parts = PassesOf(c.satellite, ListPasses(kGreenwich, {sat}, kFrom, 1, 0, horizon));
  ASSERT_FALSE(open.empty());
  int split = 0, hidden = 0;
  for (const ListedPass& zero : open) {
    std::vector<const ListedPass*> mine;
    for (const ListedPass& p : parts)
      if (p.aos0 == zero.aos && p.los0 == zero.los) mine.push_back(&p);
    if (mine.empty()) ++hidden;
    if (mine.size() > 1) ++split;
    for (std::size_t i = 1; i < mine.size(); ++i) EXPECT_LT(mine[i - 1]->pass.los, mine[i]->pass.aos);
    for (const ListedPass* p : mine) {
      EXPECT_GE(p->pass.aos, zero.pass.aos);
      EXPECT_LE(p->pass.los, zero.pass.los);
    }
    const double start = DayNumberOf(kFrom, sat.EpochYear);
    for (double t = zero.pass.aos; t <= zero.pass.los; t += kHalfSecond) {
      const double unix = static_cast<double>(kFrom) + (t - start) * 86400.0;
      const Seen seen = SeenOnDay(sat, t);
      const bool clears = horizon.Clears(seen.azimuth, seen.elevation - kJitter);
      const bool nearly = horizon.Clears(seen.azimuth, seen.elevation + kJitter);
      const ListedPass* holding = nullptr;
      for (const ListedPass* p : mine)
        if (p->pass.aos - pass_search::kResolution <= t && t <= p->pass.los + pass_search::kResolution) holding = p;
      if (clears) {
        EXPECT_NE(holding, nullptr) << "up over the horizon outside any part at " << unix;
      }
      const bool inside = holding != nullptr && holding->pass.aos + pass_search::kResolution < t &&
                          t < holding->pass.los - pass_search::kResolution;
      if (inside) {
        EXPECT_TRUE(nearly) << "inside a part yet behind the horizon at " << unix;
      }
      if (holding != nullptr) {
        EXPECT_LE(seen.elevation, holding->pass.maxElevation + kJitter) << "higher than the part's top at " << unix;
      }
    }
  }
  if (c.splits) {
    EXPECT_GT(split, 0) << "no pass was split";
  }
  if (c.hides) {
    EXPECT_GT(hidden, 0) << "no pass was hidden";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Horizons, AgainstScan,
    ::testing::Values(
        Case{"WallOf20DegreesInTheEast", "FO29", {{60, 0}, {60, 20}, {150, 20}, {150, 0}}, false, false},
        // Low passes of the ISS stay below the trees.
        Case{"TreesAllRoundHigherInTheSouth", "ISS", {{0, 5}, {90, 8}, {180, 15}, {270, 8}}, false, true},
        // A mast of 70 degrees in the north-east that passes of SO-50 run behind.
        Case{"MastInTheNorthEast", "SO50", {{0, 0}, {40, 0}, {40, 70}, {50, 70}, {50, 0}}, true, false},
        // A tower across north, sloping on both sides.
        Case{"TowerAcrossNorth", "RS15", {{300, 0}, {330, 60}, {20, 60}, {30, 0}}, true, false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(HorizonPasses, TheFlatHorizonChangesNothing) {
  const std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
  const PassList open = ListPasses(kGreenwich, sats, kFrom, 1, 0);
  const PassList flat = ListPasses(kGreenwich, sats, kFrom, 1, 0, sky::Horizon({{0, 0}, {180, 0}}));
  EXPECT_FALSE(flat.ownHorizon);
  ASSERT_EQ(open.passes.size(), flat.passes.size());
  for (std::size_t i = 0; i < open.passes.size(); ++i) {
    EXPECT_EQ(open.passes[i].aos, flat.passes[i].aos);
    EXPECT_EQ(open.passes[i].los, flat.passes[i].los);
    EXPECT_EQ(open.passes[i].tca, flat.passes[i].tca);
    EXPECT_EQ(open.passes[i].pass.maxElevation, flat.passes[i].pass.maxElevation);
  }
}

TEST(HorizonPasses, AGeostationarySatelliteBehindAWallNeverRises) {
  // QO-100 (ESHAIL2) stands at about azimuth 148, elevation 26 from Greenwich.
  const orbit::Satellite qo100 = test_support::SampleSatellite("ESHAIL2");
  struct Horizons {
    const char* what;
    std::vector<sky::HorizonPoint> points;
    bool alwaysUp;
  } cases[] = {{"a house of 30 degrees in the south-east", {{120, 0}, {120, 30}, {170, 30}, {170, 0}}, false},
               {"a house of 20 degrees in the south-east", {{120, 0}, {120, 20}, {170, 20}, {170, 0}}, true}};
  for (const Horizons& c : cases) {
    const PassList list = ListPasses(kGreenwich, {qo100}, kFrom, 1, 0, sky::Horizon(c.points));
    ASSERT_EQ(list.steady.size(), 1u) << c.what;
    EXPECT_EQ(list.steady[0].alwaysUp, c.alwaysUp) << c.what;
    EXPECT_TRUE(list.passes.empty()) << c.what;
  }
}

TEST(HorizonPasses, PublishedSetsCrossItInTheStepsItsClearanceAllows) {
  // SGP4's passes of SO-50 and the ISS behind a wall in the east and a mast in the
  // north-east, against a scan of SGP4 every second: the layer looks where the
  // satellite might cross the horizon, and far less often than every second elsewhere.
  const sky::Horizon horizon({{0, 0}, {40, 0}, {40, 70}, {50, 70}, {50, 0}, {60, 0}, {60, 20}, {150, 20}, {150, 0}});
  const pass_search::GeodeticStation station{51.5, 0.0, 45.0};
  constexpr double kDecember1 = 2461375.5, kSecond = 1.0 / 86400.0;
  long looks = 0, seconds = 0;
  int parts = 0;
  for (const char* catalog : {"27607", "25544"}) {
    const elements::PublishedSet set = test_support::AmateurSet(catalog);
    pass_search::Sgp4Propagator propagator(Sgp4Of(set), station, kDecember1);
    test_support::Sgp4Sky sky(station.latitude, station.eastLongitude, station.height, elements::Sgp4ElementsOf(set));
    const LookAt look = [&](double t) {
      ++looks;
      return PublishedLook(propagator, t);
    };
    for (const pass_search::Pass& zero : pass_search::FindPasses(propagator, 0.0, 2.0).passes) {
      const std::vector<pass_search::Pass> mine = OverHorizon(zero, horizon, look);
      parts += static_cast<int>(mine.size());
      for (double t = std::ceil(zero.aos / kSecond) * kSecond; t <= zero.los; t += kSecond) {
        ++seconds;
        const test_support::Sgp4Sky::Seen seen = sky.At(kDecember1 + t);
        const pass_search::Pass* holding = nullptr;
        for (const pass_search::Pass& p : mine)
          if (p.aos - pass_search::kResolution <= t && t <= p.los + pass_search::kResolution) holding = &p;
        const std::string at = catalog + std::string(" at day ") + std::to_string(t);
        if (horizon.Clears(seen.azimuth, seen.elevation - 0.001)) {
          EXPECT_NE(holding, nullptr) << "up outside any part, " << at;
        }
        if (!horizon.Clears(seen.azimuth, seen.elevation + 0.001) && holding != nullptr) {
          EXPECT_FALSE(holding->aos + pass_search::kResolution < t && t < holding->los - pass_search::kResolution)
              << "behind the horizon inside a part, " << at;
        }
      }
    }
  }
  EXPECT_GT(parts, 10);
  EXPECT_LT(looks, seconds / 3) << "the layer looked at the sky every second or so";
}

}  // namespace
}  // namespace passes
