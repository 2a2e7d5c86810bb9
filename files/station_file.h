// QTH.DAT: one line of eight comma-separated values, CR LF at its end:
// StationLat, StationLong, StationHeight, "StationCall", MapSplitLong, MapXBaseLow,
// MapXBaseHigh, MapColor. Numbers are plain single-precision decimals (.5, -33.5, 150).
#pragma once

#include <string>
#include <string_view>

#include "files/status.h"

namespace files {

// The station heights the suite takes, metres above sea level: from below the lowest
// dry land (the Dead Sea's shore, -430 m) to above the highest summit (8849 m). Beyond
// them the geometry would put the station off the Earth or give no usable look angle.
constexpr float kLowestStationHeight = -1000.0f;
constexpr float kHighestStationHeight = 10000.0f;

// Whether `height` (metres) lies in that range (never for a NaN).
constexpr bool StationHeightUsable(double height) {
  return height >= kLowestStationHeight && height <= kHighestStationHeight;
}

struct StationParameters {
  float StationLat = 0;      // degrees, north positive
  float StationLong = 0;     // degrees west of Greenwich, 0..360
  double StationHeight = 0;  // metres above sea level (read in double; see StationHeightSingle)
  float StationHeightSingle = 0;  // the same height read in single precision
  std::string StationCall;   // as stored, quotes removed, not yet cut
  float MapSplitLong = 0;    // degrees west at which the map is cut
  float MapXBaseLow = 0;     // column base for 0 <= L <= MapSplitLong
  float MapXBaseHigh = 0;    // column base for MapSplitLong < L <= 360
  float MapColor = 0;        // CGA colour number of the map points, 1..15 as typed
};

struct StationRead {
  enum class Outcome { Ok, Missing, Unusable };
  Outcome outcome = Outcome::Ok;
  StationParameters params;
  std::string message;  // for Unusable: names the file and what is wrong
};

// Reads the first line of the file (up to CR, LF or 1Ah). `valuesNeeded` is 4
// (predictor) or 8 (tracker): fewer values, or one of the needed number fields that is
// not a number (or too large for single precision), is Unusable; nothing is guessed.
// No file at `path` is Missing; one that is there but cannot be read (a folder, no
// permission) is Unusable, with a message saying so. Only the first 64 KiB are read.
// Messages use `path` as given.
StationRead ReadStationFile(const std::string& path, int valuesNeeded);
// The same for the bytes of such a file, read already; `path` is for the messages.
StationRead ParseStationFile(std::string_view bytes, const std::string& path, int valuesNeeded);

// The text of the file for these values (the line with its CR LF).
std::string StationFileText(const StationParameters& params);
// Creates or replaces the file atomically.
Status WriteStationFile(const std::string& path, const StationParameters& params);

// A call sign as the programs hold it: the characters before the first blank among
// the first 10, else the first 10 (all of a shorter one).
std::string CutCallSign(const std::string& call);

// A call sign QTH.DAT can carry: no double quote, no comma, no line-end character
// (CR, LF, nor the end-of-file character 1Ah, which ends the line for the readers).
// WriteStationFile refuses any other call sign.
bool CallSignStorable(const std::string& call);

// A position in plain words, as people write it: "35.68 N 139.77 E" for StationLat
// 35.68 and StationLong 220.23 (degrees west). West longitudes up to 180 are W, those
// beyond are 360 minus them E; 0 is "0 N" and "0 W".
std::string PositionWords(float lat, float westLong);

}  // namespace files
