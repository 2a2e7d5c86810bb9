/*
 * These tests check the conversion of numbers to and from Microsoft Binary Format, in 4 and 8
 * bytes, and of 16-bit integers stored low byte first. Known byte patterns are tested in both
 * directions, then rounding, the ends of the range and round trips over many values. Encoders
 * return a value or a message, so a result is tested for success before it is dereferenced.
 * Decoders return a plain number for whatever bytes they get.
 */
#include "files/mbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using files::MbfDoubleBytes;
using files::MbfSingleBytes;

struct Reference {
  double value;
  MbfSingleBytes single;
  MbfDoubleBytes dbl;
};

// The last byte is the exponent plus 128, and the byte before it holds the sign in its top bit and
// the mantissa without its leading 1. So 90 is 0.703125 * 2^7: exponent 0x87, mantissa .1011010,
// stored as 0x34. Setting the sign bit for -90 makes that 0xB4.
const Reference kReferences[] = {
    {0.0, {0x00, 0x00, 0x00, 0x00}, {0, 0, 0, 0, 0, 0, 0x00, 0x00}},
    {0.5, {0x00, 0x00, 0x00, 0x80}, {0, 0, 0, 0, 0, 0, 0x00, 0x80}},
    {1.0, {0x00, 0x00, 0x00, 0x81}, {0, 0, 0, 0, 0, 0, 0x00, 0x81}},
    {15.0, {0x00, 0x00, 0x70, 0x84}, {0, 0, 0, 0, 0, 0, 0x70, 0x84}},
    {90.0, {0x00, 0x00, 0x34, 0x87}, {0, 0, 0, 0, 0, 0, 0x34, 0x87}},
    {-90.0, {0x00, 0x00, 0xB4, 0x87}, {0, 0, 0, 0, 0, 0, 0xB4, 0x87}},
    {360.0, {0x00, 0x00, 0x34, 0x89}, {0, 0, 0, 0, 0, 0, 0x34, 0x89}},
};

TEST(MbfReference, EncodesByteByByte) {
  for (const auto& r : kReferences) {
    auto s = files::EncodeMbfSingle(static_cast<float>(r.value));
    ASSERT_TRUE(s) << r.value << ": " << s.message;
    EXPECT_EQ(*s, r.single) << r.value;
    auto d = files::EncodeMbfDouble(r.value);
    // ASSERT stops the test before an empty result is dereferenced, and prints the encoder's
    // reason.
    ASSERT_TRUE(d) << r.value << ": " << d.message;
    EXPECT_EQ(*d, r.dbl) << r.value;
  }
}

TEST(MbfReference, DecodesByteByByte) {
  for (const auto& r : kReferences) {
    EXPECT_EQ(files::DecodeMbfSingle(r.single), static_cast<float>(r.value));
    EXPECT_EQ(files::DecodeMbfDouble(r.dbl), r.value);
  }
}

TEST(MbfReference, YearTableConstantDecodesToTheNearestDouble) {
  // The stored 56-bit value is -20.00138261464750177865..; the double nearest it is the
  // double nearest the constant as written.
  const MbfDoubleBytes stored = {0x4B, 0x8D, 0x65, 0xE3, 0xD4, 0x02, 0xA0, 0x85};
  // The last two bytes show the size: 0x85 is 2^5, and 0xA0 is the sign bit with a mantissa of
  // about 0.625, giving roughly -20.
  EXPECT_EQ(files::DecodeMbfDouble(stored), -20.0013826146475);
}

TEST(MbfDecode, RoundsTheLongMantissaToNearestEven) {
  // Mantissa 2^55 + 3 (the low 3 bits beyond a double): 1 + 3*2^-55 lies between
  // 1 and 1 + 2^-52, nearer to 1; 2^55 + 4 is the exact tie and goes to the even 1.0;
  // 2^55 + 12 ties between 1 + 2^-52 (odd) and 1 + 2^-51 (even).
  auto make = [](std::uint8_t low) {
    // The low byte counts units of 2^-55, and neighbouring doubles just above 1 are 8 such units
    // apart. A 4 is therefore half a step and a 5 rounds up to a whole one.
    return MbfDoubleBytes{low, 0, 0, 0, 0, 0, 0x00, 0x81};
  };
  EXPECT_EQ(files::DecodeMbfDouble(make(3)), 1.0);
  EXPECT_EQ(files::DecodeMbfDouble(make(4)), 1.0);
  EXPECT_EQ(files::DecodeMbfDouble(make(5)), 1.0 + std::ldexp(1.0, -52));
  EXPECT_EQ(files::DecodeMbfDouble(make(12)), 1.0 + std::ldexp(1.0, -51));
}

TEST(MbfDecode, ExponentZeroIsZeroWhateverTheOtherBytes) {
  // A set sign bit with exponent 0 does not make the value anything but zero.
  EXPECT_EQ(files::DecodeMbfSingle({0x00, 0x00, 0x80, 0x00}), 0.0f);
  EXPECT_EQ(files::DecodeMbfSingle({0xFF, 0xFF, 0xFF, 0x00}), 0.0f);
  EXPECT_EQ(files::DecodeMbfDouble({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}), 0.0);
}

TEST(MbfDecode, ExtremeExponents) {
  // Largest: (1 - 2^-24) * 2^127; the smallest exponent, E = 1, gives [2^-128, 2^-127).
  EXPECT_EQ(files::DecodeMbfSingle({0xFF, 0xFF, 0x7F, 0xFF}),
            std::ldexp(1.0f - std::ldexp(1.0f, -24), 127));
  // The result is a denormal float, yet exact: 0.5 * 2^(1 - 128).
  EXPECT_EQ(files::DecodeMbfSingle({0x00, 0x00, 0x00, 0x01}), std::ldexp(1.0f, -128));
  EXPECT_EQ(files::DecodeMbfDouble({0, 0, 0, 0, 0, 0, 0x80, 0x01}), -std::ldexp(1.0, -128));
  // All bits set would be a NaN in IEEE format. Here it is an ordinary number, the most negative
  // one.
  float big = files::DecodeMbfSingle({0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_TRUE(std::isfinite(big) && big < 0);
}

TEST(MbfRoundTrip, EveryFloatPatternComesBack) {
  // Through the normal and denormal ranges, both signs; IEEE single shares the 23
  // fraction bits with MBF, so every value of 2^-128 or more encodes exactly.
  for (std::uint32_t bits = 1; bits < 0x7F000000u; bits += 0x000F4243u) {
    float v;
    // Copying the bytes turns the pattern into a float without breaking the aliasing rules.
    std::memcpy(&v, &bits, sizeof v);
    for (float s : {v, -v}) {
      auto e = files::EncodeMbfSingle(s);
      ASSERT_TRUE(e) << s;
      if (std::fabs(s) < std::ldexp(1.0f, -128)) {
        EXPECT_EQ(files::DecodeMbfSingle(*e), 0.0f) << s;
      } else {
        EXPECT_EQ(files::DecodeMbfSingle(*e), s) << s;
      }
      auto d = files::EncodeMbfDouble(s);
      ASSERT_TRUE(d) << s;
      // Both widths have the same exponent range, so a float too small for one is zero in the
      // other as well.
      EXPECT_EQ(files::DecodeMbfDouble(*d), files::DecodeMbfSingle(*e)) << s;
    }
  }
}

TEST(MbfRoundTrip, DoublesComeBackExactly) {
  // A double has 53 significant bits and the 8-byte format 56, so nothing is rounded away. 3.0e-39
  // lies just above the smallest magnitude, about 2.94e-39, and 1.69e38 just below the upper
  // limit.
  const double values[] = {20.0013826146475, 14.29123456789012, 1e-30, 0.1, 123456.789,
                           1.69e38, std::ldexp(1.0, -128), 3.0e-39, -7.25e-7};
  for (double v : values) {
    for (double s : {v, -v}) {
      auto e = files::EncodeMbfDouble(s);
      ASSERT_TRUE(e) << s;
      EXPECT_EQ(files::DecodeMbfDouble(*e), s) << s;
    }
  }
}

TEST(MbfEncode, BelowTwoToMinus128IsStoredAsZero) {
  const MbfSingleBytes zero4{};
  const MbfDoubleBytes zero8{};
  EXPECT_EQ(*files::EncodeMbfSingle(std::ldexp(1.0f, -129)), zero4);
  EXPECT_EQ(*files::EncodeMbfSingle(-1e-45f), zero4);  // smallest float denormal
  // The largest double below 2^-128 already becomes zero; it is not rounded up to the smallest
  // storable value.
  EXPECT_EQ(*files::EncodeMbfDouble(std::nextafter(std::ldexp(1.0, -128), 0.0)), zero8);
  EXPECT_EQ(*files::EncodeMbfDouble(1e-300), zero8);
  // The bytes are compared because a decoded zero would look the same with the sign bit set.
  EXPECT_EQ(*files::EncodeMbfSingle(-0.0f), zero4);  // no negative zero on disk
  EXPECT_EQ(*files::EncodeMbfDouble(-0.0), zero8);
}

TEST(MbfEncode, RefusesWhatDoesNotFit) {
  const float fl[] = {1.71e38f, -1.71e38f, 3.0e38f, std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()};
  for (float v : fl) {
    auto e = files::EncodeMbfSingle(v);
    EXPECT_FALSE(e) << v;
    EXPECT_FALSE(e.message.empty()) << v;
  }
  // As a double, 1.70e38 is exactly the limit and is refused, though the format could hold it. The
  // limit is exclusive.
  const double db[] = {1.70e38, -1e300, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()};
  for (double v : db) {
    auto e = files::EncodeMbfDouble(v);
    EXPECT_FALSE(e) << v;
    EXPECT_FALSE(e.message.empty()) << v;
  }
  EXPECT_EQ(files::EncodeMbfSingle(3.0e38f).message, "3E+38 does not fit (magnitude below 1.70E38)");
  EXPECT_TRUE(files::EncodeMbfDouble(1.6999e38));
  // 1.70E38f is the float just below 1.70E38, and MBF holds up to 1.7014E38.
  EXPECT_EQ(files::DecodeMbfSingle(*files::EncodeMbfSingle(1.70e38f)), 1.70e38f);
}

TEST(Int16LE, EncodesRoundsAndRefuses) {
  // Halves round away from zero: -2.5 becomes -3, which is FFFD, stored as FD FF.
  const struct {
    double value;
    std::uint8_t lo, hi;
  } cases[] = {{83, 0x53, 0x00},     {0, 0, 0},          {-1, 0xFF, 0xFF},
               {32767, 0xFF, 0x7F},  {-32768, 0x00, 0x80}, {2.5, 0x03, 0x00},
               {-2.5, 0xFD, 0xFF},   {1234.4, 0xD2, 0x04}, {32767.4, 0xFF, 0x7F},
               {-32768.4, 0x00, 0x80}};
  for (const auto& c : cases) {
    auto e = files::EncodeInt16LE(c.value);
    ASSERT_TRUE(e) << c.value;
    EXPECT_EQ((*e)[0], c.lo) << c.value;
    EXPECT_EQ((*e)[1], c.hi) << c.value;
  }
  EXPECT_EQ(files::DecodeInt16LE({0x53, 0x00}), 83);
  EXPECT_EQ(files::DecodeInt16LE({0x00, 0x80}), -32768);
  EXPECT_EQ(files::DecodeInt16LE({0xFF, 0xFF}), -1);

  // The range is checked after rounding. 32767.4 above becomes 32767 and fits, while 32767.5
  // becomes 32768 and does not.
  for (double v : {32767.5, -32768.5, 40000.0, 1e30, -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()})
    EXPECT_FALSE(files::EncodeInt16LE(v)) << v;
  EXPECT_EQ(files::EncodeInt16LE(40000).message, "40000 does not fit (-32768 to 32767)");
}

}  // namespace
