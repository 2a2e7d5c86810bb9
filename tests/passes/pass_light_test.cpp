// The light of a pass worked out at fewer instants: the bounds on how long the Sun keeps
// its side of the station's twilight and of the Earth's limb hold against SGP4 and the
// Sun at every instant they vouch for, and the light of every pass comes out exactly as
// a sample of both at every instant gives it, at a few samples of the orbit a pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/element_sets.h"
#include "format/calendar.h"
#include "orbit/orbit_model.h"
#include "pass_search/pass_search.h"
#include "pass_search/sgp4_propagator.h"
#include "passes/light_bounds.h"
#include "passes/pass_list.h"
#include "passes/satellite_passes.h"
#include "passes/sgp4_inputs.h"
#include "passes/sky_track.h"
#include "passes/visibility.h"
#include "sky/sky.h"
#include "tests/passes/sample_satellites.h"
#include "tests/support/run_program.h"

namespace passes {
namespace {

const std::string kAmateur = std::string(SUITE_SOURCE_DIR) + "/tests/orbit/data/celestrak-amateur-2026-11-25.txt";

std::vector<elements::PublishedSet> AmateurSets() {
  return elements::ReadElementText(test_support::ReadFile(kAmateur), kAmateur).sets;
}

elements::PublishedSet AmateurSet(const std::string& catalog) {
  for (const elements::PublishedSet& set : AmateurSets())
    if (set.catalog == catalog) return set;
  ADD_FAILURE() << "no set " << catalog;
  return {};
}

struct Place {
  const char* name;
  Station station;
};
// Mid-latitude, the polar night (Tromso in December), the southern summer.
const Place kPlaces[] = {
    {"Greenwich", {51.5f, 0.0f, 45.0, "G"}},
    {"Tromso", {69.65f, 341.04f, 10.0, "T"}},
    {"Sydney", {-33.87f, 208.79f, 20.0, "S"}},
};

double SunElevationAt(double jd, const SunStation& station) {
  return sky::SunElevation(sky::SunDirectionEarthFixed(jd), station.latitude, -station.westLongitude);
}

// The light along a pass as a sample of the Sun and the orbit at every instant gives
// it: at AOS, TCA and LOS, then every kLightSample, each change found by bisection.
PassVisibility SampledEverywhere(const pass_search::Pass& pass, const LookAt& look, const Instants& when,
                                 const SunStation& station) {
  const auto lightAt = [&](double t) {
    const double jd = when.JulianDate(t);
    PointLight light;
    light.sunlit = sky::ShadowAt(look(t).inertial, sky::SunPositionEquatorial(jd)).sunCentreInView;
    light.sunElevation = SunElevationAt(jd, station);
    return light;
  };
  PassVisibility v;
  v.aos = lightAt(pass.aos);
  v.tca = lightAt(pass.tca);
  v.los = lightAt(pass.los);
  bool sunlit = v.aos.sunlit || v.tca.sunlit || v.los.sunlit;
  const std::vector<Span> visible = SpansWhere(
      pass.aos, pass.los,
      [&](double t) {
        const PointLight light = lightAt(t);
        sunlit = sunlit || light.sunlit;
        return light.visible();
      },
      kLightSample);
  if (!visible.empty()) {
    v.seen = Seen::Visible;
    v.visibleFrom = visible.front().begin;
    v.visibleTo = visible.back().end;
  } else {
    v.seen = sunlit ? Seen::Sunlit : Seen::Eclipsed;
  }
  return v;
}

void ExpectSameLight(const PassVisibility& got, const PassVisibility& want, const std::string& what) {
  EXPECT_EQ(got.seen, want.seen) << what;
  EXPECT_EQ(got.visibleFrom, want.visibleFrom) << what;
  EXPECT_EQ(got.visibleTo, want.visibleTo) << what;
  for (const auto& [g, w] : {std::pair{got.aos, want.aos}, {got.tca, want.tca}, {got.los, want.los}}) {
    EXPECT_EQ(g.sunlit, w.sunlit) << what;
    EXPECT_EQ(g.sunElevation, w.sunElevation) << what;
  }
}

TEST(PassLight, TheSunKeepsItsSideOfTwilightAsLongAsPromised) {
  const double start = sky::JulianDateOfUnix(static_cast<double>(format::UnixSeconds(2026, 12, 1, 0, 0, 0)));
  double vouched = 0;
  for (const Place& place : kPlaces) {
    const SunStation station{place.station.lat, place.station.westLong};
    // Every 37 minutes through a year; at each instant the promise is tried at its ends
    // and at eight instants between.
    for (double jd = start; jd < start + 365; jd += 37.0 / 1440.0) {
      const double elevation = SunElevationAt(jd, station);
      const double sure = SunSideSureDays(elevation, sky::kCivilTwilight);
      if (!(sure > 0)) continue;
      vouched += sure;
      for (int k = -5; k <= 5; ++k) {
        const double t = jd + sure * k / 5.0;
        ASSERT_EQ(SunElevationAt(t, station) < sky::kCivilTwilight, elevation < sky::kCivilTwilight)
            << place.name << " jd " << jd << " + " << (t - jd) * 86400 << " s";
      }
    }
  }
  // Far from twilight the promise spans hours: about a tenth of the year on average.
  EXPECT_GT(vouched / (3 * 365 * 1440 / 37.0), 0.05);
}

TEST(PassLight, TheSunKeepsItsSideOfTheEarthsLimbAsLongAsPromised) {
  // The ISS, SO-50, AO-10 (high and eccentric), ES'HAIL 2 (geostationary), AO-7 and a
  // low, decaying one (HORS 4).
  struct Case {
    const char* catalog;
    double seconds;  // the least average promise expected
  };
  const Case cases[] = {{"25544", 60}, {"27607", 60}, {"14129", 600}, {"43700", 3000}, {"07530", 60}, {"61754", 60}};
  const double start = sky::JulianDateOfUnix(static_cast<double>(format::UnixSeconds(2026, 11, 26, 0, 0, 0)));
  for (const Case& c : cases) {
    const elements::PublishedSet set = AmateurSet(c.catalog);
    pass_search::Sgp4Propagator propagator(Sgp4Of(set), {51.5, 0.0, 45.0}, start);
    pass_search::Sgp4Propagator checker(Sgp4Of(set), {51.5, 0.0, 45.0}, start);
    double vouched = 0;
    int instants = 0;
    // Every 3 minutes over three days; the promise tried at its ends and between.
    for (double t = 0; t < 3; t += 3.0 / 1440.0) {
      const Look look = PublishedLook(propagator, t);
      ASSERT_TRUE(look.smooth) << c.catalog;
      const sky::Shadow shadow = sky::ShadowAt(look.inertial, sky::SunPositionEquatorial(start + t));
      const double sure = LimbSideSureDays(look, shadow.limbAngle);
      ++instants;
      if (!(sure > 0)) continue;
      vouched += sure;
      for (int k = -8; k <= 8; ++k) {
        const double u = t + sure * k / 8.0;
        const Look there = PublishedLook(checker, u);
        EXPECT_EQ(sky::ShadowAt(there.inertial, sky::SunPositionEquatorial(start + u)).sunCentreInView,
                  shadow.sunCentreInView)
            << c.catalog << " day " << t << " + " << (u - t) * 86400 << " s";
      }
    }
    EXPECT_GT(vouched * 86400 / instants, c.seconds) << c.catalog;
  }
}

TEST(PassLight, APositionInStepsGetsNoPromise) {
  Look look;
  look.smooth = true;
  look.inertial = {7000, 0, 0};
  look.velocity = {0, 7.5, 0};
  EXPECT_GT(LimbSideSureDays(look, 1.0), 0);
  look.smooth = false;  // the model's single-precision position
  EXPECT_LT(LimbSideSureDays(look, 1.0), 0);
  look.smooth = true;
  look.inertial = {6400, 0, 0};  // grazing the Earth
  EXPECT_LT(LimbSideSureDays(look, 1.0), 0);
}

// Every pass of the amateur sets over two days from a place, with SGP4's looks.
struct PublishedRun {
  long passes = 0, looks = 0;
};

PublishedRun CompareEveryPass(const Place& place, UnixTime from, double days) {
  PublishedRun run;
  const SunStation sun{place.station.lat, place.station.westLong};
  const double jd = sky::JulianDateOfUnix(static_cast<double>(from));
  for (const elements::PublishedSet& set : AmateurSets()) {
    pass_search::Sgp4Propagator propagator(Sgp4Of(set), GeodeticOf(place.station), jd);
    propagator.At(0.0);
    propagator.At(days);
    if (propagator.error() != sgp4::Error::kNone) continue;  // decayed
    const pass_search::SearchResult found = pass_search::FindPasses(propagator, 0.0, days);
    long looks = 0;
    const LookAt counted = [&](double t) {
      ++looks;
      return PublishedLook(propagator, t);
    };
    const LookAt look = [&](double t) { return PublishedLook(propagator, t); };
    const Instants when{static_cast<double>(from), 0.0};
    for (const pass_search::Pass& pass : found.passes) {
      const std::string what = std::string(place.name) + " " + set.name + " " +
                               format::UtcText(static_cast<UnixTime>(when.Unix(pass.aos)), "%m-%d %H:%M:%S");
      ExpectSameLight(VisibilityOf(pass, counted, when, sun), SampledEverywhere(pass, look, when, sun), what);
      ++run.passes;
    }
    run.looks += looks;
  }
  return run;
}

TEST(PassLight, EveryPassOfTheAmateurSetsAsSamplesEverywhereGiveIt) {
  for (const Place& place : kPlaces) {
    const PublishedRun run = CompareEveryPass(place, format::UnixSeconds(2026, 12, 1, 0, 0, 0), 2);
    EXPECT_GT(run.passes, 800) << place.name;
    // A pass takes some 30 samples every 20 s and 8 more at each edge found: the light at
    // AOS, TCA and LOS and a few others have to be worked out; the polar night has more
    // passes through the shadow's edge.
    EXPECT_LT(static_cast<double>(run.looks) / static_cast<double>(run.passes),
              std::string(place.name) == "Tromso" ? 12.0 : 7.0)
        << place.name;
  }
}

TEST(PassLight, EveryPassOfTheModelAsSamplesEverywhereGiveIt) {
  // The model's position moves in steps: only the Sun's side of twilight is vouched for.
  const UnixTime from = format::UnixSeconds(2026, 12, 1, 0, 0, 0);
  for (const Place& place : kPlaces) {
    const SunStation sun{place.station.lat, place.station.westLong};
    long passes = 0;
    for (const orbit::Satellite& sat : test_support::SampleSatellites()) {
      orbit::OrbitModel model;
      model.station = orbit::SetupStationPredictor(place.station.lat, place.station.westLong, place.station.height);
      model.BuildYearTable();
      orbit::Satellite evaluated = sat;
      const double start = DayNumberOf(from, sat.EpochYear);
      const pass_search::SearchResult found = pass_search::FindPasses(model, sat, start, start + 2);
      const LookAt look = [&](double t) { return ModelLook(model, evaluated, t); };
      const Instants when{static_cast<double>(from), start};
      for (const pass_search::Pass& pass : found.passes) {
        ExpectSameLight(VisibilityOf(pass, look, when, sun), SampledEverywhere(pass, look, when, sun),
                        std::string(place.name) + " " + sat.SatName);
        ++passes;
      }
    }
    EXPECT_GT(passes, 200) << place.name;
  }
}

TEST(PassLight, OnlyThePassesListedAreLookedAtForTheirLight) {
  // The ISS from Greenwich over three days, passes of 30 degrees and more: the looks
  // beyond the search all fall inside those passes, and each listed pass has its light.
  const Place& place = kPlaces[0];
  const UnixTime from = format::UnixSeconds(2026, 12, 1, 0, 0, 0);
  const double jd = sky::JulianDateOfUnix(static_cast<double>(from));
  pass_search::Sgp4Propagator propagator(Sgp4Of(AmateurSet("25544")), GeodeticOf(place.station), jd);
  const pass_search::SearchResult found = pass_search::FindPasses(propagator, 0.0, 3);
  std::vector<double> looked, revolutions;
  const LookAt look = [&](double t) {
    looked.push_back(t);
    return PublishedLook(propagator, t);
  };
  const RevolutionAt revolution = [&](double t) {
    revolutions.push_back(t);
    return static_cast<long>(propagator.OrbitNumber(t));
  };
  ListChoice choice;
  choice.minElevation = 30;
  const SatelliteList list =
      ListFound("ISS", found, 0.0, from, 3, choice, {place.station.lat, place.station.westLong}, look, revolution);
  ASSERT_FALSE(list.passes.empty());
  ASSERT_GT(found.passes.size(), 2 * list.passes.size());
  for (const double t : looked) {
    bool inside = false;
    for (const ListedPass& p : list.passes) inside = inside || (t >= p.pass.aos && t <= p.pass.los);
    EXPECT_TRUE(inside) << "a look at day " << t << " outside the passes listed";
  }
  EXPECT_EQ(revolutions.size(), list.passes.size());
  for (const ListedPass& p : list.passes) {
    EXPECT_GE(p.pass.maxElevation, 30.0f);
    EXPECT_EQ(p.light.aos.sunElevation, SunElevationAt(Instants{static_cast<double>(from), 0.0}.JulianDate(p.pass.aos),
                                                       {place.station.lat, place.station.westLong}));
    EXPECT_EQ(p.revolution, static_cast<long>(propagator.At(p.pass.aos).orbit));
  }
}

}  // namespace
}  // namespace passes
