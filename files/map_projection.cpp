/*
 * Converts between places on the Earth and positions on the world map. The Exact functions and
 * their inverses work in double without rounding and keep no state, while MapProjection works in
 * single precision, rounds to whole pixels and remembers its last row and column. Both use the
 * same formulas and the same choice of base at the split longitude, so they must be changed
 * together.
 */
#include "files/map_projection.h"

#include <cmath>

#include "format/format.h"

namespace files {
namespace {

// A float rounded to whole, kept as float (a rounded float is representable; NaN and
// infinities pass through), so no out-of-range conversion to an integer ever happens.
float RoundWhole(float v) { return static_cast<float>(format::RoundHalfAway(v)); }

}  // namespace

std::optional<MapSettings> MapSettingsForCentre(float centreLong) {
  // The bases differ by 628, about 360 * 1.7444, so the two parts of the map join. With the split
  // at 360 the low base serves every longitude.
  if (centreLong == 0) return MapSettings{180, 320, 948};
  if (centreLong == 90) return MapSettings{270, 477, 1105};
  if (centreLong == 180) return MapSettings{360, 634, 634};
  if (centreLong == 270) return MapSettings{90, 163, 791};
  return std::nullopt;
}

// Multiplying by |lat| keeps the sign, so south mirrors north. Latitude 45 gives t = 69.75 and row
// 58.125.
double ExactMapRow(double lat) {
  const double t = (lat * 110.0 + lat * std::fabs(lat)) / 100.0;
  return (180.0 - t) * 0.5 + 3.0;
}

double ExactMapColumn(const MapSettings& settings, double westLong) {
  const double scale = static_cast<double>(kMapColumnScale);
  if (westLong <= static_cast<double>(settings.MapSplitLong))
    return static_cast<double>(settings.MapXBaseLow) - westLong * scale;
  return static_cast<double>(settings.MapXBaseHigh) - westLong * scale;
}

std::optional<double> LatitudeOfMapRow(double row) {
  // t = lat (110 + |lat|) / 100, solved for |lat|.
  const double t = 180.0 - 2.0 * (row - 3.0);
  // Written as a negated test so that NaN is refused too.
  if (!(std::fabs(t) <= 180.0)) return std::nullopt;
  // The positive root: row 58.125 gives |t| = 69.75, a square root of 200 and latitude 45.
  const double a = (-110.0 + std::sqrt(110.0 * 110.0 + 400.0 * std::fabs(t))) / 2.0;
  return t < 0 ? -a : a;
}

std::optional<double> WestLongitudeOfMapColumn(const MapSettings& settings, double column) {
  const double scale = static_cast<double>(kMapColumnScale);
  const double low = (static_cast<double>(settings.MapXBaseLow) - column) / scale;
  // The split longitude itself belongs to the low base, as in ExactMapColumn.
  if (low >= 0 && low <= static_cast<double>(settings.MapSplitLong)) return low;
  const double high = (static_cast<double>(settings.MapXBaseHigh) - column) / scale;
  if (high > static_cast<double>(settings.MapSplitLong) && high <= 360.0) return high;
  return std::nullopt;
}

float MapProjection::MapRowFromLat(float lat) {
  float t = (lat * 110.0f + lat * std::fabs(lat)) / 100.0f;
  y_ = RoundWhole((180.0f - t) * 0.5f) + 3.0f;
  return y_;
}

float MapProjection::MapColumnFromLong(float westLong) {
  if (westLong >= 0 && westLong <= settings_.MapSplitLong) {
    x_ = RoundWhole(settings_.MapXBaseLow - westLong * kMapColumnScale);
  } else if (westLong > settings_.MapSplitLong && westLong <= 360) {
    x_ = RoundWhole(settings_.MapXBaseHigh - westLong * kMapColumnScale);
  }
  return x_;
}

}  // namespace files
