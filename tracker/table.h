// The texts and columns of the tracker's table: one row per satellite, the same row
// layout on the map's bottom line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "orbit/orbit_model.h"

namespace tracker {

// RowTemplate, printed from column 15: azimuth, elevation, range (km), height (km),
// sub-point latitude, west longitude, orbit number, phase (0..255).
inline constexpr std::string_view kRowTemplate =
    "###   ###    #####    #####   ###.#   ###.#    ######     ####";
inline constexpr int kRowColumn = 15;

// HeaderLines, both printed from column 3 of two consecutive rows.
inline constexpr std::string_view kHeaderLine1 =
    "   NAME      AZ    EL   RNG Km   HGT Km    LAT.   LONG.     ORBIT    PHASE";
inline constexpr std::string_view kHeaderLine2 =
    "----------  ---   ---   ------   ------   -----   -----    ------    -----";

// SatelliteRow: text row of satellite i (1..8) in the table, 9, 11, .. 23.
constexpr int SatelliteRow(int i) { return 2 * i + 7; }

// NameColumn: where a name is printed so that it is centred on columns 3 to 12,
// (12 - length) x 0.5 + 2 rounded (halves away from zero: a 3-letter name in column 7).
int NameColumn(std::string_view name);

// A name from ELEMENTS.DAT as the tracker shows it: the bytes that printing acts on
// (bell, backspace, line feed, carriage return) become '?', so that a name never moves
// the cursor or rings the bell; other bytes show as their PC characters.
std::string ShownName(std::string_view name);

// Column of the call sign on row 1, centred on column 40: 40 - length x 0.5 rounded.
int CallSignColumn(std::string_view call);

// The eight values of an evaluation through RowTemplate. Height is the orbit radius less
// the Earth's radius, in single precision.
std::string RowText(const orbit::SecularState& secular, const orbit::Evaluation& look);

// RowText remembered for one satellite. The clock counts whole seconds, so most steps
// repeat the values of the satellite's step before; their text is then taken as it was
// instead of being formatted again. Values are compared bit for bit (-0 is not 0).
class RowTextMemo {
 public:
  const std::string& Text(const orbit::SecularState& secular, const orbit::Evaluation& look);

 private:
  std::array<std::uint32_t, 8> bits_{};
  bool valid_ = false;
  std::string text_;
};

}  // namespace tracker
