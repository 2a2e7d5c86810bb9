/*
 * Converts between ground places and map pixels for the overlay, keeping no state between calls.
 * Footprint makes a closed ring of ground points from a sub-point and an orbit radius; GroundRuns
 * turns such a ring, or a ground track, into map lines, starting a new run wherever the line
 * crosses the map's cut. NightSide works the other way, from each pixel back to its place, and
 * marks those where the Sun is below the horizon. Longitudes count westward and are wrapped to
 * 0..360 before they are compared.
 */
#include "tracker/map_overlay.h"

#include <cmath>

#include "orbit/orbit_model.h"

namespace tracker {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

double Wrap360(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  return d;
}

screen::OverlayPoint MapPoint(const files::MapSettings& map, double lat, double westLong) {
  return {static_cast<float>(files::ExactMapColumn(map, westLong)), static_cast<float>(files::ExactMapRow(lat))};
}

// The west longitude of the map's cut, 0..360: where its west and east edges meet.
double CutOf(const files::MapSettings& map) { return Wrap360(static_cast<double>(map.MapSplitLong)); }

// The map's edge columns at the cut, reached from smaller and from larger west
// longitudes.
double EdgeBelowCut(const files::MapSettings& map) {
  const double cut = static_cast<double>(map.MapSplitLong);
  return static_cast<double>(map.MapXBaseLow) - cut * static_cast<double>(files::kMapColumnScale);
}
double EdgeAboveCut(const files::MapSettings& map) {
  const double cut = static_cast<double>(map.MapSplitLong);
  // With the cut at 360 the remainder below is 0, so the edge is MapXBaseLow itself; with the cut
  // at 100 it is MapXBaseHigh less 100 degrees' worth of columns.
  const double base = cut >= 360.0 ? map.MapXBaseLow : map.MapXBaseHigh;
  return base - std::fmod(cut, 360.0) * static_cast<double>(files::kMapColumnScale);
}

}  // namespace

MapRuns GroundRuns(const files::MapSettings& map, const std::vector<GroundPoint>& points) {
  MapRuns runs;
  if (points.empty()) return runs;
  const double cut = CutOf(map);
  runs.emplace_back();
  runs.back().push_back(MapPoint(map, points[0].lat, Wrap360(points[0].westLong) == 0 ? 360.0 : Wrap360(points[0].westLong)));
  for (std::size_t i = 1; i < points.size(); ++i) {
    const GroundPoint& a = points[i - 1];
    const GroundPoint& b = points[i];
    const double from = Wrap360(a.westLong);
    double step = Wrap360(b.westLong - a.westLong);
    if (step > 180.0) step -= 360.0;  // the shorter way round
    // Where the cut lies along the step, as a fraction of it. A place on the cut itself
    // shows at the edge of the smaller west longitudes.
    double toCut = Wrap360(cut - from);
    // Towards smaller longitudes the distance must be negative like the step. From 10 to 350 with
    // the cut at 0, step is -20 and toCut -10, so f is 0.5.
    if (step < 0 && toCut != 0) toCut -= 360.0;
    const double f = step != 0 ? toCut / step : -1;
    // The bounds differ by direction so that a point exactly on the cut splits the line once, not
    // in both steps that touch it. Going up, the step that starts on the cut splits (f = 0); going
    // down, the step that ends on it does (f = 1).
    const bool crosses = step > 0 ? f >= 0 && f < 1 : f > 0 && f <= 1;
    if (crosses) {
      const double lat = a.lat + f * (b.lat - a.lat);
      const double leaving = step > 0 ? EdgeBelowCut(map) : EdgeAboveCut(map);
      const double entering = step > 0 ? EdgeAboveCut(map) : EdgeBelowCut(map);
      const auto row = static_cast<float>(files::ExactMapRow(lat));
      runs.back().push_back({static_cast<float>(leaving), row});
      runs.emplace_back();
      runs.back().push_back({static_cast<float>(entering), row});
    }
    const double west = Wrap360(b.westLong);
    // Longitude 0 is passed as 360, as for the first point, so one place gets one column wherever
    // it stands in the line.
    runs.back().push_back(MapPoint(map, b.lat, west == 0 ? 360.0 : west));
  }
  return runs;
}

std::vector<GroundPoint> Footprint(const GroundPoint& sub, double orbitRadius, int points) {
  std::vector<GroundPoint> ring;
  const double earth = static_cast<double>(orbit::EarthRadius);
  // Written as a negation so that a NaN radius is refused too; past this test the argument of acos
  // is below 1.
  if (!(orbitRadius > earth) || points < 3) return ring;
  // At twice the Earth's radius this is acos(0.5), a circle reaching 60 degrees from the
  // sub-point.
  const double reach = std::acos(earth / orbitRadius);  // radians of arc
  const double lat = sub.lat * kDegree;
  // The last bearing repeats the first and closes the ring: 72 places give 73 points.
  for (int k = 0; k <= points; ++k) {
    const double bearing = 2 * kPi * k / points;
    const double lat2 = std::asin(std::sin(lat) * std::cos(reach) + std::cos(lat) * std::sin(reach) * std::cos(bearing));
    const double east = std::atan2(std::sin(bearing) * std::sin(reach) * std::cos(lat),
                                   std::cos(reach) - std::sin(lat) * std::sin(lat2));
    // The offset is counted eastward, so it is subtracted from a west longitude.
    ring.push_back({lat2 / kDegree, Wrap360(sub.westLong - east / kDegree)});
  }
  return ring;
}

screen::NightMask NightSide(const files::MapSettings& map, const sky::Vector3& sunDirection) {
  screen::NightMask night;
  night.bits.assign(static_cast<std::size_t>(screen::NightMask::kBytesPerRow * 200), 0);
  std::vector<double> east(640);
  std::vector<bool> onMap(640);
  // Longitude depends on the column alone, so it is worked out once for all 200 rows, with its
  // sign turned because SunElevation is given east longitude. Columns and rows without a place on
  // the map keep their zero bits and are never shaded.
  for (int x = 0; x < 640; ++x) {
    const std::optional<double> west = files::WestLongitudeOfMapColumn(map, x);
    onMap[static_cast<std::size_t>(x)] = west.has_value();
    if (west) east[static_cast<std::size_t>(x)] = -*west;
  }
  for (int y = 0; y < 200; ++y) {
    const std::optional<double> lat = files::LatitudeOfMapRow(y);
    if (!lat) continue;
    for (int x = 0; x < 640; ++x)
      if (onMap[static_cast<std::size_t>(x)] && sky::SunElevation(sunDirection, *lat, east[static_cast<std::size_t>(x)]) < 0)
        night.Set(x, y);
  }
  return night;
}

}  // namespace tracker
