// What the pass list asks of a satellite between the search's edges: where it stands
// at an instant, seen from the station and from the Earth's centre, and the spans of a
// pass in which a condition holds (above the station's own horizon, in sunlight while
// the station is dark).
#pragma once

#include <functional>
#include <vector>

#include "orbit/orbit_model.h"
#include "orbit/satellite.h"
#include "sky/sky.h"

namespace passes {

// The satellite at one instant.
struct Look {
  float elevation = 0;    // degrees
  float azimuth = 0;      // degrees from north through east
  float orbitNumber = 0;  // the model's OrbitNumber
  sky::Vector3 inertial;  // km, in the axes of the equator and equinox of the date
  double range = 0;       // km from the station; 0 when not known
  // For a position that follows an orbit smoothly in time (SGP4 in double precision),
  // its velocity, km/s in the same axes, which bounds where the satellite can be a
  // little earlier or later. The model's single-precision position moves in steps and
  // has none.
  bool smooth = false;
  sky::Vector3 velocity{};
};
// Where the satellite is at a DayNumber (on its epoch-year count).
using LookAt = std::function<Look(double t)>;

// The model's look at `t`, as the pass search evaluates it (UpdateSecular, then
// ComputeLookAngles); the model's year angle must already be set for the satellite.
Look ModelLook(orbit::OrbitModel& model, orbit::Satellite& sat, double t);

// A DayNumber's instant, for the Sun: the list's start in Unix seconds and as the
// satellite's DayNumber.
struct Instants {
  double fromUnix = 0;
  double start = 0;
  double Unix(double t) const { return fromUnix + (t - start) * 86400.0; }
  double JulianDate(double t) const { return sky::JulianDateOfUnix(Unix(t)); }
};

// How finely the spans are looked for: a sample every second, each edge found to
// 0.1 s between the samples.
constexpr double kSpanSample = 1.0 / 86400.0;

// The spans of [begin, end] in which `holds` is true, by samples `sample` apart (and
// at both ends; days) and bisection between a sample where it holds and one where it
// does not, to the pass search's resolution. A span that begins at `begin` or ends at
// `end` is cut there.
struct Span {
  double begin = 0, end = 0;
};
std::vector<Span> SpansWhere(double begin, double end, const std::function<bool(double t)>& holds,
                             double sample = kSpanSample);

// The same, where each sample also tells how long (days) its verdict is sure to hold:
// the next sample comes that much later, or `sample` later when that is longer.
struct Verdict {
  bool holds = false;
  double sure = 0;
};
std::vector<Span> SpansWhere(double begin, double end, const std::function<Verdict(double t)>& verdict,
                             double sample);

}  // namespace passes
