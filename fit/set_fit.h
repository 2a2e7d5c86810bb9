// The fit of each imported set to SGP4 (see fit/fit.h): the record the model follows
// best over the days the programs will be used in, and the line the log shows for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "elements/published_set.h"
#include "files/element_file.h"
#include "files/fit_file.h"
#include "fit/fit.h"
#include "sgp4/sgp4.h"

namespace fit {

constexpr int kDefaultFitDays = 7;  // --fit-days
constexpr int kMinFitDays = 3;
constexpr int kMaxFitDays = 60;
// A high eccentric orbit of the deep-space kind (a period of at least
// sgp4::kDeepSpaceMinutes, an eccentricity above this) is fitted for
// kHighEccentricFitDays by default: far out its rises and sets are slow, so each km the
// model is off moves them by seconds, and the model, without the Moon's and the Sun's
// pull, drifts off SGP4 within days.
constexpr double kHighEccentricity = 0.3;
constexpr int kHighEccentricFitDays = 3;

// The days a set is fitted for when --fit-days does not say.
int DefaultFitDays(const elements::PublishedSet& set);

// A set whose published decay (half the rate of change of the mean motion) is at least
// this, rev/day^2, is re-entering: the model's steady decay cannot follow it for days,
// so it is fitted for a day at once.
constexpr double kFastDecay = 3e-3;
// How far from SGP4 predictions may be to count as holding, km.
constexpr double kHoldingKm = 50;
// A fit still this far (rms, km) after five rounds cannot come close: it gives up.
constexpr double kHopelessKm = 250;
// The window of a set that decays fast, days.
constexpr double kFastDecayWindowDays = 1;

// The epoch of a record as Unix seconds (UTC).
double RecordEpochUnixSeconds(const files::ElementRecord& record);

// The window a set is fitted for when the clock shows `now` (Unix seconds): `days`
// days from 0h UTC of that day, or from the epoch when it is later; in days after the
// epoch of `record`.
Window FitWindowAt(const files::ElementRecord& record, std::int64_t now, int days);

// A window's ends as Unix seconds, to the nearest second.
std::int64_t WindowStart(const files::ElementRecord& record, const Window& window);
std::int64_t WindowEnd(const files::ElementRecord& record, const Window& window);

// The window in words: "2027-01-03 to 01-10", a year given again only where it
// changes, the time of day added where it is not 0h ("2026-11-25 03:19 to 12-02 03:19").
std::string WindowText(std::int64_t from, std::int64_t to);

struct FitStep {
  files::ElementRecord record;  // the fitted record, or the straight one
  std::string log;              // "ISS: fitted for 2027-01-03 to 01-10, 2.1 km rms (straight 9.8 km)"
  bool tried = false;           // a fit was tried (it may not have done better)
  bool better = false;          // and `record` is the fitted one
  bool gaveUp = false;          // FitToTrack: the fit gave up (Effort)
  Window window;           // the days fitted for, after the epoch (shorter where SGP4 stops)
  double rms = 0;               // km over the window, of `record`
  double straightRms = 0;       // km, of the straight record
  int iterations = 0;           // all the fit's iterations, a try given up included
  // The record is more than kHoldingKm from SGP4 before the window asked for ends (or
  // SGP4 ends before it): `holdsDays` says how long it is within, and `warning` says so.
  bool decaysFast = false;
  double holdsDays = 0;
  std::string warning;          // "warning: MESAT1: decays fast: within 50 km for about 30 hours ..."
  // Fitted for a station's rises and sets too (FitToSgp4 with a station): the station,
  // how many rises and sets, and their rms in seconds from SGP4's, of `record` and of
  // the straight one.
  std::optional<files::FitStation> station;
  int edges = 0;
  double seconds = 0, straightSeconds = 0;
};

// Fits `straight` (the set converted as published) to SGP4 over `window`, sampled
// every 10 minutes, and with a station to the rises and sets SGP4 gives over it
// (pass_edges.h): then the pass times there lead, the positions elsewhere follow. The
// fitted record is taken only when it beats the straight one; otherwise the straight
// one stays and the log says why. A set that decays
// fast (its published decay at least kFastDecay, or a fit still more than kHopelessKm
// from SGP4 after five rounds, or more than kHoldingKm at its end) is fitted for the
// first kFastDecayWindowDays of the window instead. The step says how long the record
// holds within kHoldingKm when that is not the whole window.
FitStep FitToSgp4(const elements::PublishedSet& set, const files::ElementRecord& straight, const Window& window,
                  const files::FitStation* station = nullptr);

// The fit against a given track (SGP4's over `window`, as a rule), and the rises and
// sets of `edges`, without the rules for a set that decays fast.
FitStep FitToTrack(const files::ElementRecord& straight, const Track& reference, const Window& window,
                   const Effort& effort = {}, const PassEdges* edges = nullptr);

// What the log adds for a fit made for a station: "; 52 rises and sets over the
// station 0.2 s rms from SGP4's (straight 2.4 s)"; nothing without one.
std::string EdgesText(const FitStep& step);


}  // namespace fit
