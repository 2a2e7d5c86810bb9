// The text of one prediction table row, built without the general template printer for
// the values that fill their fields plainly; every other value goes through it.
#pragma once

#include <string>

namespace predictor {

// The values of a row as the model gives them (single precision).
struct RowValues {
  float azimuth = 0;    // degrees
  float elevation = 0;  // degrees
  float doppler = 0;    // Hz
  float range = 0;      // km
  float height = 0;     // km
  float subLat = 0;     // degrees
  float subLong = 0;    // degrees west
  float phase = 0;      // 0..255
};

// The time text followed by the fields: exactly what
//   "   ###   ###  (N/A)"  (first row, no Doppler) or "   ###   ###  #####"
// and "    #####    #####  ###.#  ###.#   ###" give through format::ApplyTemplate.
std::string RowText(const std::string& timeText, bool firstRow, const RowValues& v);

// One template field of `width` positions with `decimals` (0 or 1) after the point,
// as format::ApplyTemplate prints it.
void AppendField(std::string& out, float value, int width, int decimals);

}  // namespace predictor
