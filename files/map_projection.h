// The world map's projection, shared by station-setup (drawing) and tracker (markers).
// Rows: 3 at the North Pole, 93 at the equator, 183 at the South Pole.
// Columns: x = base - 1.7444 * L for west longitude L, the base chosen by the map's cut.
#pragma once

#include <optional>

namespace files {

constexpr float kMapColumnScale = 1.7444f;  // MapColumnScale: columns per degree of longitude

// The three map values of QTH.DAT.
struct MapSettings {
  float MapSplitLong = 180;
  float MapXBaseLow = 320;
  float MapXBaseHigh = 948;
};

// The settings for a map centred on 0, 90, 180 or 270 degrees west; none otherwise.
std::optional<MapSettings> MapSettingsForCentre(float centreLong);

// The same projection in double and without the rounding to whole pixels, for what is
// drawn over the map at a finer scale than its pixels: the row of a latitude, the
// column of a west longitude (0..360), and back. The inverse takes rows 3..183 and
// columns of the map's 360 degrees; elsewhere it has no answer.
double ExactMapRow(double lat);
double ExactMapColumn(const MapSettings& settings, double westLong);
std::optional<double> LatitudeOfMapRow(double row);
std::optional<double> WestLongitudeOfMapColumn(const MapSettings& settings, double column);

class MapProjection {
 public:
  explicit MapProjection(MapSettings settings) : settings_(settings) {}

  // Row of a latitude (degrees, north positive), single precision, rounded to whole
  // (halves away from zero). Results stay floats: a huge latitude gives a row far off
  // the map (or an infinity), NaN gives NaN; callers draw only rows 0..199.
  float MapRowFromLat(float lat);
  // Column of a west longitude; outside 0..360 the previous column is kept (0 at first).
  float MapColumnFromLong(float westLong);

  // The last projection result.
  float x() const { return x_; }
  float y() const { return y_; }

 private:
  MapSettings settings_;
  float x_ = 0;
  float y_ = 0;
};

}  // namespace files
