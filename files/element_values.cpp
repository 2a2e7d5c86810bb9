/*
 * Judges one element value at a time against the range of its field and answers with the words
 * that follow the value in a message, or with an empty string when it fits. The finite check comes
 * before the ranges, so NaN and the infinities get their own words. Nothing is kept between calls.
 */
#include "files/element_values.h"

#include <cmath>

namespace files {
namespace {

constexpr double kLowestBeaconMHz = 0.1, kHighestBeaconMHz = 300000.0;
// The slowest: the least a two-line set can give (its last place). Far below it the
// orbit is so wide that the model's distance in single precision is no number at all.
constexpr double kLowestMeanMotion = 0.00000001, kHighestMeanMotion = 20.0;

// Both ends belong to the range. std::to_string gives six decimals, so 180.000000 is cut to "180."
// and then to "180"; a limit below 0.000001 would show as 0, which is why the lowest mean motion
// has its message spelled out.
std::string Inside(double value, double low, double high) {
  if (value >= low && value <= high) return {};
  auto text = [](double v) {
    std::string t = std::to_string(v);
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
  };
  return "is outside " + text(low) + " to " + text(high);
}

}  // namespace

std::string ElementValueProblem(ElementValue field, double value) {
  if (!std::isfinite(value)) return "is not a number";
  switch (field) {
    case ElementValue::EpochYear:  // written rounded to a whole year
      // 99.4 passes as 99 and 99.5 is refused as 100; -0.4 rounds to minus zero, which still
      // compares as 0.
      return std::round(value) >= 0.0 && std::round(value) <= 99.0 ? std::string() : "is outside 0 to 99";
    case ElementValue::EpochDay:
      return value >= 1.0 && value < 367.0 ? std::string() : "is not from 1 to below 367";
    case ElementValue::Inclination: return Inside(value, 0, 180);
    case ElementValue::RAAN:
    case ElementValue::ArgPerigee:
    case ElementValue::MeanAnomaly: return Inside(value, 0, 360);
    case ElementValue::Eccentricity: return value >= 0.0 && value < 1.0 ? std::string() : "is not from 0 to below 1";
    case ElementValue::MeanMotion:
      if (!(value > 0.0)) return "is not above 0";
      if (value < kLowestMeanMotion)
        return "is below 0.00000001 revolutions a day (the least a two-line set can give)";
      return value <= kHighestMeanMotion ? std::string()
                                         : "is above 20 revolutions a day (no satellite circles the Earth that fast)";
    case ElementValue::DecayRate: return Inside(value, -1, 1);
    case ElementValue::EpochOrbit: return value >= 0.0 ? std::string() : "is below 0";
    case ElementValue::BeaconFreq:
      // Zero stands for no beacon and must pass before the range, which starts at 0.1.
      if (value == 0.0) return {};
      return value >= kLowestBeaconMHz && value <= kHighestBeaconMHz
                 ? std::string()
                 : "is no radio's frequency (0 for none, else 0.1 to 300000 MHz)";
  }
  return {};
}

}  // namespace files
