// Single-precision mathematics functions of the orbit model.
//
// A single-precision sine, cosine, arctangent, power or square root is the double
// function of the widened operand, rounded to single. These helpers say so once.
#pragma once

#include <cmath>

namespace orbit::detail {

inline float SinS(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float CosS(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float AtanS(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
inline float SqrtS(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
inline float PowS(float x, float y) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
inline float FloorS(float x) { return std::floor(x); }  // exact in any width

// The arcsine in degrees of a ratio r, worked out as arctan(r / sqrt(1 - r*r)) in
// single. A ratio whose magnitude is 1, or a hair above it by rounding, is taken as
// +-90 exactly, where the square root is 0 or has no real value.
float AsinDegrees(float r);

}  // namespace orbit::detail
