// What a rotator can turn to: its azimuth and elevation stops, from the station's
// setting ("MINAZ:MAXAZ:MINEL:MAXEL"), from rotctld's description of its backend
// (\dump_caps), or the common 0-360 / 0-90.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcome/outcome.h"

namespace radio {

// Degrees. Azimuth from north through east, and may run beyond 0..360 (a rotator of
// 450 degrees, one whose stop is in the south: -180..180); elevation from the horizon,
// up to 180 for one that turns over the top to the opposite horizon.
struct RotatorRange {
  double minAzimuth = 0;
  double maxAzimuth = 360;
  double minElevation = 0;
  double maxElevation = 90;
  bool operator==(const RotatorRange&) const = default;
};

// The outer bounds a range is taken within.
constexpr double kLowestAzimuth = -360, kHighestAzimuth = 720;
constexpr double kLowestElevation = -90, kHighestElevation = 180;

// Empty when `range` can be used: finite numbers within the outer bounds, each minimum
// below its maximum; else what is wrong ("the azimuth's minimum is not below its maximum").
std::string RangeProblem(const RotatorRange& range);

// "MINAZ:MAXAZ:MINEL:MAXEL", e.g. "0:450:0:90" or "-180:180:0:90"; otherwise none, with
// what is wrong with the text.
outcome::Result<RotatorRange> ParseRotatorLimits(std::string_view text);

// The range of rotctld's \dump_caps reply (its lines, "Min Azimuth:\t\t-180.00" and the
// like, up to the closing "RPRT 0"). None, with the message saying why, when the reply
// is a refusal, lacks one of the four values or holds one that is no number or no range.
outcome::Result<RotatorRange> RangeFromCaps(const std::vector<std::string>& lines);

// The range as the status row shows it: "0..450/0..90", "-180..180/0..180".
std::string RangeText(const RotatorRange& range);

}  // namespace radio
