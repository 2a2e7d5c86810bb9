#include "station-setup/station_answers.h"

#include <cctype>

#include "format/decimal.h"

namespace station_setup {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// An answer split into its number and its hemisphere letter (upper case), if it ends
// in one of `letters`.
struct SplitAnswer {
  std::string_view number;
  char hemisphere = 0;
};

SplitAnswer Split(std::string_view text, std::string_view letters) {
  if (!text.empty() && letters.find(Upper(text.back())) != std::string_view::npos)
    return {text.substr(0, text.size() - 1), Upper(text.back())};
  return {text, 0};
}

// The number before a hemisphere letter: the whole rest of the answer, no sign and no
// further letter ("35N", not "-35N", "N35" or "35NN").
std::optional<double> UnsignedNumber(std::string_view number) {
  if (!format::IsNumberText(number)) return std::nullopt;
  if (number.find_first_of("+-") != std::string_view::npos) return std::nullopt;
  return format::ReadNumber(number);
}

bool HoldsLetter(std::string_view text) {
  for (char c : text)
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
  return false;
}

// Degrees east (0..360) as degrees west: 0 stays 0.
float WestFromEast(double east) { return east == 0 ? 0.0f : static_cast<float>(360.0 - east); }

// Degrees east, either sign (-180..180 from a locator), as degrees west 0..360.
float WestFromSignedEast(double east) {
  return east <= 0 ? static_cast<float>(-east) : static_cast<float>(360.0 - east);
}

}  // namespace

std::optional<float> LatitudeFromAnswer(std::string_view text) {
  const SplitAnswer answer = Split(text, "NS");
  if (answer.hemisphere == 0) {
    if (HoldsLetter(text)) return std::nullopt;
    const float lat = format::ReadNumberSingle(text);
    if (lat <= 90 && lat >= -90) return lat;
    return std::nullopt;
  }
  const std::optional<double> degrees = UnsignedNumber(answer.number);
  if (!degrees || !(*degrees <= 90)) return std::nullopt;
  const float lat = format::ReadNumberSingle(answer.number);
  return answer.hemisphere == 'S' ? -lat : lat;
}

std::optional<float> WestLongitudeFromAnswer(std::string_view text) {
  const SplitAnswer answer = Split(text, "EW");
  if (answer.hemisphere == 0) {
    if (HoldsLetter(text)) return std::nullopt;
    const float west = format::ReadNumberSingle(text);
    if (west <= 360 && west >= 0) return west;  // -0 too: it is no east longitude
    const double signedValue = format::ReadNumber(text);
    if (signedValue < 0 && signedValue >= -360) return WestFromEast(-signedValue);
    return std::nullopt;
  }
  const std::optional<double> degrees = UnsignedNumber(answer.number);
  if (!degrees || !(*degrees <= 360)) return std::nullopt;
  if (answer.hemisphere == 'W') return format::ReadNumberSingle(answer.number);
  return WestFromEast(*degrees);
}

std::optional<Position> LocatorCentre(std::string_view locator) {
  if (locator.size() != 4 && locator.size() != 6) return std::nullopt;
  const char fieldLong = Upper(locator[0]), fieldLat = Upper(locator[1]);
  if (fieldLong < 'A' || fieldLong > 'R' || fieldLat < 'A' || fieldLat > 'R') return std::nullopt;
  if (!std::isdigit(static_cast<unsigned char>(locator[2])) ||
      !std::isdigit(static_cast<unsigned char>(locator[3])))
    return std::nullopt;
  // A field is 20 by 10 degrees, a square 2 by 1, a subsquare 5 by 2.5 minutes.
  double east = (fieldLong - 'A') * 20.0 - 180.0 + (locator[2] - '0') * 2.0;
  double north = (fieldLat - 'A') * 10.0 - 90.0 + (locator[3] - '0') * 1.0;
  if (locator.size() == 4) {
    east += 1.0;
    north += 0.5;
  } else {
    const char subLong = Upper(locator[4]), subLat = Upper(locator[5]);
    if (subLong < 'A' || subLong > 'X' || subLat < 'A' || subLat > 'X') return std::nullopt;
    east += (subLong - 'A') * (5.0 / 60.0) + 2.5 / 60.0;
    north += (subLat - 'A') * (2.5 / 60.0) + 1.25 / 60.0;
  }
  return Position{static_cast<float>(north), WestFromSignedEast(east)};
}

}  // namespace station_setup
