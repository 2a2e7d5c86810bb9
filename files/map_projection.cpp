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
  if (centreLong == 0) return MapSettings{180, 320, 948};
  if (centreLong == 90) return MapSettings{270, 477, 1105};
  if (centreLong == 180) return MapSettings{360, 634, 634};
  if (centreLong == 270) return MapSettings{90, 163, 791};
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
