// The model's shortcuts to single-precision sines, cosines and powers give the
// library's value rounded to single, bit for bit, also at the awkward operands:
// signed zeros, tiny and huge values, multiples of pi/2, the ends of the ranges.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "orbit/orbit_model.h"
#include "orbit/fast_math.h"
#include "orbit/satellite.h"

namespace orbit::detail {
namespace {

std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }

#define EXPECT_SAME_SINGLE(a, b)                                              \
  do {                                                                         \
    const float a_ = (a), b_ = (b);                                            \
    if (std::isnan(b_)) {                                                      \
      EXPECT_TRUE(std::isnan(a_));                                             \
    } else {                                                                   \
      EXPECT_EQ(Bits(a_), Bits(b_)) << a_ << " vs " << b_;                     \
    }                                                                          \
  } while (0)

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(FastMath, SineAndCosineNearAnEarlierOperand) {
  struct Case { float anchor, operand; };
  const Case cases[] = {
      {0.0f, -0.0f},  {-0.0f, 0.0f},   {0.0f, 0.0f},     {0.01f, -0.0f},  {-0.01f, 0.0f},
      {0.0f, 1e-30f}, {0.0f, -1e-40f}, {1.0f, 1.0f},     {1.0f, 1.04f},   {1.0f, 1.06f},
      {1.5707964f, 1.5707963f},        {3.1415927f, 3.1415925f},        {3.1415925f, 3.1415927f},
      {6.2831855f, 6.2831850f},        {100.0f, 100.02f},               {-4.712389f, -4.7123885f},
      {262143.0f, 262143.02f},         {1e30f, 1e30f},   {kInf, kInf},    {kNaN, 1.0f},
      {1.0f, kNaN},   {1.0f, kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.anchor << " -> " << c.operand);
    TrigMemo memo;
    float s, co;
    SinCosMemo(memo, c.anchor, s, co);
    EXPECT_SAME_SINGLE(s, SinRef(c.anchor));
    EXPECT_SAME_SINGLE(co, CosRef(c.anchor));
    SinCosMemo(memo, c.operand, s, co);
    EXPECT_SAME_SINGLE(s, SinRef(c.operand));
    EXPECT_SAME_SINGLE(co, CosRef(c.operand));
  }
}

// A table run moves the operand a little at a time; the results stay the library's
// whether they come from the anchor or from a fresh library call.
TEST(FastMath, SineAndCosineAlongARun) {
  TrigMemo memo;
  int viaAnchor = 0;
  for (float x = -7.0f; x < 7.0f; x += 0.0037f) {
    const bool anchored = memo.valid;
    const float before = memo.x;
    float s, c;
    SinCosMemo(memo, x, s, c);
    if (anchored && memo.x == before) ++viaAnchor;
    ASSERT_EQ(Bits(s), Bits(SinRef(x))) << x;
    ASSERT_EQ(Bits(c), Bits(CosRef(x))) << x;
  }
  EXPECT_GT(viaAnchor, 3000);  // the shortcut was taken
}

TEST(FastMath, MeanAnomalyTrigonometry) {
  for (float m : {0.0f, -0.0f, 1e-20f, 0.5f, 1.5707964f, 3.1415927f, 4.712389f, 6.2831855f,
                  1e29f, 3e30f, kInf, kNaN}) {
    SCOPED_TRACE(m);
    const MeanAnomalyTrig trig(m);
    EXPECT_SAME_SINGLE(trig.SinM(), SinRef(m));
    EXPECT_SAME_SINGLE(trig.Sin2M(), SinRef(2.0f * m));
    for (float e : {m, m + 0.0004f, m - 0.03f, m + 0.2f, -0.0f}) {
      float s, c;
      trig.SinCosOf(e, s, c);
      EXPECT_SAME_SINGLE(s, SinRef(e));
      EXPECT_SAME_SINGLE(c, CosRef(e));
    }
  }
}

TEST(FastMath, PowerThreeAndAHalf) {
  for (float x : {0.0f, -0.0f, 1e-45f, 9.9e-9f, 1.1e-8f, 0.5f, 0.9386f, 1.0f, 2.0f, 9.9e7f,
                  1.1e8f, -1.0f, kInf, kNaN}) {
    SCOPED_TRACE(x);
    EXPECT_SAME_SINGLE(Pow3_5S(x), PowRef(x, 3.5f));
  }
}

TEST(FastMath, CubeRootNearAnEarlierOperand) {
  struct Case { double anchor, operand; };
  const Case cases[] = {
      {3.8e11, 3.8e11},       {3.8e11, 3.8e11 * (1 + 9e-7)}, {3.8e11, 3.8e11 * (1 - 9e-7)},
      {3.8e11, 3.8e11 * (1 + 2e-6)}, {1e15, 1.0000005e15},   {5e9, 5.000001e9},
      {3.8e11, 0.0},          {3.8e11, -3.8e11},             {0.0, 1e12},
      {3.8e11, std::numeric_limits<double>::infinity()},
      {3.8e11, std::numeric_limits<double>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.anchor << " -> " << c.operand);
    PowMemo memo;
    EXPECT_SAME_SINGLE(CubeRootMemo(memo, c.anchor),
                       static_cast<float>(std::pow(c.anchor, kThird)));
    EXPECT_SAME_SINGLE(CubeRootMemo(memo, c.operand),
                       static_cast<float>(std::pow(c.operand, kThird)));
  }
  // A run of slowly growing mean motion, and one in steps of an hour's decay of a
  // quickly decaying orbit, which moves the operand up to the limit of 1e-4 and past it.
  for (double step : {1e-7, 2e-5}) {
    PowMemo memo;
    int viaAnchor = 0;
    for (double n = 15.49; n < 15.50 + 5000 * step; n += step) {
      const double v = 7.5369789E13 / (n * n);
      const double before = memo.x;
      ASSERT_EQ(Bits(CubeRootMemo(memo, v)), Bits(static_cast<float>(std::pow(v, kThird)))) << n;
      if (memo.x == before) ++viaAnchor;
    }
    EXPECT_GT(viaAnchor, 4000) << step;  // the shortcut was taken
  }
}

// The cache hands out the library's values of the very operand asked about, also when
// operands share a slot and when a slot is taken over and asked about again.
TEST(FastMath, MeanAnomalyCache) {
  MeanAnomalyCache cache;
  const float twoPi = 6.28318548f;
  std::vector<float> ms;
  for (int k = 0; k < 256; ++k) ms.push_back(static_cast<float>(k) * (twoPi / 256.0f));
  for (std::size_t k = 0; k < 256; k += 7) ms.push_back(std::nextafter(ms[k], 1.0f));  // same slots
  for (float m : {0.0f, -0.0f, 1e-30f, 1e-45f, 6.2831850f, 6.2831855f, 6.99f, 7.0f, 7.01f,
                  -1.0f, 100.0f, kInf, kNaN}) {
    ms.push_back(m);
  }
  for (int pass = 0; pass < 3; ++pass) {
    for (float m : ms) {
      SCOPED_TRACE(::testing::Message() << "pass " << pass << " m " << m);
      const MeanAnomalyTrig got = MeanAnomalyTrigOf(cache, m), want(m);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got.md), std::bit_cast<std::uint64_t>(want.md));
      if (std::isnan(want.sd)) {
        EXPECT_TRUE(std::isnan(got.sd) && std::isnan(got.cd));
        continue;
      }
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got.sd), std::bit_cast<std::uint64_t>(want.sd));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got.cd), std::bit_cast<std::uint64_t>(want.cd));
      EXPECT_SAME_SINGLE(got.Sin2M(), SinRef(2.0f * m));
    }
  }
}

// What a model keeps between evaluations changes no result: a model that evaluates
// forty satellites in turn (more than it has slots, several with the same mean motion
// and so the same semi-major axis, but other eccentricities) and then runs one of them
// in hourly steps gives every result of a model that starts afresh each time.
TEST(FastMath, KeptValuesChangeNoResult) {
  OrbitModel prototype;
  prototype.station = SetupStationTracker(52.2f, 0.1f, 30.0f);
  prototype.BuildYearTable();
  prototype.LookupYearAngle(26.0f);
  std::vector<Satellite> sats;
  for (int i = 0; i < 40; ++i) {
    Satellite s;
    s.EpochYear = 26;
    s.EpochDay = 329.13827942 + 0.01 * i;
    s.Inclination = 51.6318f + 3.0f * static_cast<float>(i % 13);
    s.RAAN = 223.5847f + 17.0f * static_cast<float>(i);
    s.Eccentricity = 0.0007441f + 0.05f * static_cast<float>(i % 4);
    s.ArgPerigee = 62.8824f + 9.0f * static_cast<float>(i);
    s.MeanAnomaly = 297.2922f;
    s.MeanMotion = 15.49581740 - 0.5 * (i / 4);
    s.DecayRate = 0.00005490;
    s.EpochOrbit = 59670;
    sats.push_back(s);
  }
  auto results = [](const SecularState& m, const Evaluation& e, const Satellite& s) {
    return std::vector<float>{s.SemiMajorAxis, m.PrecessionRate, m.CurrentRAAN,
                              m.CurrentArgPerigee, m.OrientP[0], m.OrientP[1], m.OrientP[2],
                              m.OrientQ[0], m.OrientQ[1], m.OrientQ[2], m.CurrentMeanAnomaly,
                              e.EccAnomaly, e.OrbitRadius, e.EarthX, e.EarthY, e.EarthZ,
                              e.Range, e.RangeRate, e.Elevation, e.Azimuth, e.SubLat, e.SubLong};
  };
  OrbitModel kept = prototype;
  RangeRateMemory keptMemory;
  int n = 0;
  auto both = [&](Satellite& s, double t, bool rate) {
    Satellite alone = s;
    OrbitModel fresh = prototype;
    RangeRateMemory freshMemory = keptMemory;
    const SecularState keptSecular = kept.UpdateSecular(s, t);
    const Evaluation keptLook = kept.ComputeLookAngles(s, keptSecular, t, rate ? &keptMemory : nullptr);
    const SecularState freshSecular = fresh.UpdateSecular(alone, t);
    const Evaluation freshLook = fresh.ComputeLookAngles(alone, freshSecular, t, rate ? &freshMemory : nullptr);
    const std::vector<float> a = results(keptSecular, keptLook, s), b = results(freshSecular, freshLook, alone);
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(Bits(a[i]), Bits(b[i])) << "evaluation " << n << ", result " << i;
    }
    ++n;
  };
  for (int round = 0; round < 30; ++round) {
    for (Satellite& s : sats) both(s, 329.5 + round * 1.1574074074074073E-5 * 60.0, false);
  }
  for (int step = 0; step < 300; ++step) both(sats[5], 330.0 + step / 24.0, true);
}

}  // namespace
}  // namespace orbit::detail
