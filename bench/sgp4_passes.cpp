/*
 * Samples the elevation of a satellite at even steps and joins each rise to the set after it as
 * one pass. Every sign change between two neighbouring samples is narrowed by bisection, and the
 * orbit radius is then taken at that instant. The samples, the bisection and the radii share one
 * propagator, asked for times in any order.
 */
#include "bench/sgp4_passes.h"

#include <cmath>
#include <numbers>

namespace bench {

double Sgp4Elevation(sgp4::Propagator& propagator, const orbit::StationGeometry& station, double minutes) {
  const sgp4::State state = propagator.At(minutes);
  if (state.error != sgp4::Error::kNone) return NAN;
  // Minutes divided by 1440 are days, the unit of the epoch's Julian date.
  const sgp4::Vector p =
      sgp4::TemeToEarthFixed(state.position, propagator.elements().epochJd + minutes / 1440.0);
  const double rx = p[0] - station.StationX, ry = p[1] - station.StationY, rz = p[2] - station.StationZ;
  const double sinLat = station.StationSinLat, cosLat = station.StationCosLat;
  const double sinLong = station.StationSinLong, cosLong = station.StationCosLong;
  // The station-to-satellite vector projected on the local vertical; divided by the range it is
  // the sine of the elevation, so 500 km up at a range of 1000 km gives 30 degrees.
  const double up = rx * cosLong * cosLat + ry * sinLong * cosLat + rz * sinLat;
  const double range = std::sqrt(rx * rx + ry * ry + rz * rz);
  return std::asin(up / range) * 180.0 / std::numbers::pi;
}

std::vector<Sgp4Pass> Sgp4Passes(const sgp4::Elements& elements, const orbit::StationGeometry& station, double from,
                                 double to, double stepSeconds) {
  sgp4::Propagator propagator(elements);
  auto elevation = [&](double t) { return Sgp4Elevation(propagator, station, t); };
  // The instant of the sign change between a (below or above) and b, to 1e-5 minutes.
  auto edge = [&](double a, double b) {
    const bool upAtA = elevation(a) >= 0;
    // A 20-second step is a bracket of 0.333 minutes, which takes 16 halvings.
    while (b - a > 1e-5) {
      const double mid = 0.5 * (a + b);
      if ((elevation(mid) >= 0) == upAtA) a = mid;
      else b = mid;
    }
    return 0.5 * (a + b);
  };
  auto radius = [&](double t) {
    const sgp4::Vector p = propagator.At(t).position;
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  };
  std::vector<Sgp4Pass> passes;
  const double step = stepSeconds / 60.0;
  double previousTime = from, previous = elevation(from);
  bool open = false;
  Sgp4Pass current;
  // The margin keeps the sample at `to` when the summed steps overshoot it by rounding.
  for (double t = from + step; t <= to + 1e-9; t += step) {
    const double el = elevation(t);
    if (std::isnan(el) || std::isnan(previous)) break;
    if (previous < 0 && el >= 0) {
      current = Sgp4Pass{edge(previousTime, t), 0, el};
      current.aosRadius = radius(current.aos);
      open = true;
    } else if (open && previous >= 0 && el < 0) {
      current.los = edge(previousTime, t);
      current.losRadius = radius(current.los);
      passes.push_back(current);
      open = false;
    } else if (open) {
      current.maxElevation = std::max(current.maxElevation, el);
    }
    previousTime = t;
    previous = el;
  }
  return passes;
}

}  // namespace bench
