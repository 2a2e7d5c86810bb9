// The model's shortcuts to single-precision sines, cosines and powers give the
// library's value rounded to single, bit for bit, also at the awkward operands:
// signed zeros, tiny and huge values, multiples of pi/2, the ends of the ranges.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "orbit/precision.h"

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
  // A run of slowly growing mean motion.
  PowMemo memo;
  for (double n = 15.49; n < 15.50; n += 1e-7) {
    const double v = 7.5369789E13 / (n * n);
    ASSERT_EQ(Bits(CubeRootMemo(memo, v)), Bits(static_cast<float>(std::pow(v, kThird)))) << n;
  }
}

}  // namespace
}  // namespace orbit::detail
