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
  double offset = std::fmod(Finite(azimuth) - range.minAzimuth, 360.0);
  if (offset < 0) offset += 360.0;
  Pointing p;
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

Tuning TuneFor(double downlinkMHz, double uplinkMHz, double rangeRate) {
  const double factor = 1.0 - Finite(rangeRate) / kSpeedOfLight;
  Tuning t;
  t.downlink = std::round(Finite(downlinkMHz) * 1e6 * factor);
  t.uplink = uplinkMHz > 0 ? std::round(Finite(uplinkMHz) * 1e6 / factor) : 0.0;
  return t;
}

bool RigChanged(const Tuning& want, const std::optional<Tuning>& sent, const RigPacing& pacing) {
  if (!sent) return true;
  if ((want.uplink > 0) != (sent->uplink > 0)) return true;
  return std::fabs(want.downlink - sent->downlink) >= pacing.minChange ||
         std::fabs(want.uplink - sent->uplink) >= pacing.minChange;
}

std::string SetFrequencyCommand(double hz) { return Printf("F %.0f", hz, 0); }
std::string SetSplitCommand(bool on) { return on ? "S 1 VFOB" : "S 0 VFOA"; }
std::string SetSplitFrequencyCommand(double hz) { return Printf("I %.0f", hz, 0); }

std::string PointingText(const Pointing& p) { return Printf("AZ %.1f EL %.1f", p.azimuth, p.elevation); }

std::string TuningText(const Tuning& t) {
  if (t.uplink > 0) return Printf("RX %.6f TX %.6f", t.downlink / 1e6, t.uplink / 1e6);
  return Printf("RX %.6f", t.downlink / 1e6, 0);
}

}  // namespace radio
