// What a rotator and a radio are told, and when: the rules of the links, free of any
// socket or thread, so that they can be tested on their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "radio/rotator_range.h"

namespace radio {

using SteadyClock = std::chrono::steady_clock;

// ---- Rotator ----

// An antenna direction as sent, in degrees: azimuth from north through east, elevation
// from the horizon, both inside the rotator's range (which may reach beyond 360 and 90).
struct Pointing {
  double azimuth = 0;
  double elevation = 0;
  bool operator==(const Pointing&) const = default;
};

// The direction for a satellite at `azimuth`, `elevation` (degrees) as a rotator takes it
// without turning over or beyond one turn: the azimuth in the 360 degrees from the
// range's lower stop (0..360 for the common rotator), the elevation inside the range
// (below the horizon its lowest); a value that is no number as 0.
Pointing AimAt(double azimuth, double elevation, const RotatorRange& range = {});

// rotctld's set_pos command for it, with two decimals: "P 123.45 6.70".
std::string SetPositionCommand(const Pointing& p);

struct RotatorPacing {
  double minChange = 1.0;                              // degrees, azimuth or elevation
  SteadyClock::duration refresh = std::chrono::seconds(10);  // sent again at least this often
};
// Whether `want` is to be sent now, when `sent` went out `sinceSent` ago (none yet: nullopt).
bool RotatorDue(const Pointing& want, const std::optional<Pointing>& sent, SteadyClock::duration sinceSent,
                const RotatorPacing& pacing = {});

// ---- Radio ----

constexpr double kSpeedOfLight = 299792.5;  // km/s, the orbit model's value

// What the radio is to be told, in Hz, and how.
struct Tuning {
  double downlink = 0;  // the receive frequency; 0: left as the radio has it (the dial held)
  double uplink = 0;    // the transmit frequency; 0: none
  double step = 10;     // a change of either smaller than this is not worth sending
  bool watchDial = false;  // the receive frequency is read every cycle: the operator tunes
  std::uint64_t basis = 0;     // the operator's tunings (DialReading::tunings) this one has seen
  std::uint64_t revision = 0;  // grows with a deliberate change (an offset key): sent whatever its size
  bool operator==(const Tuning&) const = default;
};

struct RigPacing {
  SteadyClock::duration minInterval = std::chrono::milliseconds(250);  // at most 4 a second
  SteadyClock::duration dialEvery = std::chrono::milliseconds(500);    // the dial read at least this often
};
// Which of `want`'s frequencies differ enough from `sent` (none yet: nullopt) to be sent:
// one that moved by its step; both for a frequency set or dropped, another revision or
// basis. A frequency that moved less stays as the radio has it, so that a radio on a
// slow line is not told the same value again at every tuning of the other.
struct RigSends {
  bool downlink = false, uplink = false;
  bool Any() const { return downlink || uplink; }
};
RigSends RigToSend(const Tuning& want, const std::optional<Tuning>& sent);
// Whether anything of `want` is to be sent (RigToSend).
bool RigChanged(const Tuning& want, const std::optional<Tuning>& sent);

// rigctld's commands: set_freq "F 145800000", set_split_vfo "S 1 VFOB" / "S 0 VFOA",
// set_split_freq "I 435000000".
std::string SetFrequencyCommand(double hz);
std::string SetSplitCommand(bool on);
std::string SetSplitFrequencyCommand(double hz);

// The values as the link state shows them: "AZ 123.4 EL 6.7", "RX 145.977321 TX 435.012345"
// (a downlink of 0: "TX 435.012345").
std::string PointingText(const Pointing& p);
std::string TuningText(const Tuning& t);

}  // namespace radio
