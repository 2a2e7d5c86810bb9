// The tracking loop: every loaded satellite in turn, evaluated at the clock's instant
// and shown as a table row or on the map, for ever; Esc ends it, F9 switches the view,
// F10 (on the map) chooses one satellite.
#include <algorithm>
#include <string>
#include <string_view>

#include "tracker/tracker.h"

namespace tracker {

namespace {

// A table row is cleared from column 15 to 79.
constexpr int kRowClearWidth = kBlankWidth - kRowColumn + 1;

// The question of F10; its reply after "? " fills columns 43 to 79 (see AskOnBottomRow).
constexpr std::string_view kWhichSatellite = "WHICH SATELLITE. (DEPRESS ENTER TO EXIT)";

}  // namespace

void Tracker::TrackingLoop() {
  for (;;) {
    bool switchView = false;
    if (loadedCount_ == 0) {
      switchView = !EmptyPass();
    } else {
      for (int i = 1; i <= loadedCount_ && !switchView; ++i) switchView = !SatelliteStep(i);
    }
    if (switchView) ViewSwitch();  // then the loop starts again at satellite 1
  }
}

// With no satellite loaded the loop still takes a key per pass, so Esc ends the program,
// and F9 still switches between the (empty) table and the map. There is nothing to
// renew, so each pass pauses briefly instead of spinning on the keyboard.
bool Tracker::EmptyPass() {
  const screen::Key key = pc_.Inkey();
  if (key == screen::kEsc) TrackerExit();
  OverlayKey(key);
  if (SwitchPending()) return false;
  if (currentView_ == View::MapView) MapOverlayStep(0, pc_.clock().Read());
  ShowLinkState(false);
  pc_.Pause(5);
  return true;
}

// F9 is served wherever the loop stands: the test points lie between the statements of
// a step, which ends there when F9 came.
bool Tracker::SwitchPending() { return pc_.TakeEvent(9); }

bool Tracker::SatelliteStep(int i) {
  // At most one key per step; Esc ends the program, and with a link set T in the table
  // asks for the satellite to track, and the radio's keys act on the tracked one; the
  // overlay's keys switch what the front-ends draw over the map. Other keys are dropped.
  const screen::Key key = pc_.Inkey();
  if (key == screen::kEsc) TrackerExit();
  if ((key == 'T' || key == 't') && LinksSet() && currentView_ == View::TableView) AskTracked();
  else if (LinksSet()) RigKey(key);
  OverlayKey(key);
  if (SwitchPending()) return false;

  // One instant of the clock for every quantity of the step.
  const screen::Clock::Reading now = pc_.clock().Read();
  orbit::Satellite& sat = sats_[static_cast<std::size_t>(i - 1)];
  const double t = orbit::TrackerDayNumber(now.date, now.time, sat.EpochYear);
  model_.LookupYearAngle(sat.EpochYear);
  secular_ = model_.UpdateSecular(sat, t);
  if (!orbit::OrbitModel::SecularFinite(sat, secular_)) UnusableInLoop(sat);
  look_ = model_.ComputeLookAngles(sat, secular_, t);
  if (!look_.Finite()) UnusableInLoop(sat);
  if (SwitchPending()) return false;

  bool asked = false;
  if (currentView_ == View::MapView) {
    PlaceOnMap(i);
    asked = ServiceF10();
    StatusLine(i);
    MapOverlayStep(i, now);
  } else {
    if (LinksSet()) MarkTrackedRow();
    TableRow(i, now);
  }
  // After F10's question the step's instant is old: the links get the clock's own.
  FollowTracked(i, asked && LinksSet() ? pc_.clock().Read() : now);
  // The next step's key test is followed by a test point at once.
  return true;
}

// A set that passed the start-up check but whose orbit is no finite number at the
// clock's time: the notice of an unusable set, on a text screen of its own, instead
// of a row of "%NaN".
void Tracker::UnusableInLoop(const orbit::Satellite& sat) {
  pc_.SetTextMode();
  UnusableElementsNotice(sat);
}

void Tracker::TableRow(int i, const screen::Clock::Reading& now) {
  pc_.Color(7);
  pc_.Locate(3, 44);
  pc_.PrintLine(now.date);
  pc_.Locate(4, 37);
  pc_.PrintLine(now.time);

  // RiseAlert: a satellite between 0 and 1 degree of elevation, rising or setting; with
  // the station's own horizon, within a degree above it.
  const float horizon = horizon_.Flat() ? 0.0f : static_cast<float>(horizon_.ElevationAt(look_.Azimuth));
  if (look_.Elevation > horizon && look_.Elevation < horizon + 1.0f) {
    pc_.Color(31);
    pc_.Beep();
  }

  const int row = SatelliteRow(i);
  const std::string& name = sats_[static_cast<std::size_t>(i - 1)].SatName;
  pc_.Locate(row, kRowColumn);
  pc_.PrintLine(std::string(kRowClearWidth, ' '));
  pc_.Locate(row, NameColumn(name));
  pc_.PrintLine(name);
  pc_.Locate(row, kRowColumn);
  pc_.Print(rowTexts_[static_cast<std::size_t>(i - 1)].Text(secular_, look_));
}

void Tracker::TableScreen() {
  pc_.Out(screen::kColorSelectPort, 0);  // black border
  pc_.SetTextMode();
  pc_.ShowCursor(false);
  markedRow_ = 0;  // the cleared screen has no mark
  SettleDelay();
  pc_.Color(7);
  pc_.Locate(1, CallSignColumn(stationCall_));
  pc_.ShowCursor(false);
  pc_.PrintLine(stationCall_);
  pc_.Locate(2, 28);
  pc_.PrintLine("REALTIME SATELLITE TRACKING");
  pc_.Locate(3, 29);
  pc_.PrintLine("COORDINATES ON");
  pc_.Locate(4, 34);
  pc_.PrintLine("AT");
  pc_.Locate(4, 46);
  pc_.PrintLine("UTC");
  HeaderLines(7);
}

void Tracker::HeaderLines(int row) {
  pc_.Locate(row, 3);
  pc_.PrintLine(kHeaderLine1);
  pc_.Locate(row + 1, 3);
  pc_.Print(kHeaderLine2);
}

// F9: the other view, with the markers and the choice forgotten and the typed keys
// thrown away (the tracked satellite stays tracked). A press of F9 meanwhile is held and
// served after it.
void Tracker::ViewSwitch() {
  pc_.SetKeyTrap(9, screen::TrapState::Held);
  pc_.Cls();
  pc_.DiscardKeys();
  markersPlaced_ = false;
  mapSelectionActive_ = false;
  markerShape_.fill(MarkerShape::Cross);
  if (currentView_ == View::TableView) {
    currentView_ = View::MapView;
    MapScreen();
  } else {
    currentView_ = View::TableView;
    TableScreen();
  }
  ShowLinkState(true);  // the cleared screen gets the links' row again
  pc_.SetKeyTrap(9, screen::TrapState::Live);
}

// The F10 service point of a map step: F10 is held everywhere else. True when its
// question was asked.
bool Tracker::ServiceF10() {
  pc_.SetKeyTrap(10, screen::TrapState::Live);
  const bool pressed = pc_.TakeEvent(10);
  pc_.SetKeyTrap(10, screen::TrapState::Held);
  if (pressed) ChooseSatellite();
  return pressed;
}

// F10: asks for a satellite's name on row 25. While the question is shown F9 is off
// (its presses are lost) and F10 is held. With a link set the satellite chosen is also
// tracked; Enter alone clears the choice, not the tracking.
void Tracker::ChooseSatellite() {
  pc_.SetKeyTrap(9, screen::TrapState::Off);
  for (;;) {
    const std::string answer = AskOnBottomRow(kWhichSatellite);
    if (answer.empty()) {
      mapSelectionActive_ = false;
      BlankRow(kStatusRow);
      break;
    }
    int found = 0;
    for (int k = 1; k <= loadedCount_ && found == 0; ++k)
      if (sats_[static_cast<std::size_t>(k - 1)].SatName == answer) found = k;
    if (found != 0) {
      mapSelection_ = found;
      mapSelectionActive_ = true;
      if (LinksSet()) Track(found);
      pc_.Locate(kStatusRow, 51);
      pc_.Print("SELECTED. PLEASE WAIT.");
      break;
    }
    BlankRow(kStatusRow);
    pc_.Locate(kStatusRow, 1);
    // Kept within row 25: a longer text would scroll the map up.
    std::string notice = "SATELLITE " + answer + " NOT FOUND. DEPRESS ANY KEY TO CONTINUE.";
    notice.resize(std::min<std::size_t>(notice.size(), screen::kColumns));
    pc_.Print(notice);
    WaitAnyKey();
  }
  pc_.SetKeyTrap(9, screen::TrapState::Live);
}

void Tracker::BlankRow(int row) {
  pc_.Locate(row, 1);
  pc_.Print(std::string(kBlankWidth, ' '));
}

// A short pause after a change of the screen mode.
void Tracker::SettleDelay() { pc_.Pause(2); }

}  // namespace tracker
