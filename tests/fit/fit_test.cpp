// The fit of a record to SGP4: it must bring the model closer for each kind of orbit,
// the record it gives is what the file reads back, and a fit that cannot do better
// leaves the straight record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "files/element_file.h"
#include "files/fit_file.h"
#include "fit/fit.h"
#include "fit/set_fit.h"
#include "format/calendar.h"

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

  const fit::FitStep step = fit::FitToTrack(straight, own, fit::Window{0, 3});
  EXPECT_EQ(files::EncodeElementRecord(step.record).value, files::EncodeElementRecord(straight).value);
  EXPECT_EQ(step.log, "ISS: straight, 0.0 km rms for 2026-11-25 03:19 to 11-28 03:19 (a fit does not do better)");

  // A track too short to fit by, and a set without a drag term published.
  fit::Track brief = own;
  brief.minutes.resize(20);
  brief.positions.resize(20);
  const fit::FitStep none = fit::FitToTrack(straight, brief, fit::Window{0, 3});
  EXPECT_EQ(files::EncodeElementRecord(none.record).value, files::EncodeElementRecord(straight).value);
  EXPECT_NE(none.log.find("ISS: straight, not fitted"), std::string::npos) << none.log;
  elements::PublishedSet noDrag = set;
  noDrag.bstar.reset();
  EXPECT_EQ(fit::FitToSgp4(noDrag, straight, fit::Window{0, 7}).log,
            "ISS: straight, not fitted (no B* drag term published)");
}

TEST(Fit, TheLogLineNamesBothFigures) {
  const elements::PublishedSet set = SetOf(kIss);
  const files::ElementRecord straight = elements::ToRecord(set, "ISS", 0);
  const fit::FitStep step = fit::FitToSgp4(set, straight, fit::Window{0, 7});
  const fit::Track truth = fit::ReferenceTrack(elements::Sgp4ElementsOf(set), 7.0);
  char expected[120];
  std::snprintf(expected, sizeof expected, "ISS: fitted for 2026-11-25 03:19 to 12-02 03:19, %.1f km rms (straight %.1f km)",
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
  const fit::FitStep step = fit::FitToSgp4(set, straight, fit::Window{0, 7});
  // 2006-06-19 06:25 to the last position SGP4 gives.
  const std::string span =
      fit::WindowText(fit::WindowStart(straight, fit::Window{0, 7}),
                                 fit::WindowEnd(straight, fit::Window{0, truth.LastDay()}));
  EXPECT_EQ(span.substr(0, 17), "2006-06-19 06:25 ");
  EXPECT_NE(step.log.find(" for " + span + " (SGP4 stops there)"), std::string::npos) << step.log;
}

// The window from the clock: a record imported ten days after its epoch is fitted for
// the week from that day, and is as close to SGP4 over it as a record imported at the
// epoch is over the first week; the record fitted at the epoch is far off by then.
TEST(FitWindow, ASetImportedTenDaysLateIsAsCloseOverItsWeekAsOneImportedAtTheEpoch) {
  struct Case {
    const char* label;
    const char* set;
    double asClose;  // the later rms at most this times the first week's
  } cases[] = {
      {"low orbit", kIss, 1.15},
      {"high eccentricity", kAo10, 1.35},
      {"geostationary", kEshail2, 1.15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const elements::PublishedSet set = SetOf(c.set);
    const sgp4::Elements mean = elements::Sgp4ElementsOf(set);
    const files::ElementRecord straight = elements::ToRecord(set, elements::RecordName(set), 0);
    const auto clock = static_cast<std::int64_t>(std::floor(fit::RecordEpochUnixSeconds(straight)));
    const fit::Window first = fit::FitWindowAt(straight, clock, 7);
    const fit::Window later = fit::FitWindowAt(straight, clock + 10 * 86400, 7);
    EXPECT_EQ(first.fromDay, 0.0);
    EXPECT_GT(later.fromDay, 9.0);
    EXPECT_LE(later.fromDay, 10.0);
    EXPECT_NEAR(later.toDay - later.fromDay, 7.0, 1e-9);
    const files::ElementRecord atEpoch = fit::FitToSgp4(set, straight, first).record;
    const files::ElementRecord tenDaysOn = fit::FitToSgp4(set, straight, later).record;
    const fit::Track firstWeek = fit::ReferenceTrack(mean, first), laterWeek = fit::ReferenceTrack(mean, later);
    ASSERT_EQ(laterWeek.minutes.size(), 7u * 144 + 1);
    const double early = fit::RmsDistance(fit::ModelPositions(atEpoch, firstWeek.minutes), firstWeek.positions);
    const double late = fit::RmsDistance(fit::ModelPositions(tenDaysOn, laterWeek.minutes), laterWeek.positions);
    const double old = fit::RmsDistance(fit::ModelPositions(atEpoch, laterWeek.minutes), laterWeek.positions);
    EXPECT_LT(late, c.asClose * early) << late << " km against " << early << " km";
    EXPECT_GT(old, 2.0 * late) << "the record fitted at the epoch: " << old << " km";
  }
}

TEST(FitWindow, StartsAtTheClocksDayOrTheEpochWhenLater) {
  const elements::PublishedSet set = SetOf(kIss);  // epoch 2026-11-25 03:19:07
  const files::ElementRecord straight = elements::ToRecord(set, "ISS", 0);
  const double epoch = fit::RecordEpochUnixSeconds(straight);
  struct Case {
    const char* clock;
    int days;
    const char* window;
  } cases[] = {
      {"11-30-2026 12:00:00", 7, "2026-11-30 to 12-07"},
      {"11-30-2026 00:00:00", 3, "2026-11-30 to 12-03"},
      {"12-29-2026 23:59:59", 7, "2026-12-29 to 2027-01-05"},
      {"11-25-2026 10:00:00", 7, "2026-11-25 03:19 to 12-02 03:19"},  // the epoch is later than 0h
      {"01-01-2026 00:00:00", 7, "2026-11-25 03:19 to 12-02 03:19"},  // a clock before the epoch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    std::int64_t now = 0;
    ASSERT_TRUE(format::ParseInstant(c.clock, now));
    const fit::Window w = fit::FitWindowAt(straight, now, c.days);
    EXPECT_EQ(fit::WindowText(fit::WindowStart(straight, w), fit::WindowEnd(straight, w)),
              c.window);
    EXPECT_NEAR(w.toDay - w.fromDay, c.days, 1e-12);
    // The window never starts after the clock, unless at the epoch.
    EXPECT_GE(w.fromDay, 0.0);
    if (w.fromDay > 0) {
      EXPECT_LE(epoch + w.fromDay * 86400.0, static_cast<double>(now));
    }
  }
}

namespace {

const char* kMesat1 =
    "MESAT1\n"
    "1 60209U 24125G   26329.40983440  .01138533  89537-3  91025-3 0  9994\n"
    "2 60209  97.1807 193.6063 0001228  39.3685 320.7690 16.14689415134972\n";

}  // namespace

// A set that decays faster than the model can follow: by its published decay, or by a
// fit that stays far from SGP4 (ISS's set given a drag term 100 and 300 times its own).
// It is fitted for a day after a few rounds (MESAT1's fit for a week took 25 rounds and
// ended 660 km off; the hopeless set's gives up after 5), and it is told how long it
// holds within 50 km.
TEST(DecaysFast, ASetThatDecaysFastIsFittedForADayAndSaysHowLongItHolds) {
  elements::PublishedSet dragged = SetOf(kIss), hopeless = SetOf(kIss);
  dragged.bstar = 100.0 * *dragged.bstar;
  hopeless.bstar = 300.0 * *hopeless.bstar;
  struct Case {
    const char* label;
    elements::PublishedSet set;
    int mostIterations;  // the week's try given up included
  } cases[] = {
      {"published decay 0.0114", SetOf(kMesat1), 10},
      {"a week's fit that does not hold", dragged, 25},
      {"a week's fit that gives up", hopeless, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const sgp4::Elements mean = elements::Sgp4ElementsOf(c.set);
    const files::ElementRecord straight = elements::ToRecord(c.set, elements::RecordName(c.set), 0);
    const fit::FitStep step = fit::FitToSgp4(c.set, straight, fit::Window{0, 7});
    ASSERT_TRUE(step.tried) << step.log;
    EXPECT_TRUE(step.decaysFast);
    EXPECT_LE(step.iterations, c.mostIterations);
    EXPECT_EQ(step.window.fromDay, 0.0);
    EXPECT_EQ(step.window.toDay, 1.0);
    // Close over its day, and held within 50 km for as long as it says, not longer.
    const fit::Track day = fit::ReferenceTrack(mean, fit::Window{0, 1});
    EXPECT_LT(fit::RmsDistance(fit::ModelPositions(step.record, day.minutes), day.positions), 5.0);
    const fit::Track week = fit::ReferenceTrack(mean, fit::Window{0, 7}, 10.0);
    const std::vector<fit::Position> model = fit::ModelPositions(step.record, week.minutes);
    const auto held = static_cast<std::size_t>(std::lround(step.holdsDays * 144.0));
    ASSERT_LT(held + 1, week.minutes.size());
    EXPECT_GT(step.holdsDays, 1.0);
    EXPECT_LT(step.holdsDays, 6.0);
    for (std::size_t i : {held, held + 1}) {
      const double d = fit::RmsDistance({model[i]}, {week.positions[i]});
      if (i == held) EXPECT_LE(d, 50.0);
      else EXPECT_GT(d, 50.0);
    }
    EXPECT_NE(step.warning.find(": decays fast: within 50 km for " + files::HoldingText(step.holdsDays) +
                                " from 2026-11-25 "),
              std::string::npos)
        << step.warning;
  }
  // An ordinary set holds over its week and is not warned about.
  const elements::PublishedSet iss = SetOf(kIss);
  const fit::FitStep ordinary =
      fit::FitToSgp4(iss, elements::ToRecord(iss, "ISS", 0), fit::Window{0, 7});
  EXPECT_FALSE(ordinary.decaysFast);
  EXPECT_EQ(ordinary.warning, "");
  EXPECT_EQ(ordinary.window.toDay, 7.0);
}
