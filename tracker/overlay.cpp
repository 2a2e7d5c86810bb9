// What the front-ends draw over the map (screen/overlay.h): each marker's name, the
// station's call sign, the chosen satellite's footprint and ground track for the next
// orbit, the night side, and the sky plot of its pass. None of it is part of the map's
// picture: the keys L, N and S switch it, and the picture stays the same.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "format/calendar.h"
#include "tracker/tracker.h"

namespace tracker {

namespace {

// The ground track: one orbit, in steps of about a minute, no more than this many.
constexpr int kMostTrackSteps = 240;
constexpr double kTrackStepDays = 1.0 / 1440.0;
// The ground track is worked out again once the clock is this far past its start.
constexpr double kTrackRenewDays = 60.0 / 86400.0;

constexpr const char* kOverlayKeys = "L names  N night  S sky";

// The sky view: a panel over the middle of the map (rows 2 to 21), the pass looked for
// up to two days ahead, a steady satellite looked at again after a day.
constexpr int kSkyLeft = 128, kSkyTop = 8, kSkyRight = 512, kSkyBottom = 168;
constexpr double kSkySearchDays = 2.0;
constexpr double kSkyRenewDays = 1.0;

// The period in days at DayNumber `t` of `sat`, a copy for the overlay's own model, which
// is set for the copy's epoch year on the way.
double PeriodAt(orbit::OrbitModel& model, orbit::Satellite& sat, double t) {
  model.LookupYearAngle(sat.EpochYear);
  model.UpdateSecular(sat, t);
  return 1.0 / sat.CurrentMeanMotion;
}

}  // namespace

// The overlay's keys act on the map only: in the table they mean nothing.
void Tracker::OverlayKey(screen::Key key) {
  if (currentView_ != View::MapView) return;
  switch (key) {
    case 'L':
    case 'l': overlayOn_ = !overlayOn_; break;
    case 'N':
    case 'n': nightOn_ = !nightOn_; break;
    case 'S':
    case 's': skyOn_ = !skyOn_; break;
    default: return;
  }
  ShowOverlay();
}

// The F10 choice, while there is one.
int Tracker::OverlaySatellite() const { return mapSelectionActive_ ? mapSelection_ : 0; }

// The overlay's part of a map step of satellite i (0: a pass with no satellite).
void Tracker::MapOverlayStep(int i, const screen::Clock::Reading& now) {
  if (i != 0 && i == OverlaySatellite()) FollowOnMap(i, now);
  if (skyOn_ && i != 0 && i == SkySatellite()) FollowOnSky(i, now);
  if (nightOn_) UpdateNight(now);
  ShowOverlay();
}

// The footprint at the step's sub-point, from the step's own evaluation; the ground track
// from the step's instant for one orbit, from evaluations of a model of its own.
void Tracker::FollowOnMap(int i, const screen::Clock::Reading& now) {
  const orbit::Satellite& sat = sats_[static_cast<std::size_t>(i - 1)];
  footprint_ = GroundRuns(mapSettings_, Footprint({look_.SubLat, look_.SubLong}, look_.OrbitRadius));
  const double t = orbit::TrackerDayNumber(now.date, now.time, sat.EpochYear);
  if (followed_ == i && std::fabs(t - trackFrom_) < kTrackRenewDays) return;
  followed_ = i;
  trackFrom_ = t;
  orbit::Satellite copy = sat;  // the evaluations write the model's columns
  const double period = PeriodAt(overlayModel_, copy, t);
  const int steps = std::clamp(static_cast<int>(std::ceil(period / kTrackStepDays)), 2, kMostTrackSteps);
  std::vector<GroundPoint> points;
  for (int k = 0; k <= steps; ++k) {
    const double tk = t + period * k / steps;
    const orbit::SecularState secular = overlayModel_.UpdateSecular(copy, tk);
    if (!orbit::OrbitModel::SecularFinite(copy, secular)) break;
    const orbit::Evaluation look = overlayModel_.ComputeLookAngles(copy, secular, tk);
    if (!look.Finite()) break;
    points.push_back({look.SubLat, look.SubLong});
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
                               sats_[n].SatName, k - 1, k == tracked_});
  }
  if (chosen != 0 && chosen == followed_ && chosen == OverlaySatellite()) {
    overlay.paths.push_back({screen::OverlayPath::Kind::Track, chosen - 1, groundTrack_});
    overlay.paths.push_back({screen::OverlayPath::Kind::Footprint, chosen - 1, footprint_});
  }
  if (nightOn_) overlay.night = night_;
  if (skyOn_) overlay.sky = SkyPanel();
  pc_.SetOverlay(std::move(overlay));
}

// The tracked satellite; without one the F10 choice.
int Tracker::SkySatellite() const { return tracked_ != 0 ? tracked_ : OverlaySatellite(); }

// At the sky satellite's step: where it stands now (the step's own evaluation), and its
// pass in progress or the next one, worked out again once that pass is over.
void Tracker::FollowOnSky(int i, const screen::Clock::Reading& now) {
  const orbit::Satellite& sat = sats_[static_cast<std::size_t>(i - 1)];
  const double t = orbit::TrackerDayNumber(now.date, now.time, sat.EpochYear);
  std::optional<screen::SkyPoint> up;
  if (!(look_.Elevation < 0.0f)) up = screen::SkyPoint{look_.Azimuth, look_.Elevation};
  const bool over = sky_.visibility == pass_search::Visibility::Passes ? t > sky_.pass.los
                                                                       : t - sky_.dayAtSearch > kSkyRenewDays;
  if (sky_.satellite == i && !over) {
    sky_.now = up;
    return;
  }
  sky_ = SkyPass{};
  sky_.satellite = i;
  sky_.now = up;
  sky_.dayAtSearch = t;
  if (!screen::Clock::ParseInstant(now.date + " " + now.time, sky_.unixAtSearch)) return;
  orbit::Satellite copy = sat;  // the evaluations write the model's columns
  // From an orbit back, so that a pass in progress is found with its rise.
  const double period = PeriodAt(overlayModel_, copy, t);
  const pass_search::SearchResult found = pass_search::FindPasses(overlayModel_, copy, t - period, t + kSkySearchDays);
  sky_.visibility = found.visibility;
  const auto next = std::find_if(found.passes.begin(), found.passes.end(),
                                 [&](const pass_search::Pass& p) { return p.los >= t; });
  if (found.visibility == pass_search::Visibility::Passes && next == found.passes.end())
    sky_.visibility = pass_search::Visibility::NeverRises;
  if (sky_.visibility != pass_search::Visibility::Passes) return;
  sky_.pass = *next;
  sky_.track = sky_plot::TrackOf(overlayModel_, copy, next->aos, next->los, sky_plot::TrackSteps(next->aos, next->los));
  sky_.tca = sky_plot::SampleAt(overlayModel_, copy, next->tca);
}

screen::SkyPlot Tracker::SkyPanel() const {
  screen::SkyPlot plot;
  const int k = SkySatellite();
  if (k != 0 && sky_.satellite == k && sky_.visibility == pass_search::Visibility::Passes && !sky_.track.empty()) {
    sky_plot::SkySample aos = sky_.track.front();
    if (sky_.pass.inProgress) aos.t = -1;  // up since before the search began
    plot = sky_plot::PlotOf(sky_.track, aos, sky_.tca, sky_.track.back());
  }
  plot.left = kSkyLeft;
  plot.top = kSkyTop;
  plot.right = kSkyRight;
  plot.bottom = kSkyBottom;
  if (k == 0) {
    plot.title = "SKY VIEW";
    plot.lines = {"F10 chooses the satellite to show"};
    return plot;
  }
  plot.slot = k - 1;
  plot.title = sats_[static_cast<std::size_t>(k - 1)].SatName;
  if (sky_.satellite != k) return plot;  // until its next step
  plot.now = sky_.now;
  const auto time = [&](double t) {
    const double unix = static_cast<double>(sky_.unixAtSearch) + (t - sky_.dayAtSearch) * 86400.0;
    const auto whole = static_cast<std::int64_t>(std::floor(unix + 0.5));
    const bool today = format::UtcText(whole, "%m-%d") == format::UtcText(sky_.unixAtSearch, "%m-%d");
    return format::UtcText(whole, today ? "%H:%M:%S" : "%m-%d %H:%M:%S");
  };
  char line[80];
  switch (sky_.visibility) {
    case pass_search::Visibility::AlwaysUp:
      plot.title += "  IN VIEW";
      plot.lines = {"always above the horizon"};
      break;
    case pass_search::Visibility::NeverRises:
      plot.lines = {"does not rise in the next two days"};
      break;
    case pass_search::Visibility::Passes:
      plot.title += sky_.now ? "  IN VIEW" : "  NEXT PASS";
      if (!sky_.pass.inProgress) {
        std::snprintf(line, sizeof line, "AOS %s AZ %3.0f", time(sky_.pass.aos).c_str(),
                      static_cast<double>(sky_.pass.aosAzimuth));
        plot.lines.push_back(line);
      }
      std::snprintf(line, sizeof line, "TCA %s EL %4.1f", time(sky_.pass.tca).c_str(),
                    static_cast<double>(sky_.pass.maxElevation));
      plot.lines.push_back(line);
      std::snprintf(line, sizeof line, "LOS %s AZ %3.0f", time(sky_.pass.los).c_str(),
                    static_cast<double>(sky_.pass.losAzimuth));
      plot.lines.push_back(line);
      break;
  }
  return plot;
}


}  // namespace tracker
