// The answers the station set-up takes for the station's position, in the dialog and on
// the command line: a latitude or longitude as a bare number (the suite's own form:
// degrees north, degrees west 0..360) or with a hemisphere letter, and the Maidenhead
// locator of the command line.
#pragma once

#include <optional>
#include <string_view>

namespace station_setup {

// The keys the position questions take: the number keys and the hemisphere letters.
inline constexpr std::string_view kLatitudeKeys = "0123456789.-NSns";
inline constexpr std::string_view kLongitudeKeys = "0123456789.-EWew";

// The latitude an answer gives, degrees north positive (-90..90), or nothing when the
// answer is refused.
//   a bare number: its longest leading number (an empty answer is 0), -90..90;
//   a number and N or S at its end (either case): 0..90 north or south; the number
//   must be the whole rest of the answer, without a sign.
std::optional<float> LatitudeFromAnswer(std::string_view text);

// The west longitude (degrees, 0..360) an answer gives, or nothing when refused.
//   a bare number 0..360: degrees west, the suite's own form;
//   a negative bare number down to -360: degrees east (-139.77 is 139.77 E);
//   a number and E or W at its end (either case): 0..360 east or west; the number must
//   be the whole rest of the answer, without a sign.
// East e becomes 360 - e west (0 E stays 0), worked out from the typed decimal and
// rounded once to single precision.
std::optional<float> WestLongitudeFromAnswer(std::string_view text);

// The centre of a Maidenhead locator square of 4 or 6 characters (field letters A..R,
// square digits, subsquare letters A..X, either case): JO01 is 1 E 51.5 N.
struct Position {
  float lat = 0;       // degrees north
  float westLong = 0;  // degrees west, 0..360
};
std::optional<Position> LocatorCentre(std::string_view locator);

}  // namespace station_setup
