// The map view: MAP.DAT shown whole, the station circle, the headings over the bottom of
// the map, one marker per satellite moved by exclusive-or, and the status line.
#include <algorithm>
#include <cmath>
#include <string>

#include "format/format.h"
#include "tracker/tracker.h"

namespace tracker {

namespace {

constexpr std::uint8_t kVideoOff = 0x16;  // 640x200 graphics, video signal off
constexpr std::uint8_t kVideoOn = 0x1E;   // the same with the video on

// A projected row or column (a whole number in single precision) as a pixel coordinate.
// Anything far off the screen stays far off the screen.
int PixelOf(float value) {
  if (!std::isfinite(value)) return -1000;
  return static_cast<int>(std::clamp(value, -1000.0f, 1000.0f));
}

// The colour-select register takes the map colour rounded to a whole number.
std::uint8_t ColorByte(float mapColor) {
  const double rounded = format::RoundHalfAway(mapColor);
  if (!std::isfinite(rounded)) return 0;
  return static_cast<std::uint8_t>(std::clamp(rounded, 0.0, 255.0));
}

}  // namespace

void Tracker::MapScreen() {
  pc_.SetGraphicsMode();
  pc_.Out(screen::kColorSelectPort, ColorByte(station_.MapColor));
  pc_.Out(screen::kModeControlPort, kVideoOff);
  // MapCopyRoutine: the whole image into the screen buffer, in ascending address order,
  // while the video is off, so that the map appears at once.
  pc_.LoadVideo(mapBuffer_);
  SettleDelay();
  pc_.Out(screen::kModeControlPort, kVideoOn);

  const float x = projection_.MapColumnFromLong(station_.StationLong);
  const float y = projection_.MapRowFromLat(station_.StationLat);
  pc_.Circle(PixelOf(x), PixelOf(y), 2);
  stationX_ = static_cast<float>(PixelOf(x));
  stationY_ = static_cast<float>(PixelOf(y));
  HeaderLines(23);
  markersPlaced_ = false;
  markerOnMap_.fill(false);
}

// The map part of a step: the marker of satellite i moves to its sub-satellite point.
void Tracker::PlaceOnMap(int i) {
  const float x = projection_.MapColumnFromLong(look_.SubLong);
  const float y = projection_.MapRowFromLat(look_.SubLat);
  UpdateMarker(i, x, y);
}

// Erasing and drawing are both exclusive-or, so whatever a marker covers while it stands
// there (map, station circle, text, other markers) is restored exactly when it moves.
void Tracker::UpdateMarker(int i, float x, float y) {
  const std::size_t n = static_cast<std::size_t>(i - 1);
  if (markersPlaced_) {
    const bool disc = markerShape_[n] == MarkerShape::Disc;
    pc_.PutXor(markerLeft_[n], markerTop_[n], disc ? discMarker_ : crossMarker_);
    if (disc) markerShape_[n] = MarkerShape::Cross;
  }
  const int left = PixelOf(x) - 4;
  const int top = PixelOf(y) - 2;
  if (mapSelectionActive_ && i == mapSelection_) {
    pc_.PutXor(left, top, discMarker_);
    markerShape_[n] = MarkerShape::Disc;
  } else {
    pc_.PutXor(left, top, crossMarker_);
  }
  markerLeft_[n] = left;
  markerTop_[n] = top;
  markerOnMap_[n] = true;
  if (i == loadedCount_) markersPlaced_ = true;
}

// Row 25: the values of satellite i, unless another satellite is chosen.
void Tracker::StatusLine(int i) {
  if (mapSelectionActive_ && i != mapSelection_) return;
  const std::string& name = sats_[static_cast<std::size_t>(i - 1)].SatName;
  BlankRow(kStatusRow);
  pc_.Locate(kStatusRow, NameColumn(name));
  pc_.Print(name);
  pc_.Locate(kStatusRow, kRowColumn);
  // A value too wide for its field pushes the row to the right; past column 80 it would
  // scroll the map, so the row ends there.
  std::string values = rowTexts_[static_cast<std::size_t>(i - 1)].Text(secular_, look_);
  values.resize(std::min<std::size_t>(values.size(), screen::kColumns - kRowColumn + 1));
  pc_.Print(values);
}

}  // namespace tracker
