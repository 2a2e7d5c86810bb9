// The pass search against a brute-force scan of the same model at one-second steps.
#include "pass_search/pass_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orbit/orbit_model.h"
#include "tests/passes/sample_satellites.h"

namespace {

using pass_search::FindPasses;
using pass_search::Pass;
using pass_search::SearchResult;
using pass_search::Visibility;

constexpr double kSecond = 1.0 / 86400.0;

struct Station {
  float lat, westLong;
  double height;
};
constexpr Station kGreenwich{51.5f, 0.0f, 45.0};

orbit::OrbitModel ModelAt(const Station& s) {
  orbit::OrbitModel model;
  model.station = orbit::SetupStationPredictor(s.lat, s.westLong, s.height);
  model.BuildYearTable();
  return model;
}

// A stretch of one-second samples at or above the horizon.
struct UpRun {
  double first = 0, last = 0;  // first and last sample up
  float maxElevation = -90;
  bool startsAtStart = false;
};

struct Scan {
  std::vector<UpRun> runs;
  std::vector<double> upTimes;
};

Scan BruteForce(const Station& station, orbit::Satellite sat, double start, double end) {
  orbit::OrbitModel model = ModelAt(station);
  model.LookupYearAngle(sat.EpochYear);
  Scan scan;
  bool up = false;
  const long steps = std::lround((end - start) / kSecond);
  for (long k = 0; k <= steps; ++k) {
    const double t = start + static_cast<double>(k) * kSecond;
    const pass_search::LookAngles look = pass_search::Evaluate(model, sat, t);
    const bool nowUp = !(look.elevation < 0.0f);
    if (nowUp) {
      scan.upTimes.push_back(t);
      if (!up) scan.runs.push_back(UpRun{t, t, look.elevation, k == 0});
      UpRun& run = scan.runs.back();
      run.last = t;
      run.maxElevation = std::max(run.maxElevation, look.elevation);
    }
    up = nowUp;
  }
  return scan;
}

float ElevationAt(const Station& station, orbit::Satellite sat, double t) {
  orbit::OrbitModel model = ModelAt(station);
  model.LookupYearAngle(sat.EpochYear);
  return pass_search::Evaluate(model, sat, t).elevation;
}

// The pass whose outermost instants up, known to the search's resolution, hold `t`.
const Pass* PassHolding(const SearchResult& found, double t) {
  for (const Pass& p : found.passes)
    if (p.firstUp - pass_search::kResolution <= t && t <= p.lastUp + pass_search::kResolution) return &p;
  return nullptr;
}

// How far AOS and LOS, on the course through the staircase, may lie from the outermost
// instants up: the staircase's flicker about the horizon at a slow edge.
constexpr double kCourseSlack = 10 * kSecond;

struct Case {
  const char* name;
  const char* satellite;
  Station station;
  double start;  // DayNumber on the 2026 count
  double days;
  void (*change)(orbit::Satellite&) = nullptr;  // made of the sample satellite's elements
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AgainstBruteForce : public ::testing::TestWithParam<Case> {};

TEST_P(AgainstBruteForce, EveryInstantUpLiesInAPassAndTheEdgesAgree) {
  const Case& c = GetParam();
  orbit::Satellite sat = test_support::SampleSatellite(c.satellite);
  ASSERT_EQ(sat.SatName, c.satellite);
  if (c.change) c.change(sat);
  orbit::OrbitModel model = ModelAt(c.station);
  const SearchResult found = FindPasses(model, sat, c.start, c.start + c.days);
  const Scan scan = BruteForce(c.station, sat, c.start, c.start + c.days);

  const bool allUp = scan.runs.size() == 1 && scan.runs[0].startsAtStart &&
                     scan.upTimes.size() == static_cast<std::size_t>(std::lround(c.days / kSecond)) + 1;
  if (allUp) {
    EXPECT_EQ(found.visibility, Visibility::AlwaysUp);
    return;
  }
  if (scan.runs.empty()) {
    EXPECT_EQ(found.visibility, Visibility::NeverRises);
    return;
  }
  ASSERT_EQ(found.visibility, Visibility::Passes);

  // Every second at which the model has the satellite up lies inside a listed pass.
  for (double t : scan.upTimes) EXPECT_NE(PassHolding(found, t), nullptr) << "day " << t;

  // Every run of 0.1 degrees or more is one pass with the same edges, to the scan's second.
  for (const UpRun& run : scan.runs) {
    if (run.maxElevation < pass_search::kSmallestPass) continue;
    const Pass* p = PassHolding(found, run.first);
    ASSERT_NE(p, nullptr);
    if (run.startsAtStart) {
      EXPECT_TRUE(p->inProgress);
      EXPECT_EQ(p->aos, c.start);
      EXPECT_EQ(p->firstUp, c.start);
    } else {
      // Within the scan's second before its first sample up, or a little earlier where
      // the model's rounding puts the satellite up for a moment the scan stepped over.
      EXPECT_GT(p->firstUp, run.first - 5 * kSecond) << (run.first - p->firstUp) * 86400 << " s early";
      EXPECT_LE(p->firstUp, run.first + pass_search::kResolution);
      EXPECT_GE(ElevationAt(c.station, sat, p->firstUp), 0.0f);
      EXPECT_LT(std::fabs(p->aos - p->firstUp), kCourseSlack) << (p->aos - p->firstUp) * 86400 << " s";
    }
    if (run.last + kSecond <= c.start + c.days) {
      EXPECT_GE(p->lastUp, run.last - pass_search::kResolution);
      EXPECT_LT(p->lastUp, run.last + 5 * kSecond);
      EXPECT_GE(ElevationAt(c.station, sat, p->lastUp), 0.0f);
      EXPECT_LT(std::fabs(p->los - p->lastUp), kCourseSlack) << (p->los - p->lastUp) * 86400 << " s";
    }
    // The model's rounding makes the elevation a staircase of a few hundredths of a
    // degree near the top, where it changes slowly.
    EXPECT_GE(p->maxElevation, run.maxElevation - 0.05f);
    EXPECT_GE(p->tca, p->aos);
    EXPECT_LE(p->tca, p->los);
  }
  // And no pass is listed where the scan saw nothing, unless shorter than its step.
  for (const Pass& p : found.passes) {
    bool seen = false;
    for (double t : scan.upTimes) seen = seen || (p.firstUp <= t && t <= p.lastUp);
    EXPECT_TRUE(seen || p.lastUp - p.firstUp < kSecond) << "pass at day " << p.aos;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SampleSatellites, AgainstBruteForce,
    ::testing::Values(Case{"LowOrbit", "ISS", kGreenwich, 335.0, 2.0},
                      Case{"LowOrbitSouth", "SO50", {-33.9f, 241.5f, 10.0}, 340.25, 1.5},
                      Case{"HighEccentricity", "AO10", kGreenwich, 335.0, 3.0},
                      Case{"HighEccentricitySouth", "AO10", {-33.9f, 241.5f, 10.0}, 350.0, 3.0},
                      Case{"GeostationaryUp", "ESHAIL2", kGreenwich, 335.0, 1.0},
                      Case{"GeostationaryNeverUp", "ESHAIL2", {40.0f, 150.0f, 0.0}, 335.0, 1.0},
                      Case{"AcrossTheYearsEnd", "RS15", kGreenwich, 365.5, 1.0},
                      // ISS up at the start, at 51.7 degrees, reaching 57.7 27 s later:
                      // a pass under way has its top inside, not at the start.
                      Case{"LowOrbitUnderWayAtTheStart", "ISS", kGreenwich, 336.6375, 0.1},
                      // AO10 seen from the equator at 160 E (200 W) rises near perigee
                      // to 59.9 degrees about 25 minutes after its AOS at day 356.4076,
                      // sinks to 13.7 and climbs again to 45.4 at day 356.7676 before it
                      // sets at 356.8633: the higher summit is the pass's.
                      Case{"HighEccentricityTwoSummits", "AO10", {0.0f, 200.0f, 0.0}, 356.3, 0.7}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// High passes of low orbits, whose top a search that compares instants sharing one
// value of the single-precision orbit count loses (it sees the satellite stand still):
// ISS from 33.9 S 18.4 E reaches 71.85 degrees at day 359.48622, AO95 from 70 S 20 E at
// 3000 m 73.33 at 352.41166, and JO97 from 33.9 S 18.4 E 53.34 at day 341.86756, amid
// ten days of passes (such a search gave 62.87, 60.63 and 51.87).
INSTANTIATE_TEST_SUITE_P(
    HighPasses, AgainstBruteForce,
    ::testing::Values(Case{"LowOrbitHighPass", "ISS", {-33.9f, 341.6f, 10.0}, 359.4, 0.2},
                      Case{"LowOrbitHighPassSouth", "AO95", {-70.0f, 20.0f, 3000.0}, 352.35, 0.1},
                      Case{"LowOrbitTenDays", "JO97", {-33.9f, 341.6f, 10.0}, 335.0, 10.0}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// A mean anomaly of 1e38 degrees: the single-precision orbit count cannot move, so the
// satellite stays where it is on its orbit (1e-4 revolutions a day take it 30 million
// km out) and rises and sets with the Earth's turn like a star. The search once took
// its count's rounding for jumps longer than the span and bisected times of 1e28 days
// without end.
void CountThatCannotMove(orbit::Satellite& sat) {
  sat.MeanAnomaly = 9.87948667e+37f;
  sat.MeanMotion = 5e-5;
}
INSTANTIATE_TEST_SUITE_P(
    CountThatCannotMove, AgainstBruteForce,
    ::testing::Values(Case{"FromTheEquator", "ISS", {0.0f, 0.0f, 45.0}, 334.5, 3.0, CountThatCannotMove},
                      Case{"Circumpolar", "ISS", kGreenwich, 334.5, 1.0, CountThatCannotMove}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Near the horizon the model's rounding makes the elevation a staircase that can cross
// 0 a few times within seconds; such a crossing belongs to the pass it meets and is
// never a pass of its own beside it (from Greenwich over the 30 days from day 335,
// AO10, RS44 and UO11 each met one).
TEST(PassSearch, PassesOfOneSatelliteNeverOverlap) {
  for (const char* name : {"AO10", "RS44", "UO11"}) {
    const orbit::Satellite sat = test_support::SampleSatellite(name);
    orbit::OrbitModel model = ModelAt(kGreenwich);
    const SearchResult found = FindPasses(model, sat, 335.0, 365.0);
    for (std::size_t i = 1; i < found.passes.size(); ++i)
      EXPECT_GT(found.passes[i].aos, found.passes[i - 1].los)
          << name << " at day " << found.passes[i].aos << ", " << (found.passes[i - 1].los - found.passes[i].aos) * 86400
          << " s before the LOS of the pass before, which rose at day " << found.passes[i - 1].aos;
  }
}

}  // namespace
