// Whether a pass can be seen: the ISS entering Earth's shadow against SGP4 on the
// published elements, and every pass of a day against a scan of the same model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "format/calendar.h"
#include "orbit/orbit_model.h"
#include "passes/pass_list.h"
#include "passes/sky_track.h"
#include "passes/visibility.h"
#include "elements/element_sets.h"
#include "elements/tle_reader.h"
#include "sgp4/sgp4.h"
#include "sky/sky.h"
#include "tests/passes/sample_satellites.h"

namespace passes {
namespace {

const Station kGreenwich{51.5f, 0.0f, 45.0, "G0ABC"};

std::vector<ListedPass> PassesOf(const std::string& name, const PassList& list) {
  std::vector<ListedPass> passes;
  for (const ListedPass& p : list.passes)
    if (p.satellite == name) passes.push_back(p);
  return passes;
}

TEST(Visibility, TheIssEntersEarthsShadowWhereSgp4PutsItThere) {
  // 25 November 2026: the evening pass rising at 17:35 UTC in the west; the Sun is 14
  // degrees below Greenwich's horizon, and the ISS goes into the shadow before it sets.
  const UnixTime from = format::UnixSeconds(2026, 11, 25, 17, 0, 0);
  const std::vector<ListedPass> passes =
      PassesOf("ISS", ListPasses(kGreenwich, {test_support::SampleSatellite("ISS")}, from, 0.05, 0));
  ASSERT_EQ(passes.size(), 1u);
  const ListedPass& pass = passes[0];
  ASSERT_EQ(pass.light.seen, Seen::Visible);
  EXPECT_TRUE(pass.light.aos.sunlit);
  EXPECT_TRUE(pass.light.aos.stationDark());
  EXPECT_LT(pass.light.aos.sunElevation, -14);
  EXPECT_FALSE(pass.light.los.sunlit);
  EXPECT_EQ(pass.visibleFrom, pass.aos);
  EXPECT_LT(pass.visibleTo, pass.los);

  // The same instant from the published set: SGP4's position in the same axes as the
  // Sun's, the Sun's centre lost to 0.1 s.
  const elements::TwoLineSet iss =
      elements::ParseTwoLine("1 25544U 98067A   26329.13827942  .00005490  00000+0  10559-3 0  9998",
                             "2 25544  51.6318 223.5847 0007441  62.8824 297.2922 15.49581740596707");
  ASSERT_TRUE(iss.set.has_value()) << iss.problem;
  sgp4::Propagator propagator(elements::Sgp4ElementsOf(*iss.set));
  auto sunlit = [&](double unix) {
    const double jd = sky::JulianDateOfUnix(unix);
    const sgp4::State s = propagator.AtJulianDate(jd);
    return sky::ShadowAt({s.position[0], s.position[1], s.position[2]}, sky::SunPositionEquatorial(jd)).sunCentreInView;
  };
  double lit = static_cast<double>(pass.aos), dark = static_cast<double>(pass.los);
  ASSERT_TRUE(sunlit(lit));
  ASSERT_FALSE(sunlit(dark));
  while (dark - lit > 0.1) {
    const double mid = (lit + dark) / 2;
    (sunlit(mid) ? lit : dark) = mid;
  }
  // The model's own orbit, fitted to SGP4 on import, lies within some km of SGP4's, a
  // few seconds at the shadow's edge, which the satellite crosses at a slant; the list
  // rounds the end up to the second.
  EXPECT_NEAR(static_cast<double>(pass.visibleTo), lit, 5.0);
}

TEST(Visibility, EveryPassOfADayAgainstAScanOfTheModel) {
  const UnixTime from = format::UnixSeconds(2026, 12, 1, 0, 0, 0);
  const SunStation station{kGreenwich.lat, kGreenwich.westLong};
  int visible = 0, sunlit = 0, eclipsed = 0;
  for (const char* name : {"ISS", "SO50", "AO7", "FO29", "RS15"}) {
    const orbit::Satellite sat = test_support::SampleSatellite(name);
    orbit::OrbitModel model;
    model.station = orbit::SetupStationPredictor(kGreenwich.lat, kGreenwich.westLong, kGreenwich.height);
    model.BuildYearTable();
    model.LookupYearAngle(sat.EpochYear);
    orbit::Satellite evaluated = sat;
    const double start = DayNumberOf(from, sat.EpochYear);
    const Instants when{static_cast<double>(from), start};
    for (const ListedPass& p : PassesOf(name, ListPasses(kGreenwich, {sat}, from, 1, 0))) {
      // A scan at one-second steps with the sky library directly.
      double first = -1, last = -1;
      bool anySunlit = false;
      for (double t = p.pass.aos; t <= p.pass.los; t += 1.0 / 86400.0) {
        const Look look = ModelLook(model, evaluated, t);
        const double jd = when.JulianDate(t);
        const bool lit = sky::ShadowAt(look.inertial, sky::SunPositionEquatorial(jd)).sunCentreInView;
        const bool dark = sky::SunElevation(sky::SunDirectionEarthFixed(jd), station.latitude, -station.westLongitude) <
                          -6.0;
        anySunlit = anySunlit || lit;
        if (lit && dark) {
          if (first < 0) first = when.Unix(t);
          last = when.Unix(t);
        }
      }
      const std::string what = std::string(name) + " " + format::UtcText(p.aos, "%m-%d %H:%M:%S");
      if (first >= 0 && last - first >= 40) {
        ASSERT_EQ(p.light.seen, Seen::Visible) << what;
        // The scan's first and last visible seconds lie within a second of the edges, and
        // the list rounds the part outward to whole seconds.
        EXPECT_LE(static_cast<double>(p.visibleFrom), first) << what;
        EXPECT_GT(static_cast<double>(p.visibleFrom), first - 2.0) << what;
        EXPECT_GE(static_cast<double>(p.visibleTo), last) << what;
        EXPECT_LT(static_cast<double>(p.visibleTo), last + 2.0) << what;
      }
      if (p.light.seen == Seen::Visible) {
        EXPECT_GE(first, 0) << what;
        ++visible;
      } else if (p.light.seen == Seen::Sunlit) {
        EXPECT_TRUE(anySunlit) << what;
        EXPECT_LT(first, 0) << what;
        ++sunlit;
      } else {
        EXPECT_FALSE(anySunlit) << what;
        ++eclipsed;
      }
    }
  }
  // The day has passes of each kind.
  EXPECT_GT(visible, 0);
  EXPECT_GT(sunlit, 0);
  EXPECT_GT(eclipsed, 0);
}

TEST(Visibility, OnlyVisiblePassesWhenAskedFor) {
  const UnixTime from = format::UnixSeconds(2026, 12, 1, 0, 0, 0);
  const std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
  const PassList all = ListPasses(kGreenwich, sats, from, 1, 0);
  ListChoice choice;
  choice.visibleOnly = true;
  const PassList seen = ListPasses(kGreenwich, sats, from, 1, choice);
  std::vector<UnixTime> expected, got;
  for (const ListedPass& p : all.passes)
    if (p.light.seen == Seen::Visible) expected.push_back(p.aos);
  for (const ListedPass& p : seen.passes) got.push_back(p.aos);
  EXPECT_EQ(got, expected);
  EXPECT_LT(got.size(), all.passes.size());
  EXPECT_FALSE(all.steady.empty());
  EXPECT_TRUE(seen.steady.empty());
}

}  // namespace
}  // namespace passes
