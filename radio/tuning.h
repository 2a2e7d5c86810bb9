// The radio's frequencies for a satellite, as plain rules: the Doppler shift at both
// ends, a linear transponder's passband (inverting or not), the operator's dial and
// offset, the change worth sending in a mode, and the frequencies no radio can take.
// The links carry what these decide.
#pragma once

#include <string>
#include <string_view>

#include "radio/commands.h"

namespace radio {

// A band at the satellite, Hz; a single channel has low == high.
struct Passband {
  double low = 0, high = 0;
  double Centre() const { return (low + high) / 2; }
  bool operator==(const Passband&) const = default;
};

// What a satellite is heard and worked on, in Hz at the satellite.
struct SatelliteRadio {
  Passband downlink;
  Passband uplink;         // low 0: no uplink
  bool inverting = false;  // a transponder whose uplink's high edge comes down at the low edge
  std::string mode;        // the downlink's mode as Hamlib names it ("USB", "FM"); empty: not given
  double toneHz = 0;       // the CTCSS tone the uplink needs; 0: none
  // A linear transponder: a passband to tune across, rather than one frequency.
  bool IsTransponder() const { return downlink.high > downlink.low; }
  bool HasUplink() const { return uplink.low > 0; }
  bool operator==(const SatelliteRadio&) const = default;
};

// ---- Doppler, at both ends (rangeRate in km/s, positive while the distance grows) ----

// The frequency heard at the station of `atSatellite` sent down: f (1 - v/c).
double Heard(double atSatellite, double rangeRate);
// The frequency to send so that the satellite hears `atSatellite`: f / (1 - v/c).
double ToSend(double atSatellite, double rangeRate);
// The frequency at the satellite of a signal heard at `heard`: the inverse of Heard.
double AtSatellite(double heard, double rangeRate);

// ---- The passband ----

// The uplink frequency at the satellite that the transponder sends down at `downlink`
// (both Hz at the satellite): as far above the uplink's low edge as `downlink` is above
// the downlink's, or for an inverting transponder as far below the uplink's high edge.
// A single channel's uplink is its uplink.
double UplinkFor(const SatelliteRadio& radio, double downlink);

// ---- What the radio is told ----

// The operator listens at `listen` (Hz at the satellite, on the downlink's own scale);
// `offsetHz` is added to the downlink only (the satellite's drift, the radio's
// calibration). The receive frequency f (1 - v/c) and the transmit frequency whose
// signal comes down where the operator listens, f / (1 - v/c), rounded to whole Hz.
Tuning TuningFor(const SatelliteRadio& radio, double listen, double offsetHz, double rangeRate);
// Where the operator listens, from the receive frequency `dial` the radio is at.
double ListenAt(double dial, double offsetHz, double rangeRate);
// Where the operator listens after turning the dial from `from` (the frequency last set)
// to `dial`, having listened at `listen`: the turn moves the point at the satellite by as
// much, whenever the frequency turned from was worked out.
double ListenAfterTurn(double listen, double from, double dial, double rangeRate);

// The change of a frequency worth sending: for FM, whose receivers do not mind a few
// hundred Hz, `fmThreshold`; for SSB, CW and anything else kFineStep.
constexpr double kFineStep = 10;
constexpr double kFmThreshold = 500;
double StepFor(std::string_view mode, double fmThreshold);
// Whether a radio in `mode` follows the Doppler shift in kFineStep steps: SSB, CW and any
// mode but FM's (an empty one too), where the ear hears each step.
bool FineSteps(std::string_view mode);

// The operator has turned the dial: it differs from the last frequency set by more
// than `tolerance` (a radio rounds what it is given to its own steps).
constexpr double kDialTolerance = 30;
bool OperatorTuned(double dial, double lastSet, double tolerance = kDialTolerance);

// The offset after a key: '+' (or '=') and '-' move it by 10 Hz, ']' and '[' by 100 Hz;
// it stays within kMaxOffset. Other keys leave it.
constexpr double kMaxOffset = 999'990;
double OffsetAfterKey(double offsetHz, int key);
bool IsOffsetKey(int key);

// Frequencies a radio can be given: 100 kHz to 300 GHz. Anything else (0, a beacon of
// 1.7e38 MHz) is no radio's.
constexpr double kLowestHz = 100e3;
constexpr double kHighestHz = 300e9;
bool Plausible(double hz);

// The uplink's mode on a transponder: an inverting one turns USB into LSB and back.
std::string UplinkMode(std::string_view mode, bool inverting);

// Hamlib's modes that RADIO.TXT may name.
bool KnownMode(std::string_view mode);
// CTCSS tones a radio can send: 60 to 260 Hz.
bool PlausibleTone(double hz);

// rigctld's commands: set_mode "M USB 0" (0: the radio's own passband), set_split_mode
// "X LSB 0", set_ctcss_tone "C 670" (tenths of Hz).
std::string SetModeCommand(std::string_view mode);
std::string SetSplitModeCommand(std::string_view mode);
std::string SetToneCommand(double hz);

}  // namespace radio
