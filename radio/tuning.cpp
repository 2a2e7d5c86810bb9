/*
 * Works out what the radio is told from where the operator listens at the satellite, and back
 * again from the dial. TuningFor goes outward, through UplinkFor and the Doppler factor; ListenAt
 * and ListenAfterTurn come back through AtSatellite. The functions keep no state, so the caller
 * holds the listening point, the offset and the last frequency set.
 */
#include "radio/tuning.h"

#include <algorithm>
#include <cmath>

namespace radio {

namespace {

// A range rate that is not finite counts as no shift, so it cannot spoil a frequency. At 7 km/s
// the factor puts 145.8 MHz about 3404 Hz lower.
double Factor(double rangeRate) { return 1.0 - (std::isfinite(rangeRate) ? rangeRate : 0.0) / kSpeedOfLight; }

constexpr std::string_view kModes[] = {"USB", "LSB", "CW", "CWR", "AM", "FM", "FMN", "WFM", "PKTUSB", "PKTLSB", "PKTFM"};
constexpr std::string_view kFmModes[] = {"FM", "FMN", "WFM", "PKTFM"};

}  // namespace

double Heard(double atSatellite, double rangeRate) { return atSatellite * Factor(rangeRate); }
double ToSend(double atSatellite, double rangeRate) { return atSatellite / Factor(rangeRate); }
double AtSatellite(double heard, double rangeRate) { return heard / Factor(rangeRate); }

double UplinkFor(const SatelliteRadio& radio, double downlink) {
  if (!radio.HasUplink()) return 0;
  const double above = downlink - radio.downlink.low;
  // With an uplink of 435.000 to 435.100 MHz, listening 10 kHz above the downlink's low edge gives
  // 435.090 when inverting and 435.010 when not.
  return radio.inverting ? radio.uplink.high - above : radio.uplink.low + above;
}

Tuning TuningFor(const SatelliteRadio& radio, double listen, double offsetHz, double rangeRate) {
  Tuning t;
  t.downlink = std::round(Heard(listen + offsetHz, rangeRate));
  // The uplink is worked out from `listen` without the offset, so correcting the receiver does not
  // move the transmitted signal.
  t.uplink = radio.HasUplink() ? std::round(ToSend(UplinkFor(radio, listen), rangeRate)) : 0.0;
  return t;
}

double ListenAt(double dial, double offsetHz, double rangeRate) { return AtSatellite(dial, rangeRate) - offsetHz; }

double ListenAfterTurn(double listen, double from, double dial, double rangeRate) {
  // Only the difference of the two dial readings is converted, so an offset contained in both
  // cancels out.
  return listen + AtSatellite(dial - from, rangeRate);
}

bool FineSteps(std::string_view mode) {
  // A mode missing from the FM list, an empty or unknown one included, gets fine steps.
  return std::find(std::begin(kFmModes), std::end(kFmModes), mode) == std::end(kFmModes);
}

double StepFor(std::string_view mode, double fmThreshold) { return FineSteps(mode) ? kFineStep : fmThreshold; }

bool OperatorTuned(double dial, double lastSet, double tolerance) { return std::fabs(dial - lastSet) > tolerance; }

bool IsOffsetKey(int key) { return key == '+' || key == '=' || key == '-' || key == '[' || key == ']'; }

double OffsetAfterKey(double offsetHz, int key) {
  double step = 0;
  if (key == '+' || key == '=') step = 10;
  if (key == '-') step = -10;
  if (key == ']') step = 100;
  if (key == '[') step = -100;
  // An unrelated key leaves the step at 0, but the result is still held within the limit.
  return std::clamp(offsetHz + step, -kMaxOffset, kMaxOffset);
}

bool Plausible(double hz) { return std::isfinite(hz) && hz >= kLowestHz && hz <= kHighestHz; }

std::string UplinkMode(std::string_view mode, bool inverting) {
  if (!inverting) return std::string(mode);
  if (mode == "USB") return "LSB";
  if (mode == "LSB") return "USB";
  if (mode == "PKTUSB") return "PKTLSB";
  if (mode == "PKTLSB") return "PKTUSB";
  return std::string(mode);
}

bool KnownMode(std::string_view mode) { return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes); }

bool PlausibleTone(double hz) { return std::isfinite(hz) && hz >= 60.0 && hz <= 260.0; }

std::string SetModeCommand(std::string_view mode) { return "M " + std::string(mode) + " 0"; }
std::string SetSplitModeCommand(std::string_view mode) { return "X " + std::string(mode) + " 0"; }
// Rounding rather than cutting off keeps a product that lands just under a whole number from
// losing a tenth of a hertz.
std::string SetToneCommand(double hz) { return "C " + std::to_string(static_cast<long>(std::lround(hz * 10))); }

}  // namespace radio
