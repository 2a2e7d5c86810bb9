#include "radio/rotator_settings.h"

#include "format/decimal.h"
#include "format/text.h"

namespace radio {

bool ParseLeadMinutes(std::string_view text, double& minutes, std::string& error) {
  const std::optional<double> value = format::ParseDecimal(text);
  if (!value || *value < 0 || *value > kLongestLeadMinutes) {
    error = "is not a number of minutes from 0 to 60";
    return false;
  }
  minutes = *value;
  return true;
}

bool ParsePark(std::string_view text, std::optional<Pointing>& park, std::string& error) {
  if (format::Trim(text, format::kBlanksAndTabs) == "stay") {
    park.reset();
    return true;
  }
  const std::size_t colon = text.find(':');
  const std::optional<double> az = colon == text.npos ? std::nullopt : format::ParseDecimal(text.substr(0, colon));
  const std::optional<double> el = colon == text.npos ? std::nullopt : format::ParseDecimal(text.substr(colon + 1));
  if (!az || !el) {
    error = "is neither AZ:EL in degrees nor \"stay\"";
    return false;
  }
  if (*az < kLowestAzimuth || *az > kHighestAzimuth || *el < kLowestElevation || *el > kHighestElevation) {
    error = "is beyond azimuth -360..720 or elevation -90..180";
    return false;
  }
  park = Pointing{*az, *el};
  return true;
}

bool ParseFloor(std::string_view text, double& degrees, std::string& error) {
  const std::optional<double> value = format::ParseDecimal(text);
  if (!value || *value < -90 || *value > 90) {
    error = "is not an elevation from -90 to 90 degrees";
    return false;
  }
  degrees = *value;
  return true;
}

RotatorRules RulesFor(const RotatorSettings& settings, const RotatorRange& range) {
  RotatorRules rules;
  rules.range = range;
  rules.floor = settings.floor;
  rules.lead = settings.leadMinutes / 1440.0;
  rules.park = settings.park;
  return rules;
}

}  // namespace radio
