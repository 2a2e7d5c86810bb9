// The pass search over SGP4 against an independent scan of SGP4 at one-second steps,
// seen from the station by a computation of its own.
#include "pass_search/sgp4_propagator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/element_sets.h"
#include "pass_search/pass_search.h"
#include "sgp4/sgp4.h"
#include "tests/passes/sgp4_scan.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;
constexpr double kDecember1 = 2461375.5;  // 1 December 2026 0h UTC, Julian date

pass_search::Sgp4Satellite Sgp4Of(const elements::PublishedSet& set) {
  return {elements::Sgp4ElementsOf(set), set.revolution, set.meanMotion, set.meanMotionDot};
}

struct Case {
  const char* label;
  const char* catalog;
  pass_search::GeodeticStation station;
  double days;
  double start = 0;  // days after 1 December 2026 0h UTC
};

class Sgp4AgainstScan : public testing::TestWithParam<Case> {};

TEST_P(Sgp4AgainstScan, EveryPassOfTheScanIsListedWithItsEdgesWithinASecond) {
  const Case& c = GetParam();
  const elements::PublishedSet set = test_support::AmateurSet(c.catalog);
  pass_search::Sgp4Propagator propagator(Sgp4Of(set), c.station, kDecember1 + c.start);
  const pass_search::SearchResult found = pass_search::FindPasses(propagator, 0.0, c.days);
  EXPECT_EQ(propagator.error(), sgp4::Error::kNone);

  test_support::Sgp4Sky sky(c.station.latitude, c.station.eastLongitude, c.station.height,
                           elements::Sgp4ElementsOf(set));
  std::vector<test_support::UpSeconds> runs = test_support::ScanSeconds(sky, kDecember1 + c.start, std::lround(c.days * 86400.0));
  ASSERT_GE(runs.size(), 2u);
  if (runs.back().open) runs.pop_back();

  std::vector<pass_search::Pass> passes;  // those that set within the span
  for (const pass_search::Pass& p : found.passes)
    if (p.los <= c.days) passes.push_back(p);
  ASSERT_EQ(passes.size(), runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("pass " + std::to_string(i));
    const double first = static_cast<double>(runs[i].first) * kSecond, last = static_cast<double>(runs[i].last) * kSecond;
    if (runs[i].first == 0) {
      EXPECT_TRUE(passes[i].inProgress);
    } else {
      EXPECT_LT(std::fabs(passes[i].aos - first), kSecond);
    }
    EXPECT_LT(std::fabs(passes[i].los - last), kSecond);
    EXPECT_GE(passes[i].maxElevation, static_cast<float>(runs[i].highest) - 0.001f);
    EXPECT_LT(passes[i].maxElevation, static_cast<float>(runs[i].highest) + 0.05f);
    EXPECT_GE(passes[i].tca, passes[i].aos);
    EXPECT_LE(passes[i].tca, passes[i].los);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PublishedSets, Sgp4AgainstScan,
    testing::Values(Case{"GreenCubeMediumOrbit", "53109", {51.5, 0.0, 45.0}, 4.0},
                    Case{"Ao10HighlyEccentric", "14129", {35.68, 139.77, 40.0}, 4.0},
                    Case{"So50LowOrbit", "27607", {-33.9, 18.4, 10.0}, 3.0},
                    // AO-7 up at the start, 7:59 UTC, climbing to 76.0 degrees 66 s later
                    // (found at the start, 67.2, before the end of a pass was looked into).
                    Case{"Ao7UnderWayAtTheStart", "07530", {51.5, 0.0, 45.0}, 0.5, 0.332639}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.label); });

TEST(Sgp4Propagator, TheOrbitNumberStepsAtTheAscendingNode) {
  const elements::PublishedSet set = test_support::AmateurSet("25544");  // ISS, revolution 59670
  pass_search::Sgp4Propagator propagator(Sgp4Of(set), {51.5, 0.0, 45.0}, elements::Sgp4ElementsOf(set).epochJd);
  // Published at the node (SGP4's position crosses the equator 2 ms after the epoch):
  // the revolution that begins there is the published one.
  const double period = 1.0 / set.meanMotion;
  EXPECT_EQ(propagator.At(-0.01 * period).orbit, 59669.0f);
  EXPECT_EQ(propagator.At(0.01 * period).orbit, 59670.0f);
  EXPECT_EQ(propagator.At(0.99 * period).orbit, 59670.0f);
  EXPECT_EQ(propagator.At(1.01 * period).orbit, 59671.0f);
  EXPECT_EQ(propagator.At(10.5 * period).orbit, 59680.0f);
}

TEST(Sgp4Propagator, APassHasTheRevolutionNumberOfItsRise) {
  // The search's own samples leave the count out; each pass still gets that of its AOS.
  const elements::PublishedSet set = test_support::AmateurSet("25544");
  pass_search::Sgp4Propagator propagator(Sgp4Of(set), {51.5, 0.0, 45.0}, kDecember1);
  const pass_search::SearchResult found = pass_search::FindPasses(propagator, 0.0, 3.0);
  ASSERT_GT(found.passes.size(), 10u);
  pass_search::Sgp4Propagator checker(Sgp4Of(set), {51.5, 0.0, 45.0}, kDecember1);
  for (const pass_search::Pass& p : found.passes) {
    EXPECT_EQ(p.aosOrbit, checker.At(p.aos).orbit) << "day " << p.aos;
    EXPECT_EQ(p.aosOrbit, checker.OrbitNumber(p.aos)) << "day " << p.aos;
  }
  EXPECT_EQ(propagator.StepAt(1.0).orbit, 0.0f);
  EXPECT_EQ(propagator.OrbitOf(propagator.StepAt(1.0)), checker.At(1.0).orbit);
}

// The revolution number from 50 days before the epoch to 50 days after it against the
// ascending nodes of SGP4's own positions (where z, north in TEME, turns from below 0
// to above), counted from the published number at the epoch; a node within half a
// minute of the epoch begins the published revolution.
TEST(Sgp4Propagator, TheRevolutionNumberCountsSgp4sAscendingNodes) {
  struct Set {
    const char* what;
    const char* catalog;
  } cases[] = {
      {"ISS, published 2 ms before the node", "25544"},
      {"SO-50, published at the node with M + w = 359.49", "27607"},
      {"AO-7, 1450 km", "07530"},
      {"AO-10, eccentricity 0.6", "14129"},
  };
  constexpr double kSpan = 50.0, kScanStep = 60.0 / 86400.0;
  for (const Set& c : cases) {
    SCOPED_TRACE(c.what);
    const elements::PublishedSet set = test_support::AmateurSet(c.catalog);
    const double epoch = elements::Sgp4ElementsOf(set).epochJd;
    // Day 0 of the count 50 days before the epoch.
    pass_search::Sgp4Propagator propagator(Sgp4Of(set), {51.5, 0.0, 45.0}, epoch - kSpan);
    sgp4::Propagator sgp4(elements::Sgp4ElementsOf(set));
    const auto z = [&](double t) { return sgp4.At((t - kSpan) * 1440.0).position[2]; };
    std::vector<double> nodes;
    for (double t = 0; t < 2 * kSpan; t += kScanStep) {
      double below = t, above = t + kScanStep;
      if (!(z(below) < 0 && z(above) >= 0)) continue;
      while (above - below > 0.01 / 86400.0) {
        const double mid = (below + above) / 2;
        (z(mid) < 0 ? below : above) = mid;
      }
      nodes.push_back(above);
    }
    double base = kSpan;  // the epoch, or the node at it
    for (double node : nodes)
      if (std::fabs(node - kSpan) < 30.0 / 86400.0) base = node;
    int checked = 0;
    for (double t = 0.013; t < 2 * kSpan; t += 0.173) {
      bool nearNode = false;
      long expected = set.revolution;
      for (double node : nodes) {
        nearNode = nearNode || std::fabs(node - t) < 5.0 / 86400.0;
        if (t >= base && node > base && node <= t) ++expected;
        if (t < base && node > t && node <= base) --expected;
      }
      if (nearNode) continue;
      ++checked;
      EXPECT_EQ(propagator.OrbitNumber(t), static_cast<float>(expected)) << "day " << t - kSpan << " from the epoch";
      EXPECT_EQ(propagator.At(t).orbit, static_cast<float>(expected)) << "day " << t - kSpan << " from the epoch";
    }
    EXPECT_GT(checked, 500);
  }
}

TEST(Sgp4Propagator, ALookTellsWhereTheSatelliteStandsAndHowFar) {
  const elements::PublishedSet set = test_support::AmateurSet("27607");  // SO-50
  const pass_search::GeodeticStation station{51.5, 0.0, 45.0};
  pass_search::Sgp4Propagator propagator(Sgp4Of(set), station, kDecember1);
  test_support::Sgp4Sky sky(station.latitude, station.eastLongitude, station.height, elements::Sgp4ElementsOf(set));
  const pass_search::SearchResult found = pass_search::FindPasses(propagator, 0.0, 1.0);
  ASSERT_FALSE(found.passes.empty());
  for (const pass_search::Pass& p : found.passes)
    for (const double t : {p.aos, p.tca, p.los, p.aos + 0.3 * (p.los - p.aos)}) {
      const pass_search::Sgp4Look look = propagator.Look(t);
      const test_support::Sgp4Sky::Seen seen = sky.At(kDecember1 + t);
      ASSERT_TRUE(look.ok);
      EXPECT_NEAR(look.range, seen.range, 1e-3) << t;  // a metre
      EXPECT_NEAR(look.elevation, seen.elevation, 1e-4) << t;
      EXPECT_NEAR(std::remainder(static_cast<double>(look.azimuth) - seen.azimuth, 360.0), 0.0, 1e-3) << t;
    }
}

TEST(Sgp4Propagator, AnOrbitSgp4CannotGiveIsNeverUpAndNamesItsError) {
  elements::PublishedSet set = test_support::AmateurSet("25544");
  pass_search::Sgp4Satellite sat = Sgp4Of(set);
  sat.elements.bstar = 0.5;  // drag that brings it down within days
  pass_search::Sgp4Propagator propagator(sat, {51.5, 0.0, 45.0}, sat.elements.epochJd);
  EXPECT_FALSE(propagator.At(60.0).up());
  EXPECT_TRUE(std::isnan(propagator.At(60.0).el));
  EXPECT_NE(propagator.error(), sgp4::Error::kNone);
  EXPECT_FALSE(propagator.Look(60.0).ok);
}

}  // namespace
