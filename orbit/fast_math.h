// The orbit model's single-precision mathematics and its faster roads to the same
// results. Tested by tests/orbit/fast_math_test.cpp, checked operand by operand by
// bench/verify_fast_math.cpp.
//
// A single-precision sine, cosine, arctangent, power or square root is the double
// function of the widened operand, rounded to single: float(std::sin(double(x))).
// The *Ref functions below say exactly that.
//
// Where the model evaluates many times with operands that change little (a table run
// in steps of minutes), some functions reach the same single value, bit for bit, by a
// shorter road. Each forms a double value whose error, with the library's own, lies
// within kFastBound (2e-15 relative), and accepts it only when every double within
// that bound rounds to the same single value; otherwise (a few times in ten million) it
// asks the library. So no shortcut changes a result:
//
// | shortcut | where it is used | error bound before settling | verified by |
// |---|---|---|---|
// | x^3.5 as x^3 sqrt(x) (Pow3_5S) | the oblateness rate | kFastBound | fast_math_test, verify_fast_math |
// | sin 2M as 2 sin M cos M (MeanAnomalyTrig) | Kepler's start | kFastBound | fast_math_test, OrbitDigest |
// | sin, cos near a kept operand by the addition theorem, |d| <= 0.05 (SinCosNear, SinCosMemo) | node, perigee, inclination, sidereal angle | series terms far below kFastBound | fast_math_test, verify_fast_math |
// | cube root near a kept operand by its Taylor series to the third term, |e| <= 1e-4 (CubeRootMemo) | the semi-major axis | next term below 5e-18 | fast_math_test, verify_fast_math |
// | library sine and cosine of a mean anomaly met before, kept by value (MeanAnomalyCache) | Kepler's equation | exact (the same library values) | fast_math_test, OrbitDigest |
//
// OrbitDigest (tests/orbit) builds the model once more with ORBIT_REFERENCE_MATH (the
// library every time) and once without optimisation, and requires every result bit of
// whole runs to agree.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "orbit/orbit_model.h"

namespace orbit::detail {
// Library values kept by an OrbitModel between evaluations:
// the double sine and cosine of a single operand x, and a double power y = x^p.
struct TrigMemo {
  bool valid = false;
  float x = 0;
  double s = 0, c = 1;
};
struct PowMemo {
  bool valid = false;
  double x = 0, y = 0;
};
// What an OrbitModel keeps for one satellite: the library values of its inclination,
// node, perigee and semi-major axis, and the last precession rate with the semi-major
// axis and eccentricity (as bit patterns) it was worked out from.
struct SatelliteMemo {
  TrigMemo inclination, node, perigee;
  PowMemo axis;
  bool rateValid = false;
  std::uint32_t rateAxisBits = 0, rateEccBits = 0;
  float rate = 0;
};
// The library's double sine and cosine of mean anomalies met before, each in the slot
// of the nearest 256th of a revolution. The mean anomaly is the fraction of an orbit
// count held in single, so a run meets only a few hundred: 256 while the count lies
// between 2^15 and 2^16, each in a slot of its own.
struct MeanAnomalyCache {
  struct Entry {
    std::uint32_t bits = 0xFFFFFFFFu;  // of the mean anomaly; a NaN, which is never kept
    double s = 0, c = 1;
  };
  std::array<Entry, 256> entries{};
};
// All that one OrbitModel keeps: per satellite, in the slot its elements pick (two
// satellites that share a slot only cost time), the sidereal angle's trigonometry
// (shared: the tracker evaluates all its satellites at nearly the same instant) and the
// mean anomalies met before.
constexpr unsigned kMemoSlots = 32;
struct ModelMemos {
  std::array<SatelliteMemo, kMemoSlots> satellites{};
  TrigMemo sidereal;
  MeanAnomalyCache meanAnomaly;
};

inline float SinRef(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float CosRef(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float AtanRef(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
inline float SqrtS(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
inline float PowRef(float x, float y) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
inline float FloorS(float x) { return std::floor(x); }  // exact in any width

// Built with ORBIT_REFERENCE_MATH, the model asks the library every time; the tests
// compare such a build with the ordinary one, result bit for result bit.
#ifdef ORBIT_REFERENCE_MATH
constexpr bool kReferenceMath = true;
#else
constexpr bool kReferenceMath = false;
#endif

// Relative error bound of a fast double value against the exact function, including
// the library's own error: a little under ten double units of the last place.
constexpr double kFastBound = 2e-15;

// The single value every double within the bound of y rounds to, if there is one.
// (When both ends round alike, y itself rounds to the same value.)
inline bool SettleSingle(double y, float& out) {
  const double e = std::fabs(y) * kFastBound;
  out = static_cast<float>(y);
  return static_cast<float>(y - e) == static_cast<float>(y + e);
}

// sine and cosine of the same single operand.
inline void SinCosS(float x, float& s, float& c) {
  const double xd = x;
  s = static_cast<float>(std::sin(xd));
  c = static_cast<float>(std::cos(xd));
}
inline float AtanS(float x) { return AtanRef(x); }

// sin and cos of a single y near a single x whose double sine sx and cosine cx the
// library has given: sin y = sx cos d + cx sin d and cos y = cx cos d - sx sin d with
// d = y - x, for |d| <= 0.05, where the series below give sin d and cos d to far
// below a unit of the last place. False when d is larger or a result does not settle.
constexpr double kNearLimit = 0.05;
inline bool SinCosNear(float y, double xd, double sx, double cx, float& s, float& c) {
  if (y == 0.0f) {  // sin keeps the sign of a zero, which the series would lose
    s = y;
    c = 1.0f;
    return true;
  }
  const double d = static_cast<double>(y) - xd;
  if (d == 0.0) {  // the same operand: the library's own values
    s = static_cast<float>(sx);
    c = static_cast<float>(cx);
    return true;
  }
  if (!(std::fabs(d) <= kNearLimit)) return false;
  const double z = d * d;
  double sinD, cosD;
  if (std::fabs(d) <= 0.004) {
    // Next terms: d^9 / 9! and d^8 / 8!, below 1E-22 of sin d and 1E-23 of cos d.
    sinD = d + d * z * (-1.66666666666666666667e-01 +
                        z * (8.33333333333333333333e-03 + z * -1.98412698412698412698e-04));
    cosD = 1.0 + z * (-0.5 + z * (4.16666666666666666667e-02 + z * -1.38888888888888888889e-03));
  } else {
    // Next terms: d^11 / 11! and d^10 / 10!, below 3E-20 of sin d and of cos d.
    sinD = d + d * z * (-1.66666666666666666667e-01 +
                        z * (8.33333333333333333333e-03 +
                             z * (-1.98412698412698412698e-04 + z * 2.75573192239858906526e-06)));
    cosD = 1.0 + z * (-0.5 + z * (4.16666666666666666667e-02 +
                                  z * (-1.38888888888888888889e-03 + z * 2.48015873015873015873e-05)));
  }
  const double a = sx * cosD, b = cx * sinD;
  const double p = cx * cosD, q = sx * sinD;
  const double sinY = a + b, cosY = p - q;
  // The bound is taken on the terms, not on their sum, which may cancel.
  const double bs = (std::fabs(a) + std::fabs(b)) * kFastBound;
  const double bc = (std::fabs(p) + std::fabs(q)) * kFastBound;
  s = static_cast<float>(sinY);
  c = static_cast<float>(cosY);
  return static_cast<float>(sinY - bs) == static_cast<float>(sinY + bs) &&
         static_cast<float>(cosY - bc) == static_cast<float>(cosY + bc);
}

// sin and cos of y from the library values kept at an earlier operand, refreshed
// from the library when y has moved too far or does not settle.
inline void SinCosMemo(TrigMemo& memo, float y, float& s, float& c) {
  if (!kReferenceMath && memo.valid && SinCosNear(y, memo.x, memo.s, memo.c, s, c)) return;
  const double yd = y;
  memo.s = std::sin(yd);
  memo.c = std::cos(yd);
  memo.x = y;
  memo.valid = true;
  s = static_cast<float>(memo.s);
  c = static_cast<float>(memo.c);
}

// v^p, p = 0.3333333333333333 (the semi-major axis from the mean motion), rounded to
// single. Near the operand x of the last library power y = x^p it is
// y (1 + p e + p (p - 1) / 2 e^2 + p (p - 1) (p - 2) / 6 e^3) with e = (v - x) / x,
// |e| <= 1e-4 (a week of hourly steps for a low orbit), whose next term is below
// 5E-18 of the value; the result must settle.
constexpr double kThird = 0.3333333333333333;
inline float CubeRootMemo(PowMemo& memo, double v) {
  if (!kReferenceMath && memo.valid) {
    const double e = (v - memo.x) / memo.x;
    if (std::fabs(e) <= 1e-4) {
      constexpr double c2 = kThird * (kThird - 1.0) * 0.5;
      constexpr double c3 = kThird * (kThird - 1.0) * (kThird - 2.0) / 6.0;
      const double y = memo.y + memo.y * (e * (kThird + e * (c2 + e * c3)));
      float out;
      if (SettleSingle(y, out)) return out;
    }
  }
  memo.y = std::pow(v, kThird);
  memo.x = v;
  memo.valid = std::isfinite(memo.y) && memo.y > 0.0 && v > 0.0 && std::isfinite(v);
  return static_cast<float>(memo.y);
}

// The double sine and cosine of the mean anomaly, from which Kepler's equation takes
// sin M, sin 2M and, while the eccentric anomaly stays near M, sin E and cos E.
struct MeanAnomalyTrig {
  double md, sd, cd;
  explicit MeanAnomalyTrig(float m) : md(m), sd(std::sin(md)), cd(std::cos(md)) {}
  MeanAnomalyTrig(float m, double s, double c) : md(m), sd(s), cd(c) {}
  float SinM() const { return static_cast<float>(sd); }
  // 2M is exact in single, so sin 2M is 2 sin M cos M, settled to single; the library
  // is asked only when that does not settle.
  float Sin2M() const {
    float out;
    if (!kReferenceMath && std::fabs(md) <= 1e30 && SettleSingle(2.0 * sd * cd, out)) return out;
    return SinRef(2.0f * static_cast<float>(md));
  }
  void SinCosOf(float e, float& s, float& c) const {
    if (kReferenceMath || !SinCosNear(e, md, sd, cd, s, c)) SinCosS(e, s, c);
  }
};

// The trigonometry of the mean anomaly m, from the cache when it holds m's values
// (40.7436654 = 256 / 2pi picks the slot).
inline MeanAnomalyTrig MeanAnomalyTrigOf(MeanAnomalyCache& cache, float m) {
  if (kReferenceMath || !(m >= 0.0f && m <= 7.0f)) return MeanAnomalyTrig(m);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(m);
  MeanAnomalyCache::Entry& entry =
      cache.entries[static_cast<unsigned>(m * 40.7436654f + 0.5f) % cache.entries.size()];
  if (entry.bits != bits) {
    const MeanAnomalyTrig trig(m);
    entry.bits = bits;
    entry.s = trig.sd;
    entry.c = trig.cd;
    return trig;
  }
  return MeanAnomalyTrig(m, entry.s, entry.c);
}

// x^3.5 for the oblateness rate: x^3 sqrt(x) in double, for a positive finite x.
inline float Pow3_5S(float x) {
  if (!kReferenceMath && x > 0.0f && x < 1e8f && x > 1e-8f) {
    const double xd = x;
    float out;
    if (SettleSingle(xd * xd * xd * std::sqrt(xd), out)) return out;
  }
  return PowRef(x, 3.5f);
}

// The arcsine in degrees of a ratio r, worked out as arctan(r / sqrt(1 - r*r)) in
// single. A ratio whose magnitude is 1, or a hair above it by rounding, is taken as
// +-90 exactly, where the square root is 0 or has no real value.
float AsinDegrees(float r);

}  // namespace orbit::detail
