// The track a rotator's plan is made from: the pass under way or the next one, its rise
// and set from the pass search, its directions from the model's double-precision
// evaluation, the same one that points the antenna.
#pragma once

#include <optional>
#include <vector>

#include "orbit/orbit_model.h"
#include "orbit/precise_look.h"
#include "orbit/satellite.h"
#include "radio/pass_plan.h"

namespace radio {

struct PassTrack {
  bool inProgress = false;        // up at the instant asked: the track starts there
  std::vector<TrackPoint> points;  // from the rise (or that instant) to the set, by time
};

// Points lie at most this far apart, and closer where the azimuth turns fast (near the
// zenith), so that no two neighbours are more than kTrackTurn apart.
constexpr double kTrackStep = 1.0 / 86400.0;  // days
constexpr double kTrackTurn = 5.0;            // degrees
// A track has at most this many points at its longest step; a long pass (a high orbit)
// is sampled more coarsely.
constexpr double kTrackPoints = 2000;

// The pass of `sat` under way at DayNumber `t`, or else the next to rise before
// `t + span` (days): its rise and set by the pass search over `model` (whose station is
// set; a copy is used), its directions seen from `station`. A satellite up for the
// whole span gives the track from `t` to the span's end. None when it does not rise.
// `sat` must pass orbit::CanEvaluate.
std::optional<PassTrack> FindPassTrack(const orbit::OrbitModel& model, const orbit::Satellite& sat,
                                       const orbit::PreciseStation& station, double t, double span);

}  // namespace radio
