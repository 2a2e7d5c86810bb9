/*
 * Turns the rises and sets that SGP4 gives over a station into weighted samples for the fit. The
 * pass search supplies the instants in days after the epoch, and a second SGP4 propagator built
 * from the same elements gives the Earth-fixed positions around each one. Range, elevation and its
 * rate are worked out against the site and vertical of the orbit model's station geometry. An edge
 * gets all its samples or none.
 */
#include "fit/pass_edges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "orbit/orbit_model.h"
#include "pass_search/pass_search.h"
#include "pass_search/sgp4_propagator.h"

namespace fit {

namespace {

constexpr double kSampleSeconds = 20;
// The edge itself has index kSamplesAside among the 2 * 3 + 1 = 7 samples, which is how it is
// recognised below.
constexpr int kSamplesAside = 3;
// The slowest elevation rate the seconds are taken at (radians a second): a pass that
// barely rises would otherwise count without bound.
constexpr double kSlowestRate = 1e-4;

double Dot(const Position& a, const Position& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

PassEdges PassEdgesOver(const sgp4::Elements& mean, const Window& window, const files::FitStation& station) {
  PassEdges edges;
  edges.everywhere = kEverywhereSecondsPerKm;
  // Where the passes are: the pass search over SGP4 (days after the epoch).
  pass_search::Sgp4Satellite sat;
  sat.elements = mean;
  // The station's longitude counts west as positive; the pass search takes it with the other sign,
  // SetupStationPredictor below takes it unchanged.
  const pass_search::GeodeticStation place{station.latitude, -static_cast<double>(station.westLongitude),
                                           station.height};
  pass_search::Sgp4Propagator propagator(sat, place, mean.epochJd);
  const pass_search::SearchResult found = pass_search::FindPasses(propagator, window.fromDay, window.toDay);

  // Seen from the station as the orbit model places it.
  const orbit::StationGeometry geometry =
      orbit::SetupStationPredictor(station.latitude, station.westLongitude, station.height);
  const Position site{geometry.StationX, geometry.StationY, geometry.StationZ};
  const Position up{geometry.StationCosLat * geometry.StationCosLong, geometry.StationCosLat * geometry.StationSinLong,
                    geometry.StationSinLat};
  sgp4::Propagator sgp4(mean);
  std::vector<double> instants;
  for (const pass_search::Pass& p : found.passes) {
    if (!p.inProgress) instants.push_back(p.aos);
    if (p.los < window.toDay) instants.push_back(p.los);
  }
  for (const double day : instants) {
    struct Look {
      double minutes;
      Position position, rising;
      double range, elevation;
    };
    std::vector<Look> looks;
    for (int k = -kSamplesAside; k <= kSamplesAside; ++k) {
      const double minutes = day * 1440.0 + k * kSampleSeconds / 60.0;
      const sgp4::State state = sgp4.At(minutes);
      if (state.error != sgp4::Error::kNone) break;
      Look look;
      look.minutes = minutes;
      look.position = sgp4::TemeToEarthFixed(state.position, mean.epochJd + minutes / 1440.0);
      const Position line{look.position[0] - site[0], look.position[1] - site[1], look.position[2] - site[2]};
      look.range = std::sqrt(Dot(line, line));
      const double sine = Dot(up, line) / look.range;
      look.elevation = std::asin(std::clamp(sine, -1.0, 1.0));
      // The vertical less its part along the line of sight: where the elevation grows.
      Position rising{up[0] - sine * line[0] / look.range, up[1] - sine * line[1] / look.range,
                      up[2] - sine * line[2] / look.range};
      const double length = std::sqrt(Dot(rising, rising));
      for (double& c : rising) c /= length;
      look.rising = rising;
      looks.push_back(look);
    }
    // An SGP4 error cut the loop short: the whole edge is dropped, because index 3 must be the
    // edge and the rates need its neighbours.
    if (looks.size() != 2 * kSamplesAside + 1) continue;
    for (std::size_t i = 0; i < looks.size(); ++i) {
      // Inner samples take the rate across both neighbours (40 s), the first and last across one
      // (20 s).
      const std::size_t before = i > 0 ? i - 1 : i, after = i + 1 < looks.size() ? i + 1 : i;
      const double rate = std::fabs(looks[after].elevation - looks[before].elevation) /
                          ((looks[after].minutes - looks[before].minutes) * 60.0);
      EdgeSample sample;
      sample.minutes = looks[i].minutes;
      sample.position = looks[i].position;
      sample.rising = looks[i].rising;
      // An error of d km along `rising` turns the line of sight by about d / range radians;
      // dividing by the elevation rate gives seconds. At 2000 km and 0.001 rad/s a km counts 0.5
      // s, and the floor of 0.0001 rad/s limits it to 5 s at that range.
      sample.secondsPerKm = 1.0 / (looks[i].range * std::max(rate, kSlowestRate));
      sample.atEdge = static_cast<int>(i) == kSamplesAside;
      edges.samples.push_back(sample);
    }
  }
  return edges;
}

}  // namespace fit
