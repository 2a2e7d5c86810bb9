/*
 * Finds the next pass, or the one under way, and samples the satellite's direction along it as
 * time-ordered points for PlanPass. FindPassTrack sets the time limits and walks them in even
 * steps; Fill adds points between two steps where the azimuth swings fast, so that unwrapping by
 * the shorter way stays unambiguous.
 */
#include "radio/pass_track.h"

#include <algorithm>
#include <cmath>

#include "pass_search/pass_search.h"

namespace radio {

namespace {

// The shorter way round between two azimuths, degrees.
double TurnBetween(double a, double b) {
  const double d = std::fmod(std::fabs(b - a), 360.0);
  // Azimuths 350 and 10 differ by 340, which gives 20 across north.
  return std::min(d, 360.0 - d);
}

// Points between `a` and `b` where the azimuth turns more than kTrackTurn, halving
// the gap down to a twentieth of a second.
void Fill(const orbit::Satellite& sat, const orbit::PreciseStation& station, TrackPoint a,
          TrackPoint b, std::vector<TrackPoint>& out, int depth) {
  constexpr double kFinest = 0.05 / 86400.0;
  if (depth > 20 || b.t - a.t <= kFinest || TurnBetween(a.azimuth, b.azimuth) <= kTrackTurn) return;
  const double t = 0.5 * (a.t + b.t);
  const orbit::PreciseLook look = orbit::EvaluatePrecise(sat, station, t);
  const TrackPoint middle{t, look.Azimuth, look.Elevation};
  // Earlier half, middle, later half: this order keeps `out` sorted by time.
  Fill(sat, station, a, middle, out, depth + 1);
  out.push_back(middle);
  Fill(sat, station, middle, b, out, depth + 1);
}

}  // namespace

std::optional<PassTrack> FindPassTrack(const orbit::OrbitModel& model, const orbit::Satellite& sat,
                                       const orbit::PreciseStation& station, double t, double span) {
  orbit::OrbitModel search = model;
  const pass_search::SearchResult found = pass_search::FindPasses(search, sat, t, t + span);
  PassTrack track;
  double from = t, to = t + span;
  if (found.visibility == pass_search::Visibility::AlwaysUp) {
    track.inProgress = true;
  } else if (found.visibility == pass_search::Visibility::Passes && !found.passes.empty()) {
    const pass_search::Pass& pass = found.passes.front();
    track.inProgress = pass.inProgress || pass.aos <= t;
    // A pass already under way is tracked from `t`, not from its rise.
    from = std::max(t, pass.aos);
    to = pass.los;
  } else {
    return std::nullopt;
  }
  // An empty span makes `count` 0, leaving a single point.
  if (!(to > from)) to = from;

  const double step = std::max(kTrackStep, (to - from) / kTrackPoints);
  const auto count = static_cast<long>(std::ceil((to - from) / step));
  auto at = [&](double when) {
    const orbit::PreciseLook look = orbit::EvaluatePrecise(sat, station, when);
    return TrackPoint{when, look.Azimuth, look.Elevation};
  };
  track.points.push_back(at(from));
  for (long k = 1; k <= count; ++k) {
    // The last point is exactly `to`, free of rounding; its step may be shorter.
    const double when = k == count ? to : from + static_cast<double>(k) * step;
    const TrackPoint next = at(when);
    // Fill takes the last point by value, since its push_back may move the vector's storage.
    Fill(sat, station, track.points.back(), next, track.points, 0);
    track.points.push_back(next);
  }
  return track;
}

}  // namespace radio
