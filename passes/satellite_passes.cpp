#include "passes/satellite_passes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "passes/horizon_passes.h"

namespace passes {

namespace {

// Near the horizon the model's rounding makes the elevation a staircase that can cross
// 0 a few times within a second or two; a crossing the search gives as a pass of its own
// that meets or overlaps the pass before (in whole seconds) belongs to that pass.
void Join(ListedPass& earlier, const ListedPass& later) {
  if (later.los > earlier.los) {
    earlier.los = later.los;
    earlier.pass.los = later.pass.los;
    earlier.pass.losAzimuth = later.pass.losAzimuth;
  }
  if (later.pass.maxElevation > earlier.pass.maxElevation) {
    earlier.tca = later.tca;
    earlier.pass.tca = later.pass.tca;
    earlier.pass.tcaAzimuth = later.pass.tcaAzimuth;
    earlier.pass.maxElevation = later.pass.maxElevation;
  }
}

// A pass under way at the span's start rose before it: the instant it came over the
// 0-degree horizon, looked for back from the start in steps and bisected to the search's
// resolution; the start itself when it has been up for longer than a day (or the orbit
// cannot be evaluated there). The middle of the pass and with it the pass's name in a
// calendar are then those a list of an earlier start gives it.
double RiseBefore(double start, const LookAt& look) {
  constexpr double kStep = 60.0 / 86400.0, kLongest = 1.0;
  const auto up = [&](double t) { return look(t).elevation >= 0.0f; };  // false for NaN
  double above = start;
  for (double back = kStep; back <= kLongest; back += kStep) {
    double below = start - back;
    if (up(below)) {
      above = below;
      continue;
    }
    while (above - below > pass_search::kResolution) {
      const double mid = below + (above - below) * 0.5;
      if (!(mid > below && mid < above)) break;
      (up(mid) ? above : below) = mid;
    }
    return above;
  }
  return start;
}

// How many parts of the pass over `horizon` ended before `start`, between its rise and
// the start: the parts listed from the start are numbered on from them.
int PartsEndedBefore(const pass_search::Pass& pass, double rise, double start, const sky::Horizon& horizon,
                     const LookAt& look) {
  if (horizon.Flat() || !(rise < start)) return 0;
  pass_search::Pass before = pass;
  before.aos = rise;
  before.los = start;
  before.tca = start;
  before.inProgress = false;
  int ended = 0;
  for (const pass_search::Pass& part : OverHorizon(before, horizon, look))
    if (part.los < start) ++ended;
  return ended;
}

}  // namespace

SatelliteList ListFound(const std::string& name, const pass_search::SearchResult& found, double start, UnixTime from,
                        double days, const ListChoice& choice, const SunStation& sunStation, const LookAt& look,
                        const RevolutionAt& revolution) {
  const float minElevation = choice.minElevation;
  const sky::Horizon& horizon = choice.horizon;
  SatelliteList result;
  const auto unix = [&](double t) { return static_cast<double>(from) + (t - start) * 86400.0; };
  const auto listedOf = [&](const pass_search::Pass& pass) {
    ListedPass listed;
    listed.satellite = name;
    listed.pass = pass;
    listed.aos = pass.inProgress ? from : static_cast<UnixTime>(std::floor(unix(pass.aos)));
    listed.tca = static_cast<UnixTime>(std::floor(unix(pass.tca) + 0.5));
    listed.los = static_cast<UnixTime>(std::ceil(unix(pass.los)));
    return listed;
  };
  std::vector<ListedPass> own;
  if (found.visibility == pass_search::Visibility::AlwaysUp && !horizon.Flat()) {
    // Up over the whole span, but perhaps not always over the station's own horizon:
    // the whole span as one pass, with its highest point still to be found.
    pass_search::Pass whole;
    whole.aos = start;
    whole.los = start + days;
    whole.tca = start - 1.0;
    whole.inProgress = true;
    own.push_back(listedOf(whole));
  } else if (found.visibility != pass_search::Visibility::Passes) {
    const bool up = found.visibility == pass_search::Visibility::AlwaysUp;
    if (up && found.startElevation < minElevation) return result;
    result.steady.push_back({name, up, found.startAzimuth, found.startElevation});
    return result;
  }
  for (const pass_search::Pass& pass : found.passes) {
    const ListedPass listed = listedOf(pass);
    if (!own.empty() && listed.aos <= own.back().los)
      Join(own.back(), listed);
    else
      own.push_back(listed);
  }
  std::vector<ListedPass> parts;
  for (const ListedPass& zero : own) {
    double rise = zero.pass.aos;
    int number = 0;
    if (zero.pass.inProgress && found.visibility == pass_search::Visibility::Passes) {
      rise = RiseBefore(zero.pass.aos, look);
      number = PartsEndedBefore(zero.pass, rise, zero.pass.aos, horizon, look);
    }
    for (const pass_search::Pass& part : OverHorizon(zero.pass, horizon, look)) {
      ListedPass listed = listedOf(part);
      listed.part = ++number;
      listed.zeroDegree = zero.pass;
      listed.aos0 = zero.aos;
      listed.middle0 = static_cast<UnixTime>(std::floor(unix((rise + zero.pass.los) / 2) + 0.5));
      listed.los0 = zero.los;
      parts.push_back(listed);
    }
  }
  if (found.visibility == pass_search::Visibility::AlwaysUp && parts.size() == 1 &&
      parts.front().pass.aos == start && parts.front().pass.los == start + days) {
    // Over the station's own horizon throughout as well.
    if (!(found.startElevation < minElevation))
      result.steady.push_back({name, true, found.startAzimuth, found.startElevation});
    return result;
  }
  if (found.visibility == pass_search::Visibility::AlwaysUp && parts.empty()) {
    result.steady.push_back({name, false, found.startAzimuth, found.startElevation});
    return result;
  }
  // The revolution and the light of the passes listed only: they cost samples of the orbit.
  for (ListedPass& listed : parts) {
    if (listed.pass.maxElevation < minElevation) continue;
    listed.revolution = revolution(listed.pass.aos);
    listed.light = VisibilityOf(listed.pass, look, Instants{static_cast<double>(from), start}, sunStation);
    if (listed.light.seen == Seen::Visible) {
      listed.visibleFrom = std::max(listed.aos, static_cast<UnixTime>(std::floor(unix(listed.light.visibleFrom))));
      listed.visibleTo = std::min(listed.los, static_cast<UnixTime>(std::ceil(unix(listed.light.visibleTo))));
    }
    if (!choice.visibleOnly || listed.light.seen == Seen::Visible) result.passes.push_back(std::move(listed));
  }
  return result;
}

PassList MergeLists(UnixTime from, double days, const ListChoice& choice, std::vector<SatelliteList>&& lists) {
  PassList list;
  list.from = from;
  list.days = days;
  list.ownHorizon = !choice.horizon.Flat();
  std::size_t passes = 0;
  for (const SatelliteList& one : lists) passes += one.passes.size();
  list.passes.reserve(passes);
  for (SatelliteList& one : lists) {
    list.passes.insert(list.passes.end(), std::make_move_iterator(one.passes.begin()),
                       std::make_move_iterator(one.passes.end()));
    list.steady.insert(list.steady.end(), one.steady.begin(), one.steady.end());
    list.leftOut.insert(list.leftOut.end(), one.leftOut.begin(), one.leftOut.end());
  }
  if (choice.visibleOnly) list.steady.clear();
  std::stable_sort(list.passes.begin(), list.passes.end(),
                   [](const ListedPass& a, const ListedPass& b) { return a.aos < b.aos; });
  return list;
}

}  // namespace passes
