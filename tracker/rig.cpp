// The radio's frequencies for the tracked satellite. RADIO.TXT gives a channel or a
// linear transponder (else the beacon of ELEMENTS.DAT is the downlink); the operator
// listens at a point of it, at the satellite. On a transponder the radio's dial is read
// every cycle: where the operator turns it, the tracker keeps the frequency at the
// satellite there and moves the uplink to the matching point of the passband, both
// Doppler-corrected, or with the dial held (ORBIT_RIG_DIAL=hold, the key H) corrects only
// the uplink. The offset keys move the downlink by 10 or 100 Hz, saved to RADIO.TXT when
// the tracking ends; M and C set the mode and the tone that RADIO.TXT gives.
#include <charconv>
#include <string>

#include "files/radio_file_edit.h"
#include "files/satellite_table.h"
#include "format/text.h"
#include "tracker/tracker.h"

namespace tracker {

namespace {

radio::SatelliteRadio FromChannel(const files::RadioChannel& c) {
  radio::SatelliteRadio r;
  r.downlink = {c.downlinkMHz * 1e6, c.downlinkHighMHz * 1e6};
  r.uplink = {c.uplinkMHz * 1e6, c.uplinkHighMHz * 1e6};
  r.inverting = c.inverting;
  r.mode = c.mode;
  r.toneHz = c.toneHz;
  return r;
}

// "435.610000" with no more digits than a frequency in MHz needs.
std::string MHzText(double hz) {
  std::string s = format::Printed("%.6f", hz / 1e6);
  while (s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
  return s;
}

// A beacon as ELEMENTS.DAT holds it, in the fewest digits that give it back: 145.9775.
std::string FloatText(float mhz) {
  char text[32];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, mhz);
  return std::string(text, r.ptr);
}

// The longest a key test waits while the radio follows between the seconds: at 52 Hz a
// second (RS-44 at 435 MHz near the top of a pass) the value handed over is then at most
// some 1.3 Hz old.
constexpr int kFineStepGapMs = 25;

std::string HzText(double hz) { return format::Printed("%+.0fHz", hz); }

// A frequency no radio takes, as the row names it: "1.7e+44 Hz".
std::string Unusable(double hz) { return format::Printed("%.3g Hz", hz); }

}  // namespace

void Tracker::ReadRadioChannels() {
  radioFile_ = files::ReadRadioFile(paths_.radio);
  // Every satellite of the file, so that a line for one beyond the first eight is no
  // mistake, while one that names none is.
  channelOfSlot_ = files::AssignChannels(radioFile_, slotNames_, paths_.radio);
}

void Tracker::StartRigFollow() {
  rigFollow_ = RigFollow{};
  if (!rig_ || tracked_ == 0) return;
  const std::size_t n = static_cast<std::size_t>(tracked_ - 1);
  const int channel = n < channelOfSlot_.size() ? channelOfSlot_[n] : -1;
  if (channel >= 0) {
    rigFollow_.channel = &radioFile_.channels[static_cast<std::size_t>(channel)];
    rigFollow_.radio = FromChannel(*rigFollow_.channel);
    rigFollow_.offset = rigFollow_.channel->offsetHz;
  } else {
    rigFollow_.radio.downlink = {beacons_[n] * 1e6, beacons_[n] * 1e6};  // no uplink
  }
  // A beacon of 0 leaves the radio alone.
  rigFollow_.known = rigFollow_.radio.downlink.low > 0;
  rigFollow_.listen = rigFollow_.radio.downlink.Centre();
  const radio::DialReading dial = rig_->Dial();
  rigFollow_.tuningsSeen = dial.tunings;
  rigFollow_.readingsSeen = dial.readings;
  // The loop's steps come often enough for the link's own pace (4 tunings a second).
  if (RigBetweenSeconds()) pc_.SetKeyTestGap(kFineStepGapMs);
}

bool Tracker::RigBetweenSeconds() const {
  return rig_ && tracked_ != 0 && rigFollow_.known && radio::FineSteps(rigFollow_.radio.mode);
}

// At the clock's instant to the nanosecond: a headless run moves it by <AdvanceMs N>.
void Tracker::RigFollowFinely(const screen::Clock::Reading& now) {
  const orbit::Satellite& sat = sats_[static_cast<std::size_t>(tracked_ - 1)];
  const double t = orbit::TrackerDayNumberPrecise(now.date, now.time, sat.EpochYear) + now.fraction / 86400.0;
  if (rigFollow_.evaluated && t == rigFollow_.evaluatedAt) return;
  rigFollow_.evaluatedAt = t;
  RigWant(orbit::EvaluatePrecise(sat, preciseStation_, t).RangeRate);
}

void Tracker::EndRigFollow() {
  const RigFollow ended = rigFollow_;
  rigFollow_ = RigFollow{};
  pc_.SetKeyTestGap(0);
  if (!rig_ || tracked_ == 0 || !ended.known) return;
  const double before = ended.channel != nullptr ? ended.channel->offsetHz : 0.0;
  if (ended.offset == before) return;
  const orbit::Satellite& sat = sats_[static_cast<std::size_t>(tracked_ - 1)];
  const std::string name = ended.channel != nullptr ? ended.channel->name : sat.SatName;
  const std::string downlink = ended.channel != nullptr ? MHzText(ended.radio.downlink.low)
                                                        : FloatText(beacons_[static_cast<std::size_t>(tracked_ - 1)]);
  const std::string line = name + " " + downlink + " 0";
  const files::Status saved = files::ChangeTextFile(paths_.radio, [&](const std::string& text) {
    return files::WithOffset(text, name, ended.offset, line);
  });
  // The offset is then where the next tracking of this satellite starts.
  if (saved && ended.channel != nullptr) ended.channel->offsetHz = ended.offset;
}

void Tracker::RigWant(double rangeRate) {
  RigFollow& f = rigFollow_;
  f.rangeRate = rangeRate;
  f.evaluated = true;
  if (!f.known) {
    rig_->Want(std::nullopt);
    return;
  }
  const bool transponder = f.radio.IsTransponder();
  const bool hold = transponder && holdDial_;
  radio::Tuning t = radio::TuningFor(f.radio, f.listen, f.offset, rangeRate);
  t.step = radio::StepFor(f.radio.mode, linkSettings_.fmThreshold);
  t.watchDial = transponder;
  t.basis = f.tuningsSeen;
  t.revision = f.revision;
  if (hold) {
    t.downlink = 0;                        // the operator's
    if (f.readingsSeen == 0) t.uplink = 0;  // nothing known of the dial yet
  }
  // What no radio can take is named once, and nothing is sent.
  f.refused.clear();
  const double heard = radio::Heard(f.listen + f.offset, rangeRate);
  if (!hold && !radio::Plausible(heard)) f.refused = "refused RX " + Unusable(heard);
  if (t.uplink > 0 && !radio::Plausible(t.uplink)) f.refused = "refused TX " + Unusable(t.uplink);
  if (!f.refused.empty()) {
    rig_->Want(std::nullopt);
    return;
  }
  rig_->Want(t);
}

void Tracker::RigDial() {
  RigFollow& f = rigFollow_;
  if (!rig_ || tracked_ == 0 || !f.known || !f.evaluated || !f.radio.IsTransponder()) return;
  const radio::DialReading dial = rig_->Dial();
  const bool moved = holdDial_ ? dial.readings != f.readingsSeen : dial.tunings != f.tuningsSeen;
  // One turn since the last look moves the point by the turn itself: the frequency it
  // was turned from may be a step older than the range rate now.
  const bool oneTurn = !holdDial_ && dial.tunings == f.tuningsSeen + 1;
  f.readingsSeen = dial.readings;
  f.tuningsSeen = dial.tunings;
  if (!moved || dial.readings == 0) return;
  f.listen = oneTurn ? radio::ListenAfterTurn(f.listen, dial.turnedFrom, dial.hz, f.rangeRate)
                     : radio::ListenAt(dial.hz, f.offset, f.rangeRate);
  RigWant(f.rangeRate);
}

bool Tracker::RigKey(screen::Key key) {
  RigFollow& f = rigFollow_;
  if (!rig_ || tracked_ == 0 || !f.known) return false;
  if (radio::IsOffsetKey(key)) {
    f.offset = radio::OffsetAfterKey(f.offset, key);
    ++f.revision;
  } else if (key == 'M' || key == 'm') {
    if (f.radio.mode.empty()) return true;
    std::vector<std::string> commands = {radio::SetModeCommand(f.radio.mode)};
    if (f.radio.HasUplink())
      commands.push_back(radio::SetSplitModeCommand(radio::UplinkMode(f.radio.mode, f.radio.inverting)));
    rig_->Ask(commands);
    return true;
  } else if (key == 'C' || key == 'c') {
    if (f.radio.toneHz > 0) rig_->Ask({radio::SetToneCommand(f.radio.toneHz)});
    return true;
  } else if (key == 'H' || key == 'h') {
    holdDial_ = !holdDial_;
  } else {
    return false;
  }
  if (f.evaluated) RigWant(f.rangeRate);
  return true;
}

std::string Tracker::RigText() const {
  const RigFollow& f = rigFollow_;
  if (tracked_ != 0 && !f.refused.empty()) return "RIG " + f.refused;
  const radio::LinkState state = rig_->State();
  const bool shown = (state.phase == radio::LinkState::Phase::Connected && state.error.empty()) ||
                     state.phase == radio::LinkState::Phase::Closed;
  if (tracked_ == 0 || !f.known || !shown || state.sent.empty())
    return radio::StateText("RIG", rig_->endpoint(), state, kBlankWidth);
  // The values sent, the offset and whether the dial is held.
  std::string text = "RIG " + state.sent;
  if (f.offset != 0) text.append(" ").append(HzText(f.offset));
  if (holdDial_ && f.radio.IsTransponder()) text += " hold";
  if (state.phase == radio::LinkState::Phase::Closed) text += " closed";
  return text;
}

}  // namespace tracker
