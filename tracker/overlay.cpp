// What the front-ends draw over the map (screen/overlay.h): each marker's name, the
// station's call sign, the chosen satellite's footprint and ground track for the next
// orbit, the night side, and the sky plot of its pass. None of it is part of the map's
// picture: the keys L, N and S switch it, and the picture stays the same.
#include <algorithm>
#include <cmath>

#include "tracker/tracker.h"

namespace tracker {

namespace {

// The ground track: one orbit, in steps of about a minute, no more than this many.
constexpr int kMostTrackSteps = 240;
constexpr double kTrackStepDays = 1.0 / 1440.0;
// The ground track is worked out again once the clock is this far past its start.
constexpr double kTrackRenewDays = 60.0 / 86400.0;

constexpr const char* kOverlayKeys = "L names  N night  S sky";

}  // namespace

void Tracker::OverlayKey(screen::Key key) {
  switch (key) {
    case 'L':
    case 'l': overlayOn_ = !overlayOn_; break;
    case 'N':
    case 'n': nightOn_ = !nightOn_; break;
    case 'S':
    case 's': skyOn_ = !skyOn_; break;
    default: return;
  }
  if (currentView_ == View::MapView) ShowOverlay();
}

// The F10 choice, while there is one.
int Tracker::OverlaySatellite() const { return mapSelectionActive_ ? mapSelection_ : 0; }

// The overlay's part of a map step of satellite i (0: a pass with no satellite).
void Tracker::MapOverlayStep(int i, const screen::Clock::Reading& now) {
  if (i != 0 && i == OverlaySatellite()) FollowOnMap(i, now);
  if (nightOn_) UpdateNight(now);
  ShowOverlay();
}

// The footprint at the step's sub-point, from the step's own evaluation; the ground track
// from the step's instant for one orbit, from evaluations of a model of its own.
void Tracker::FollowOnMap(int i, const screen::Clock::Reading& now) {
  const orbit::Satellite& sat = sats_[static_cast<std::size_t>(i - 1)];
  footprint_ = GroundRuns(mapSettings_, Footprint({model_.SubLat, model_.SubLong}, model_.OrbitRadius));
  const double t = orbit::TrackerDayNumber(now.date, now.time, sat.EpochYear);
  if (followed_ == i && std::fabs(t - trackFrom_) < kTrackRenewDays) return;
  followed_ = i;
  trackFrom_ = t;
  orbit::Satellite copy = sat;  // the evaluations write the model's columns
  overlayModel_.LookupYearAngle(copy.EpochYear);
  overlayModel_.UpdateSecular(copy, t);
  const double period = 1.0 / copy.CurrentMeanMotion;
  const int steps = std::clamp(static_cast<int>(std::ceil(period / kTrackStepDays)), 2, kMostTrackSteps);
  std::vector<GroundPoint> points;
  for (int k = 0; k <= steps; ++k) {
    const double tk = t + period * k / steps;
    overlayModel_.UpdateSecular(copy, tk);
    if (!overlayModel_.SecularFinite(copy)) break;
    overlayModel_.ComputeLookAngles(copy, tk, false);
    if (!overlayModel_.LookAnglesFinite()) break;
    points.push_back({overlayModel_.SubLat, overlayModel_.SubLong});
  }
  groundTrack_ = GroundRuns(mapSettings_, points);
}

// The night side for the clock's minute.
void Tracker::UpdateNight(const screen::Clock::Reading& now) {
  const std::string minute = now.date + " " + now.time.substr(0, 5);
  if (minute == nightMinute_ && !night_.bits.empty()) return;
  std::int64_t unix = 0;
  if (!screen::Clock::ParseInstant(now.date + " " + now.time, unix)) return;
  nightMinute_ = minute;
  const sky::Vector3 sun = sky::SunDirectionEarthFixed(sky::JulianDateOfUnix(static_cast<double>(unix)));
  night_ = NightSide(mapSettings_, sun);
}

void Tracker::ShowOverlay() {
  screen::Overlay overlay;
  overlay.shown = overlayOn_;
  overlay.keys = kOverlayKeys;
  overlay.markers.push_back(
      {screen::OverlayMarker::Kind::Station, {stationX_, stationY_}, stationCall_, 0});
  int chosen = 0;
  for (int k = 1; k <= loadedCount_; ++k) {
    const std::size_t n = static_cast<std::size_t>(k - 1);
    if (!markerOnMap_[n]) continue;
    const bool disc = markerShape_[n] == MarkerShape::Disc;
    if (disc) chosen = k;
    overlay.markers.push_back({disc ? screen::OverlayMarker::Kind::Chosen : screen::OverlayMarker::Kind::Satellite,
                               {static_cast<float>(markerLeft_[n] + 4), static_cast<float>(markerTop_[n] + 2)},
                               sats_[n].SatName, k - 1});
  }
  if (chosen != 0 && chosen == followed_ && chosen == OverlaySatellite()) {
    overlay.paths.push_back({screen::OverlayPath::Kind::Track, chosen - 1, groundTrack_});
    overlay.paths.push_back({screen::OverlayPath::Kind::Footprint, chosen - 1, footprint_});
  }
  if (nightOn_) overlay.night = night_;
  pc_.SetOverlay(std::move(overlay));
}

}  // namespace tracker
