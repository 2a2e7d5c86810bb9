// The elements of a NORAD two-line set, read by column in double precision.
#pragma once

#include <optional>
#include <string>

#include "sgp4/sgp4.h"

namespace sgp4 {

// The B* field of line 1 (columns 54-61): a sign, five digits with an assumed leading
// point and a signed power of ten (" 28098-4" is 0.28098e-4).
std::optional<double> ParseExponentField(const std::string& field);

// Line 1 and line 2 of a set; characters after column 69 are not looked at. Empty
// when a field is not a number.
std::optional<Elements> ParseTwoLine(const std::string& line1, const std::string& line2);

}  // namespace sgp4
