// The rotator and radio links: while a satellite is tracked, its direction and
// Doppler-corrected frequencies, from the model's equations in double precision, go to
// rotctld and rigctld; the tracked satellite and the links' state are shown on a row the
// screens leave free. Without the settings none of this exists.
#include <algorithm>
#include <string>

#include "tracker/tracker.h"

namespace tracker {

namespace {

constexpr int kTableStateRow = kStatusRow;  // empty in the table
constexpr int kMapStateRow = 1;             // above the map's northernmost coastline
constexpr std::size_t kHalfWidth = 39;
constexpr std::size_t kTrackedNameWidth = 10;

// Where start-up lists the lines of RADIO.TXT that are ignored.
constexpr int kProblemRow = 7;
constexpr int kProblemRows = 4;

}  // namespace

Tracker::~Tracker() {
  if (!rotator_ && !rig_) return;
  // The links send what is still due and say goodbye, both at once; their last state is
  // then written to the screen, which a headless run's screen dump keeps. The tracking
  // ends with the program: a changed offset is saved.
  if (rotator_) rotator_->BeginClose();
  if (rig_) rig_->BeginClose();
  if (rotator_) rotator_->Close();
  if (rig_) rig_->Close();
  ShowLinkState(true);
  EndRigFollow();
}

void Tracker::StartLinks() {
  if (linkSettings_.rotator) {
    // Without ORBIT_ROTATOR_LIMITS the range is asked of rotctld.
    rotator_ = std::make_unique<radio::RotatorLink>(*linkSettings_.rotator, radio::LinkTiming{}, radio::RotatorPacing{},
                                                    !linkSettings_.rotatorSettings.limits);
    StartRotator();
  }
  if (linkSettings_.rig) {
    rig_ = std::make_unique<radio::RigLink>(*linkSettings_.rig);
    holdDial_ = linkSettings_.holdDial;
    ReadRadioChannels();
    int row = kProblemRow;
    for (std::size_t k = 0; k < radioFile_.problems.size() && row < kProblemRow + kProblemRows; ++k, ++row) {
      std::string line = radioFile_.problems[k];
      if (row == kProblemRow + kProblemRows - 1 && k + 1 < radioFile_.problems.size())
        line = std::to_string(radioFile_.problems.size() - k) + " lines of " + paths_.radio + " are ignored";
      line.resize(std::min<std::size_t>(line.size(), screen::kColumns - 4));
      pc_.Locate(row, 4);
      pc_.PrintLine(line);
    }
  }
  if (rotator_ || rig_)
    preciseStation_ = orbit::SetupStationPrecise(station_.StationLat, station_.StationLong, station_.StationHeight);
}

void Tracker::TrackingChanged() {
  followedInstant_.clear();
  ForgetRotatorPlan();
  if (tracked_ == 0) {
    if (rotator_) rotator_->Want(std::nullopt);
    if (rig_) rig_->Want(std::nullopt);
  }
}

// The tracked satellite's values go out at the end of its own steps, in either view.
void Tracker::FollowTracked(int i, const screen::Clock::Reading& now) {
  if (!LinksSet()) return;
  SendTracked(i, now);
  ShowLinkState(false);
}

void Tracker::SendTracked(int i, const screen::Clock::Reading& now) {
  if (tracked_ != 0 && i == tracked_) {
    // The screens count whole seconds: one evaluation per second is enough for the
    // rotator (and for a radio in FM).
    const std::string instant = now.date + " " + now.time;
    // While the rotator's range is still asked of rotctld, every step looks again.
    if (instant != followedInstant_ || RotatorAwaitsRange()) {
      followedInstant_ = instant;
      const std::size_t n = static_cast<std::size_t>(i - 1);
      const orbit::Satellite& sat = sats_[n];
      const double t = orbit::TrackerDayNumberPrecise(now.date, now.time, sat.EpochYear);
      const orbit::PreciseLook look = orbit::EvaluatePrecise(sat, preciseStation_, t);
      if (rotator_) rotator_->Want(RotatorCommand(sat, t, look));
      if (rig_ && !RigBetweenSeconds()) RigWant(look.RangeRate);
    }
  }
  if (RigBetweenSeconds()) RigFollowFinely(now);
  RigDial();
}

int Tracker::LinkStateRow() const { return currentView_ == View::MapView ? kMapStateRow : kTableStateRow; }

// The row is written only when its text changes (or the screen was cleared): the tracked
// satellite's name, then the rotator's state and the radio's, the radio's from column 41
// when both links are set.
void Tracker::ShowLinkState(bool force) {
  if (!LinksSet()) return;
  std::string text;
  if (const orbit::Satellite* sat = TrackedSatellite(); sat != nullptr)
    text = sat->SatName.substr(0, kTrackedNameWidth) + ": ";
  if (rotator_) text += RotatorStateText((rig_ ? kHalfWidth : static_cast<std::size_t>(kBlankWidth)) - text.size());
  if (rig_) {
    const std::string rig = RigText();
    if (rotator_) {
      // The radio from column 41, or further left when its text needs the room and the
      // rotator's leaves it.
      text.resize(std::min(text.size(), kHalfWidth));
      const std::size_t width = static_cast<std::size_t>(kBlankWidth);
      const std::size_t at = std::max(text.size() + 1, width - std::min(rig.size(), width));
      text.resize(std::min(at, kHalfWidth + 1), ' ');
    }
    text += rig;
  }
  text.resize(kBlankWidth, ' ');
  if (!force && text == shownLinkState_ && shownLinkView_ == currentView_) return;
  shownLinkState_ = text;
  shownLinkView_ = currentView_;
  if (currentView_ == View::TableView) pc_.Color(7);
  pc_.Locate(LinkStateRow(), 1);
  pc_.Print(text);
}

}  // namespace tracker
