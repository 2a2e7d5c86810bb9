/*
 * Decides what the two links send and writes it as command text, by comparing a wanted direction
 * or tuning with the last one sent. Nothing is remembered here: the caller keeps the sent value
 * and its time and passes them in. For the radio, RigChanged tells whether to act and RigToSend
 * which frequencies to set.
 */
#include "radio/commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace radio {

namespace {

std::string Printf(const char* format, double a, double b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// A value that is not a number goes out as 0 rather than as "nan".
double Finite(double x) { return std::isfinite(x) ? x : 0.0; }

}  // namespace

Pointing AimAt(double azimuth, double elevation, const RotatorRange& range) {
  // fmod keeps the sign of its first argument, so a negative rest gets a turn added: with a lower
  // stop of 0, -90 becomes 270; with one of -180, 190 leaves 10 and ends as -170.
  double offset = std::fmod(Finite(azimuth) - range.minAzimuth, 360.0);
  if (offset < 0) offset += 360.0;
  Pointing p;
  // A range of less than a turn holds the direction at its upper stop: 200 on 0 to 180 gives 180.
  p.azimuth = std::min(range.minAzimuth + offset, range.maxAzimuth);
  p.elevation = std::clamp(Finite(elevation), range.minElevation, range.maxElevation);
  return p;
}

std::string SetPositionCommand(const Pointing& p) { return Printf("P %.2f %.2f", p.azimuth, p.elevation); }

bool RotatorDue(const Pointing& want, const std::optional<Pointing>& sent, SteadyClock::duration sinceSent,
                const RotatorPacing& pacing) {
  if (!sent) return true;
  if (std::fabs(want.azimuth - sent->azimuth) >= pacing.minChange) return true;
  if (std::fabs(want.elevation - sent->elevation) >= pacing.minChange) return true;
  return sinceSent >= pacing.refresh;
}

RigSends RigToSend(const Tuning& want, const std::optional<Tuning>& sent) {
  const RigSends both{want.downlink > 0, want.uplink > 0};
  if (!sent) return both;
  if (want.revision != sent->revision || want.basis != sent->basis) return both;
  if ((want.uplink > 0) != (sent->uplink > 0) || (want.downlink > 0) != (sent->downlink > 0)) return both;
  // Measured from the value sent, so slow drift adds up: with a step of 10, a difference of 9 Hz
  // waits and 10 Hz goes out.
  return {want.downlink > 0 && std::fabs(want.downlink - sent->downlink) >= want.step,
          want.uplink > 0 && std::fabs(want.uplink - sent->uplink) >= want.step};
}

bool RigChanged(const Tuning& want, const std::optional<Tuning>& sent) {
  if (!sent) return true;
  const RigSends sends = RigToSend(want, sent);
  if (sends.Any()) return true;
  // A frequency dropped (0 both in `want` now) is a change with nothing to set.
  return (want.uplink > 0) != (sent->uplink > 0) || (want.downlink > 0) != (sent->downlink > 0) ||
         want.revision != sent->revision || want.basis != sent->basis;
}

std::string SetFrequencyCommand(double hz) { return Printf("F %.0f", hz, 0); }
std::string SetSplitCommand(bool on) { return on ? "S 1 VFOB" : "S 0 VFOA"; }
std::string SetSplitFrequencyCommand(double hz) { return Printf("I %.0f", hz, 0); }

std::string PointingText(const Pointing& p) { return Printf("AZ %.1f EL %.1f", p.azimuth, p.elevation); }

std::string TuningText(const Tuning& t) {
  if (t.downlink <= 0) return t.uplink > 0 ? Printf("TX %.6f", t.uplink / 1e6, 0) : std::string();
  // Hz become MHz, and six decimals still show single hertz.
  if (t.uplink > 0) return Printf("RX %.6f TX %.6f", t.downlink / 1e6, t.uplink / 1e6);
  return Printf("RX %.6f", t.downlink / 1e6, 0);
}

}  // namespace radio
