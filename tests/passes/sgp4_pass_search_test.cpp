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
#include "tests/support/run_program.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;
constexpr double kDecember1 = 2461375.5;  // 1 December 2026 0h UTC, Julian date

elements::PublishedSet SetOf(const std::string& catalog) {
  const std::string path = std::string(SUITE_SOURCE_DIR) + "/tests/orbit/data/celestrak-amateur-2026-11-25.txt";
  for (const elements::PublishedSet& set : elements::ReadElementText(test_support::ReadFile(path), path).sets)
    if (set.catalog == catalog) return set;
  ADD_FAILURE() << "no set " << catalog;
  return {};
}

pass_search::Sgp4Satellite Sgp4Of(const elements::PublishedSet& set) {
  return {elements::Sgp4ElementsOf(set), set.revolution, set.meanMotion, set.meanMotionDot,
          set.precise.meanAnomaly + set.precise.argPerigee};
}

// The elevation (degrees) of SGP4's position from a station on the WGS 84 ellipsoid.
class Sky {
 public:
  Sky(const pass_search::GeodeticStation& s, const sgp4::Elements& elements) : sgp4_(elements), epoch_(elements.epochJd) {
    constexpr double kA = 6378.137, kF = 1.0 / 298.257223563, kRad = 3.14159265358979323846 / 180.0;
    const double lat = s.latitude * kRad, lon = s.eastLongitude * kRad, e2 = kF * (2 - kF);
    const double n = kA / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    here_ = {(n + s.height / 1000) * std::cos(lat) * std::cos(lon), (n + s.height / 1000) * std::cos(lat) * std::sin(lon),
             (n * (1 - e2) + s.height / 1000) * std::sin(lat)};
    zenith_ = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
  }
  double Elevation(double julianDate) {
    const sgp4::State state = sgp4_.At((julianDate - epoch_) * 1440.0);
    EXPECT_EQ(state.error, sgp4::Error::kNone);
    const sgp4::Vector p = sgp4::TemeToEarthFixed(state.position, julianDate);
    double up = 0, length2 = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      up += (p[i] - here_[i]) * zenith_[i];
      length2 += (p[i] - here_[i]) * (p[i] - here_[i]);
    }
    return std::asin(up / std::sqrt(length2)) * 180.0 / 3.14159265358979323846;
  }

 private:
  sgp4::Propagator sgp4_;
  double epoch_;
  sgp4::Vector here_{}, zenith_{};
};

struct UpRun {
  double first = 0, last = 0;  // days from the start: the first and last second up
  double highest = -90;
};

struct Case {
  const char* label;
  const char* catalog;
  pass_search::GeodeticStation station;
  double days;
};

class Sgp4AgainstScan : public testing::TestWithParam<Case> {};

TEST_P(Sgp4AgainstScan, EveryPassOfTheScanIsListedWithItsEdgesWithinASecond) {
  const Case& c = GetParam();
  const elements::PublishedSet set = SetOf(c.catalog);
  pass_search::Sgp4Propagator propagator(Sgp4Of(set), c.station, kDecember1);
  const pass_search::SearchResult found = pass_search::FindPasses(propagator, 0.0, c.days);
  EXPECT_EQ(propagator.error(), sgp4::Error::kNone);

  Sky sky(c.station, elements::Sgp4ElementsOf(set));
  std::vector<UpRun> runs;
  bool up = false;
  const long seconds = std::lround(c.days * 86400.0);
  for (long k = 0; k <= seconds; ++k) {
    const double t = static_cast<double>(k) * kSecond;
    const double el = sky.Elevation(kDecember1 + t);
    if (el >= 0) {
      if (!up) runs.push_back({t, t, el});
      runs.back().last = t;
      runs.back().highest = std::max(runs.back().highest, el);
    }
    up = el >= 0;
  }
  ASSERT_GE(runs.size(), 2u);

  std::vector<pass_search::Pass> passes;  // those that set within the span
  for (const pass_search::Pass& p : found.passes)
    if (p.los <= c.days) passes.push_back(p);
  if (up) runs.pop_back();  // still up at the end
  ASSERT_EQ(passes.size(), runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("pass " + std::to_string(i));
    if (runs[i].first == 0) {
      EXPECT_TRUE(passes[i].inProgress);
    } else {
      EXPECT_LT(std::fabs(passes[i].aos - runs[i].first), kSecond);
    }
    EXPECT_LT(std::fabs(passes[i].los - runs[i].last), kSecond);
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
                    Case{"So50LowOrbit", "27607", {-33.9, 18.4, 10.0}, 3.0}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.label); });

TEST(Sgp4Propagator, TheOrbitNumberStepsAtTheAscendingNode) {
  const elements::PublishedSet set = SetOf("25544");  // ISS, revolution 59670
  pass_search::Sgp4Propagator propagator(Sgp4Of(set), {51.5, 0.0, 45.0}, elements::Sgp4ElementsOf(set).epochJd);
  EXPECT_EQ(propagator.At(0.0).orbit, 59670.0f);
  // M + w = 360.17 degrees at the epoch: the satellite crossed the node just before.
  const double period = 1.0 / set.meanMotion;
  EXPECT_EQ(propagator.At(0.99 * period).orbit, 59670.0f);
  EXPECT_EQ(propagator.At(1.01 * period).orbit, 59671.0f);
  EXPECT_EQ(propagator.At(10.5 * period).orbit, 59680.0f);
}

TEST(Sgp4Propagator, AnOrbitSgp4CannotGiveIsNeverUpAndNamesItsError) {
  elements::PublishedSet set = SetOf("25544");
  pass_search::Sgp4Satellite sat = Sgp4Of(set);
  sat.elements.bstar = 0.5;  // drag that brings it down within days
  pass_search::Sgp4Propagator propagator(sat, {51.5, 0.0, 45.0}, sat.elements.epochJd);
  EXPECT_FALSE(propagator.At(60.0).up());
  EXPECT_TRUE(std::isnan(propagator.At(60.0).el));
  EXPECT_NE(propagator.error(), sgp4::Error::kNone);
  EXPECT_FALSE(propagator.Look(60.0).ok);
}

}  // namespace
