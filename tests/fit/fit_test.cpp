// The fit of a record to SGP4: it must bring the model closer for each kind of orbit,
// the record it gives is what the file reads back, and a fit that cannot do better
// leaves the straight record.
#include <gtest/gtest.h>

#include <cmath>

#include "element-import/fit_step.h"
#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "files/element_file.h"
#include "fit/fit.h"

namespace {

elements::PublishedSet SetOf(const std::string& threeLines) {
  auto read = elements::ReadTleText(threeLines, "test");
  EXPECT_EQ(read.sets.size(), 1u);
  return read.sets.at(0);
}

const char* kIss =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   26329.13827942  .00005490  00000+0  10559-3 0  9998\n"
    "2 25544  51.6318 223.5847 0007441  62.8824 297.2922 15.49581740596707\n";
const char* kAo10 =
    "PHASE 3B (AO-10)\n"
    "1 14129U 83058B   26328.07876512 -.00000030  00000+0  00000+0 0  9990\n"
    "2 14129  26.0103 193.6298 5964937 159.2832 241.9464  2.05871000298789\n";
const char* kEshail2 =
    "ES'HAIL 2\n"
    "1 43700U 18090A   26329.41103604  .00000160  00000+0  00000+0 0  9998\n"
    "2 43700   0.0164 279.5023 0001964   3.0940 315.5310  1.00269280 29299\n";

}  // namespace

TEST(Fit, BringsTheModelCloserForEachKindOfOrbit) {
  struct Case {
    const char* label;
    const char* set;
    double atMost;  // the fitted rms as a share of the straight one
  } cases[] = {
      {"low orbit", kIss, 0.4},
      {"high eccentricity", kAo10, 0.3},
      {"geostationary", kEshail2, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const elements::PublishedSet set = SetOf(c.set);
    const files::ElementRecord straight = elements::ToRecord(set, elements::RecordName(set), 145.8f);
    const fit::Track truth = fit::ReferenceTrack(elements::Sgp4ElementsOf(set), 7.0);
    ASSERT_EQ(truth.minutes.size(), 7u * 144 + 1);
    const fit::Outcome out = fit::FitRecord(straight, truth);
    ASSERT_TRUE(out.Better());
    EXPECT_LT(out.fittedRms, c.atMost * out.straightRms) << out.fittedRms << " against " << out.straightRms;
    // The rms is that of the record as the file holds it.
    auto raw = files::EncodeElementRecord(out.record);
    ASSERT_TRUE(raw);
    const files::ElementRecord stored = files::DecodeElementRecord(*raw);
    EXPECT_NEAR(fit::RmsDistance(fit::ModelPositions(stored, truth.minutes), truth.positions), out.fittedRms, 1e-9);
    EXPECT_NEAR(fit::RmsDistance(fit::ModelPositions(straight, truth.minutes), truth.positions), out.straightRms,
                1e-9);
    // What is not fitted is kept.
    EXPECT_EQ(stored.EpochYear, straight.EpochYear);
    EXPECT_EQ(stored.EpochDay, straight.EpochDay);
    EXPECT_EQ(stored.EpochOrbit, straight.EpochOrbit);
    EXPECT_EQ(stored.BeaconFreq, straight.BeaconFreq);
    EXPECT_EQ(out.record.SatName, straight.SatName);
    // The mean anomaly stays on the straight one's turn.
    EXPECT_LT(std::fabs(stored.MeanAnomaly - straight.MeanAnomaly), 180.0f);
    // Still closer a week past the window.
    const fit::Track later = fit::ReferenceTrack(elements::Sgp4ElementsOf(set), 14.0);
    EXPECT_LT(fit::RmsDistance(fit::ModelPositions(stored, later.minutes), later.positions),
              fit::RmsDistance(fit::ModelPositions(straight, later.minutes), later.positions));
  }
}

TEST(Fit, TheStraightRecordStaysWhenAFitCannotDoBetter) {
  // A track the straight record's model follows exactly: no fit can beat it.
  const elements::PublishedSet set = SetOf(kIss);
  const files::ElementRecord straight = elements::ToRecord(set, "ISS", 0);
  fit::Track own;
  for (int i = 0; i <= 3 * 144; ++i) own.minutes.push_back(i * 10.0);
  own.positions = fit::ModelPositions(straight, own.minutes);
  const fit::Outcome out = fit::FitRecord(straight, own);
  EXPECT_FALSE(out.Better());
  EXPECT_EQ(out.straightRms, 0.0);

  const element_import::FitStep step = element_import::FitToTrack(straight, own, 3);
  EXPECT_EQ(files::EncodeElementRecord(step.record).value, files::EncodeElementRecord(straight).value);
  EXPECT_EQ(step.log, "ISS: straight, 0.0 km rms over 3 days (a fit does not do better)");

  // A track too short to fit by, and a set without a drag term published.
  fit::Track brief = own;
  brief.minutes.resize(20);
  brief.positions.resize(20);
  const element_import::FitStep none = element_import::FitToTrack(straight, brief, 3);
  EXPECT_EQ(files::EncodeElementRecord(none.record).value, files::EncodeElementRecord(straight).value);
  EXPECT_NE(none.log.find("ISS: straight, not fitted"), std::string::npos) << none.log;
  elements::PublishedSet noDrag = set;
  noDrag.bstar.reset();
  EXPECT_EQ(element_import::FitToSgp4(noDrag, straight, 7).log,
            "ISS: straight, not fitted (no B* drag term published)");
}

TEST(Fit, TheLogLineNamesBothFigures) {
  const elements::PublishedSet set = SetOf(kIss);
  const files::ElementRecord straight = elements::ToRecord(set, "ISS", 0);
  const element_import::FitStep step = element_import::FitToSgp4(set, straight, 7);
  const fit::Track truth = fit::ReferenceTrack(elements::Sgp4ElementsOf(set), 7.0);
  char expected[120];
  std::snprintf(expected, sizeof expected, "ISS: fitted, %.1f km rms over 7 days (straight %.1f km)",
                fit::RmsDistance(fit::ModelPositions(step.record, truth.minutes), truth.positions),
                fit::RmsDistance(fit::ModelPositions(straight, truth.minutes), truth.positions));
  EXPECT_EQ(step.log, expected);
  // The stored inclination is the fitted one, near but not at the published 51.6318.
  EXPECT_NEAR(step.record.Inclination, 51.6318f, 0.05f);
  EXPECT_NE(step.record.Inclination, 51.6318f);
}

TEST(Fit, AnOrbitThatDecaysIsFittedOverTheDaysSgp4Gives) {
  // SL-14 DEB of the SGP4 verification set: SGP4 stops (decayed) before 440 minutes.
  const elements::PublishedSet set =
      SetOf("SL-14 DEB\n"
            "1 29141U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   718\n"
            "2 29141  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6828\n");
  const fit::Track truth = fit::ReferenceTrack(elements::Sgp4ElementsOf(set), 7.0);
  ASSERT_GT(truth.minutes.size(), 36u);
  ASSERT_LT(truth.minutes.back(), 440.0);
  const files::ElementRecord straight = elements::ToRecord(set, "SL14DEB", 0);
  const element_import::FitStep step = element_import::FitToSgp4(set, straight, 7);
  char days[20];
  std::snprintf(days, sizeof days, "%.1f days", truth.Days());
  EXPECT_NE(step.log.find(std::string(" over ") + days + " (SGP4 stops there)"), std::string::npos) << step.log;
}
