// Angles in degrees brought into one turn, for the library's own sources.
#pragma once

#include <cmath>

namespace sky::detail {

// 0..360.
inline double Revolution(double degrees) {
  const double r = std::fmod(degrees, 360.0);
  return r < 0 ? r + 360.0 : r;
}

// -180..180.
inline double HalfRevolution(double degrees) {
  const double r = Revolution(degrees);
  return r > 180.0 ? r - 360.0 : r;
}

}  // namespace sky::detail
