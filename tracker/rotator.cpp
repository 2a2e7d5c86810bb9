// The rotator's plan for the tracked satellite: made once a pass, from the whole pass's
// track, for the rotator's range; before the rise the antenna waits at the rise, during
// the pass it follows the plan, after the set it parks (or stays). Never below the
// floor nor the station's own horizon (HORIZON.TXT).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "format/text.h"
#include "tracker/tracker.h"

namespace tracker {

namespace {

// How far ahead a pass is looked for, days; without one the search waits as long.
constexpr double kPlanSpan = 1.0;
// After a set, the next pass is looked for from this much later (days), so that the
// pass just ended is not found again by the search's own rounding of its set.
constexpr double kAfterSet = 5.0 / 86400.0;

// The UTC time of day of a DayNumber: "HH:MM:SS".
std::string TimeOfDay(double t) {
  const double fraction = t - std::floor(t);
  long seconds = std::lround(fraction * 86400.0) % 86400;
  return format::Printed("%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string Degrees(double value) { return format::Printed("%.0f", value); }

}  // namespace

void Tracker::StartRotator() {
  const radio::RotatorSettings& settings = linkSettings_.rotatorSettings;
  rotatorRules_ = radio::RulesFor(settings, settings.limits.value_or(radio::RotatorRange{}));
  rotatorRangeKnown_ = settings.limits.has_value();
  if (!horizon_.Flat())
    rotatorRules_.horizon = [sky = horizon_](double azimuth) { return sky.ElevationAt(azimuth); };
}

void Tracker::ForgetRotatorPlan() {
  rotatorPlan_.reset();
  noPassBefore_ = 0;
}

std::optional<radio::Pointing> Tracker::RotatorCommand(const orbit::Satellite& sat, double t,
                                                        const orbit::PreciseLook& look) {
  rotatorTime_ = t;
  if (!rotatorRangeKnown_) {
    const std::optional<radio::RotatorLink::CapsRange> caps = rotator_->RangeAnswer();
    if (!caps) return std::nullopt;
    rotatorRules_.range = caps->value.value_or(radio::RotatorRange{});
    if (!*caps) rotatorRangeNote_ = " (none from rotctld)";
    rotatorRangeKnown_ = true;
    ForgetRotatorPlan();
  }
  if (!rotatorPlan_ || t > rotatorPlan_->los) {
    const double from = rotatorPlan_ ? std::max(t, rotatorPlan_->los + kAfterSet) : t;
    if (rotatorPlan_ || from >= noPassBefore_) {
      rotatorPlan_.reset();
      const std::optional<radio::PassTrack> track = radio::FindPassTrack(model_, sat, preciseStation_, from, kPlanSpan);
      if (track) {
        rotatorPlan_ = radio::PlanPass(track->points, rotatorRules_);
      } else {
        noPassBefore_ = from + kPlanSpan;
      }
    }
  }
  return radio::CommandAt(rotatorPlan_ ? *rotatorPlan_ : radio::PassPlan{}, rotatorRules_, t, look.Azimuth,
                          look.Elevation);
}

// "ROT AZ 123.4 EL 6.7 0..450/0..90" (with " closed" at the end; " (none from rotctld)"
// after the common range when rotctld gave none); while a pass that turns round is ahead
// of its turn, where and when it turns instead of the range: "ROT AZ 356.5 EL 80.1 turn
// 0 13:38:05".
std::string Tracker::RotatorStateText(std::size_t width) const {
  const radio::LinkState state = rotator_->State();
  const bool connected = state.phase == radio::LinkState::Phase::Connected;
  const bool closed = state.phase == radio::LinkState::Phase::Closed;
  // A command the rotator refused ("RPRT -1 to P 361.00 0.00"), most likely beyond its
  // limits, stays named until one is taken, with a hint at the setting.
  if ((connected || closed) && state.error.rfind("RPRT ", 0) == 0) {
    std::string text = std::string("ROT ").append(state.error);
    const std::string hint = ": set ORBIT_ROTATOR_LIMITS";
    text += text.size() + hint.size() <= width ? hint : std::string(": limits?");
    if (closed) text += " closed";
    if (text.size() > width) text.resize(width);
    return text;
  }
  std::string text = radio::StateText("ROT", rotator_->endpoint(), state, kBlankWidth);
  const std::string sent = std::string("ROT ").append(state.sent);
  const bool showsSent = !state.sent.empty() && text.rfind(sent, 0) == 0 &&
                         ((connected && state.error.empty()) || closed);
  if (showsSent) {
    // The longest note that fits: where and when the turn comes, or just when; else the
    // range; none on a row too short for it.
    std::vector<std::string> notes;
    if (rotatorPlan_ && rotatorPlan_->turnTime && rotatorTime_ >= rotatorPlan_->start &&
        rotatorTime_ <= *rotatorPlan_->turnTime) {
      const std::string when = TimeOfDay(*rotatorPlan_->turnTime);
      notes.push_back(std::string(" turn ").append(Degrees(rotatorPlan_->turnAzimuth)).append(" ").append(when));
      notes.push_back(std::string(" turn ").append(when));
    } else {
      notes.push_back(std::string(" ").append(radio::RangeText(rotatorRules_.range)).append(rotatorRangeNote_));
      notes.push_back(std::string(" ").append(radio::RangeText(rotatorRules_.range)));
    }
    for (const std::string& note : notes) {
      if (text.size() + note.size() > width) continue;
      text.insert(sent.size(), note);
      break;
    }
  }
  if (text.size() > width) text.resize(width);
  return text;
}

}  // namespace tracker
