/*
 * Decides over which days a published set is fitted to SGP4, runs the fit and keeps the fitted
 * record only if it comes closer than the straight one. FitToSgp4 builds the track and, with a
 * station, its pass edges; FitToTrack makes one fit against them and fills a FitStep. FitToSgp4
 * then measures how long the record holds and may fit again on the first day alone. Windows are in
 * days after the record's epoch and become Unix seconds for the text.
 */
#include "fit/set_fit.h"

#include <algorithm>
#include <cmath>

#include "elements/element_sets.h"
#include "files/fit_file.h"
#include "fit/pass_edges.h"
#include "format/calendar.h"
#include "format/text.h"

namespace fit {

namespace {

constexpr double kSecondsPerDay = 86400.0;

std::string Figure(double km) { return format::Printed("%.1f", km); }

}  // namespace

int DefaultFitDays(const elements::PublishedSet& set) {
  const bool deepSpace = set.meanMotion > 0 && 1440.0 / set.meanMotion >= sgp4::kDeepSpaceMinutes;
  // As a float, 0.3 is slightly above the double 0.3, so without the cast a float eccentricity of
  // 0.3 would count as higher than the limit.
  return deepSpace && set.eccentricity > static_cast<float>(kHighEccentricity) ? kHighEccentricFitDays : kDefaultFitDays;
}

double RecordEpochUnixSeconds(const files::ElementRecord& record) {
  return elements::EpochUnixSeconds(static_cast<int>(std::lround(record.EpochYear)), record.EpochDay);
}

Window FitWindowAt(const files::ElementRecord& record, std::int64_t now, int days) {
  const double epoch = RecordEpochUnixSeconds(record);
  std::int64_t dayStart = now - now % 86400;
  // The remainder takes the sign of `now`, so before 1970 the subtraction above rounds up to the
  // next midnight: -1 gives 0, and this step brings it to -86400.
  if (now % 86400 < 0) dayStart -= 86400;
  // With an epoch at noon on the 1st, a clock on the 3rd and 7 days, the window runs from 1.5 to
  // 8.5.
  const double from = std::max(0.0, (static_cast<double>(dayStart) - epoch) / kSecondsPerDay);
  return Window{from, from + days};
}

std::int64_t WindowStart(const files::ElementRecord& record, const Window& window) {
  return std::llround(RecordEpochUnixSeconds(record) + window.fromDay * kSecondsPerDay);
}

std::int64_t WindowEnd(const files::ElementRecord& record, const Window& window) {
  return std::llround(RecordEpochUnixSeconds(record) + window.toDay * kSecondsPerDay);
}

std::string WindowText(std::int64_t from, std::int64_t to) {
  const std::tm a = format::UtcParts(from), b = format::UtcParts(to);
  const bool atMidnight = from % 86400 == 0 && to % 86400 == 0;
  const char* clock = atMidnight ? "" : " %H:%M";
  const std::string start = format::UtcText(from, (std::string("%Y-%m-%d") + clock).c_str());
  const std::string end = format::UtcText(to, ((a.tm_year == b.tm_year ? "%m-%d" : "%Y-%m-%d") + std::string(clock)).c_str());
  return start + " to " + end;
}

FitStep FitToSgp4(const elements::PublishedSet& set, const files::ElementRecord& straight, const Window& window,
                  const files::FitStation* station) {
  FitStep step;
  step.record = straight;
  step.window = window;
  const std::string name = straight.SatName;
  if (!set.bstar) {
    step.log = name + ": straight, not fitted (no B* drag term published)";
    return step;
  }
  const sgp4::Elements mean = elements::Sgp4ElementsOf(set);
  const Track whole = ReferenceTrack(mean, window);
  // The fit of a track, for the station's rises and sets over its window too.
  auto fitOver = [&](const Track& track, const Window& span, const Effort& effort) {
    if (station == nullptr) return FitToTrack(straight, track, span, effort);
    // Edges are taken over the span being fitted, so a one-day fit is led by that day's passes
    // alone.
    const PassEdges edges = PassEdgesOver(mean, span, *station);
    FitStep fitted = FitToTrack(straight, track, span, effort, &edges);
    // A satellite that neither rises nor sets there (a geostationary one) is fitted
    // as anywhere else: its fit does not depend on the station.
    if (!edges.samples.empty()) fitted.station = *station;
    return fitted;
  };
  // Held to the last position of the window asked for (10 minutes apart).
  auto holdsWhole = [&](const FitStep& s) { return s.holdsDays + 11.0 / 1440.0 >= window.toDay - window.fromDay; };
  const Window firstDay{window.fromDay, std::min(window.toDay, window.fromDay + kFastDecayWindowDays)};
  auto dayFit = [&](int tried) {
    FitStep day = fitOver(ReferenceTrack(mean, firstDay), firstDay, Effort{});
    day.iterations += tried;
    // Measured on the whole track, not the day's, so that it compares with the holding time of the
    // full fit.
    if (day.tried) day.holdsDays = HoldingDays(day.record, whole, kHoldingKm);
    return day;
  };
  bool dayOnly = set.meanMotionDot >= kFastDecay;
  if (dayOnly) {
    step = dayFit(0);
  } else {
    step = fitOver(whole, window, Effort{30, 5, kHopelessKm});
    if (step.tried) step.holdsDays = HoldingDays(step.record, whole, kHoldingKm);
    // A fit that gives up, or that does not hold over its window: a day's fit instead
    // when that holds longer.
    if (step.gaveUp || (step.tried && !holdsWhole(step))) {
      FitStep day = dayFit(step.iterations);
      // A fit that gave up is replaced whatever the day's fit achieves; otherwise the day's must
      // hold strictly longer.
      if (step.gaveUp || day.holdsDays > step.holdsDays) {
        step = day;
        dayOnly = true;
      } else {
        // dayFit has already added this step's count: 12 iterations here and 9 for the day come
        // back as 21.
        step.iterations = day.iterations;
      }
    }
  }
  if (!step.tried) return step;
  step.log += EdgesText(step);
  // Judged on the window asked for, since step.window may by now be a single day or end where SGP4
  // stops.
  step.decaysFast = !holdsWhole(step);
  if (step.decaysFast) {
    const std::int64_t from = WindowStart(straight, step.window);
    step.warning = "warning: " + name + ": decays fast: within " + std::to_string(static_cast<int>(kHoldingKm)) + " km for " +
                   files::HoldingText(step.holdsDays) + " from " + format::UtcText(from, "%Y-%m-%d %H:%M") +
                   (dayOnly ? " (fitted for one day)" : "") + "; update its elements daily";
  }
  return step;
}

std::string EdgesText(const FitStep& step) {
  if (!step.station || step.edges == 0) return "";
  return format::Printed("; %d rises and sets over the station %.1f s rms from SGP4's (straight %.1f s)", step.edges,
                         step.seconds, step.straightSeconds);
}

FitStep FitToTrack(const files::ElementRecord& straight, const Track& reference, const Window& window,
                   const Effort& effort, const PassEdges* edges) {
  FitStep step;
  step.record = straight;
  step.window = window;
  const std::string name = straight.SatName;
  // 36 samples 10 minutes apart stand for the 6 hours. The track must also begin at the window's
  // start, with 1e-9 day allowed for rounding.
  if (reference.minutes.size() < 36 || reference.FirstDay() > window.fromDay + 1e-9) {
    step.log = name + ": straight, not fitted (SGP4 gives no orbit for the window's first 6 hours)";
    return step;
  }
  const Outcome outcome = FitRecord(straight, reference, effort, edges);
  step.tried = true;
  if (edges != nullptr)
    for (const EdgeSample& e : edges->samples) step.edges += e.atEdge ? 1 : 0;
  step.gaveUp = outcome.gaveUp;
  step.iterations = outcome.iterations;
  step.straightRms = outcome.straightRms;
  // The 1e-6 day, about 0.09 s, absorbs rounding. A track that ends sooner cuts step.window, and
  // this must come before the span is put into words for the log.
  const bool whole = reference.LastDay() + 1e-6 >= window.toDay;
  if (!whole) step.window.toDay = reference.LastDay();
  std::string span = WindowText(WindowStart(straight, step.window), WindowEnd(straight, step.window));
  if (!whole) span += " (SGP4 stops there)";
  step.straightSeconds = outcome.straightSeconds;
  // Better() goes by what was fitted: with edges the seconds weigh in, so a record may be taken
  // although its km rms is the larger.
  if (outcome.Better()) {
    step.better = true;
    step.record = outcome.record;
    step.rms = outcome.fittedRms;
    step.seconds = outcome.fittedSeconds;
    step.log = name + ": fitted for " + span + ", " + Figure(outcome.fittedRms) + " km rms (straight " +
               Figure(outcome.straightRms) + " km)";
  } else {
    // The straight record stays, so rms and seconds take its figures and still describe
    // step.record.
    step.rms = outcome.straightRms;
    step.seconds = outcome.straightSeconds;
    step.log = name + ": straight, " + Figure(outcome.straightRms) + " km rms for " + span +
               " (a fit does not do better)";
  }
  return step;
}

}  // namespace fit
