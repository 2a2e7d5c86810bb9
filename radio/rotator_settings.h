// The station's choices for its rotator: its range (when rotctld is not to be asked), how
// long before a rise it turns there, where it parks after a set, and the lowest
// elevation it is sent to. Each comes from a setting's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "radio/commands.h"
#include "radio/pass_plan.h"
#include "radio/rotator_range.h"

namespace radio {

struct RotatorSettings {
  std::optional<RotatorRange> limits;  // none: rotctld's \dump_caps, else 0..360/0..90
  double leadMinutes = 2;              // before the rise
  std::optional<Pointing> park;        // none: it stays where the pass left it
  double floor = 0;                    // degrees
};

constexpr double kLongestLeadMinutes = 60;

// Each of the settings' texts, or none with what is wrong with it.
// "MINUTES" from 0 to kLongestLeadMinutes.
outcome::Result<double> ParseLeadMinutes(std::string_view text);
// "AZ:EL" in degrees, within the outer bounds of a range; "stay" for none.
outcome::Result<std::optional<Pointing>> ParsePark(std::string_view text);
// "DEGREES" from -90 to 90.
outcome::Result<double> ParseFloor(std::string_view text);

// The rules of the plans for a rotator of `range` with these settings (no horizon).
RotatorRules RulesFor(const RotatorSettings& settings, const RotatorRange& range);

}  // namespace radio
