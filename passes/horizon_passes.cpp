#include "passes/horizon_passes.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace passes {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// km/s: no satellite moves faster than the speed of escape at the Earth's surface (11.2),
// no station faster than the equator turns (0.47).
constexpr double kFastest = 11.7;
// km: what the single-precision model's rounding moves a satellite by, a few km, with room.
constexpr double kRoundingKm = 20.0;
// A gap between two parts of at most this long (days) and this deep (degrees) is the
// staircase's, not the horizon's.
constexpr double kStaircaseGap = 10.0 / 86400.0;
constexpr double kStaircaseDip = 0.1;

// Whether the satellite clears the horizon, and how long it stays on its side for sure:
// its direction moves at most kFastest / range radians a second (the range shrinking at
// kFastest too), and has the clearance, less the rounding, to go.
Verdict VerdictOf(const sky::Horizon& horizon, const Look& look) {
  const double az = static_cast<double>(look.azimuth), el = static_cast<double>(look.elevation);
  Verdict v;
  v.holds = horizon.Clears(az, el);
  if (look.range > 0) {
    const double angle = horizon.Clearance(az, std::fmax(0.0, el)) * kDegree - kRoundingKm / look.range;
    if (angle > 0) v.sure = look.range * (1.0 - std::exp(-angle)) / kFastest / 86400.0;
  }
  return v;
}

}  // namespace

std::vector<pass_search::Pass> OverHorizon(const pass_search::Pass& pass, const sky::Horizon& horizon,
                                           const LookAt& look) {
  if (horizon.Flat()) return {pass};
  std::vector<pass_search::Pass> parts;
  const std::function<Verdict(double)> verdict = [&](double t) { return VerdictOf(horizon, look(t)); };
  std::vector<Span> spans;
  for (const Span& span : SpansWhere(pass.aos, pass.los, verdict, kSpanSample)) {
    // The model's rounding makes the elevation a staircase that can dip below the
    // horizon for a moment where the satellite runs along it (for seconds, where a far
    // satellite moves slowly): a gap no deeper than that belongs to the part before.
    if (!spans.empty() && span.begin - spans.back().end <= kStaircaseGap) {
      double deepest = 0;
      for (double t = spans.back().end; t <= span.begin; t += kSpanSample / 2) {
        const Look l = look(t);
        deepest = std::fmax(deepest, horizon.ElevationAt(static_cast<double>(l.azimuth)) - static_cast<double>(l.elevation));
      }
      if (deepest <= kStaircaseDip) {
        spans.back().end = span.end;
        continue;
      }
    }
    spans.push_back(span);
  }
  for (const Span& span : spans) {
    pass_search::Pass part = pass;
    const Look aos = look(span.begin), los = look(span.end);
    part.aos = span.begin;
    part.aosAzimuth = aos.azimuth;
    part.aosOrbit = aos.orbitNumber;
    part.los = span.end;
    part.losAzimuth = los.azimuth;
    part.inProgress = pass.inProgress && span.begin == pass.aos;
    if (pass.tca < span.begin || pass.tca > span.end) {
      // The highest point of the part lies on a slope of the pass: the highest sample.
      const Look* best = aos.elevation >= los.elevation ? &aos : &los;
      part.tca = best == &aos ? span.begin : span.end;
      part.maxElevation = best->elevation;
      part.tcaAzimuth = best->azimuth;
      for (double t = span.begin + kSpanSample; t < span.end; t += kSpanSample) {
        const Look inside = look(t);
        if (inside.elevation > part.maxElevation) {
          part.tca = t;
          part.maxElevation = inside.elevation;
          part.tcaAzimuth = inside.azimuth;
        }
      }
    }
    parts.push_back(part);
  }
  return parts;
}

}  // namespace passes
