/*
 * Turns one evaluation into table text and works out where centred texts start. Lengths are
 * counted in bytes, and half columns are settled by format::RoundHalfAway. RowText does the
 * formatting; RowTextMemo::Text compares bits in front of it and calls it only when one of the
 * eight values has changed.
 */
#include "tracker/table.h"

#include <bit>

#include "format/format.h"

namespace tracker {

int NameColumn(std::string_view name) {
  const float length = static_cast<float>(name.size());
  return static_cast<int>(format::RoundHalfAway((12.0f - length) * 0.5f + 2.0f));
}

std::string ShownName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown)
    if (c == '\a' || c == '\b' || c == '\n' || c == '\r') c = '?';
  return shown;
}

// A 5-letter call gives 40 - 2.5 = 37.5, so column 38.
int CallSignColumn(std::string_view call) {
  const float length = static_cast<float>(call.size());
  return static_cast<int>(format::RoundHalfAway(40.0f - length * 0.5f));
}

std::string RowText(const orbit::SecularState& secular, const orbit::Evaluation& look) {
  const float height = look.OrbitRadius - orbit::EarthRadius;
  return format::ApplyTemplate(kRowTemplate, {look.Azimuth, look.Elevation, look.Range, height, look.SubLat,
                                              look.SubLong, secular.OrbitNumber, secular.Phase});
}

const std::string& RowTextMemo::Text(const orbit::SecularState& secular, const orbit::Evaluation& look) {
  const float height = look.OrbitRadius - orbit::EarthRadius;
  const std::array<float, 8> values = {look.Azimuth, look.Elevation, look.Range, height,
                                       look.SubLat, look.SubLong, secular.OrbitNumber, secular.Phase};
  std::array<std::uint32_t, 8> bits{};
  for (std::size_t k = 0; k < values.size(); ++k) bits[k] = std::bit_cast<std::uint32_t>(values[k]);
  // Without valid_, a first row of eight +0 values would match the zeroed bits_ and return the
  // empty text_.
  if (!valid_ || bits != bits_) {
    text_ = RowText(secular, look);
    bits_ = bits;
    valid_ = true;
  }
  return text_;
}

}  // namespace tracker
