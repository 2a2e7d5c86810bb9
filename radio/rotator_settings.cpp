/*
 * Reads the texts of the rotator's settings into checked numbers, then RulesFor joins them with a
 * range to make the rules a plan follows. The parsers return an error phrased to follow the
 * setting's name, and they do not look at the rotator's actual range.
 */
#include "radio/rotator_settings.h"

#include "format/decimal.h"
#include "format/text.h"

namespace radio {

outcome::Result<double> ParseLeadMinutes(std::string_view text) {
  const std::optional<double> value = format::ParseDecimal(text);
  if (!value || *value < 0 || *value > kLongestLeadMinutes)
    return outcome::Result<double>::Error("is not a number of minutes from 0 to 60");
  return outcome::Result<double>::Of(*value);
}

outcome::Result<std::optional<Pointing>> ParsePark(std::string_view text) {
  using Parsed = outcome::Result<std::optional<Pointing>>;
  // "stay" is a success that holds no position, which a caller must tell apart from an error.
  if (format::Trim(text, format::kBlanksAndTabs) == "stay") return Parsed::Of(std::nullopt);
  const std::size_t colon = text.find(':');
  // Without a colon both halves stay empty, so one test below covers a missing colon and an
  // unreadable number alike.
  const std::optional<double> az = colon == text.npos ? std::nullopt : format::ParseDecimal(text.substr(0, colon));
  const std::optional<double> el = colon == text.npos ? std::nullopt : format::ParseDecimal(text.substr(colon + 1));
  if (!az || !el) return Parsed::Error("is neither AZ:EL in degrees nor \"stay\"");
  if (*az < kLowestAzimuth || *az > kHighestAzimuth || *el < kLowestElevation || *el > kHighestElevation)
    return Parsed::Error("is beyond azimuth -360..720 or elevation -90..180");
  return Parsed::Of(Pointing{*az, *el});
}

outcome::Result<double> ParseFloor(std::string_view text) {
  const std::optional<double> value = format::ParseDecimal(text);
  if (!value || *value < -90 || *value > 90)
    return outcome::Result<double>::Error("is not an elevation from -90 to 90 degrees");
  return outcome::Result<double>::Of(*value);
}

RotatorRules RulesFor(const RotatorSettings& settings, const RotatorRange& range) {
  RotatorRules rules;
  rules.range = range;
  rules.floor = settings.floor;
  // Minutes become days, the unit of the pass times: 2 minutes are 2 / 1440, about 0.00139.
  rules.lead = settings.leadMinutes / 1440.0;
  rules.park = settings.park;
  return rules;
}

}  // namespace radio
