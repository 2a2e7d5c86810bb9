/*
 * Checks how text becomes a number through three readers: decimals in double, decimals in single,
 * and whole numbers. Each gives an optional, empty when the text as a whole is not one acceptable
 * number, so the tests pair tables of accepted texts and their values with lists of refused ones.
 * The decimal reader is also held against the typed-reply reader, so that the two cannot drift
 * apart on what counts as a number.
 */
#include "format/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

namespace {

using format::Exponent;

// Whole texts that are one number, and their values in double and single precision.
TEST(ParseDecimal, NumbersAndTheirValues) {
  // Exact equality is meant: 435.100000000000000000001 lies so close to 435.1 that both round to
  // the same double, and a zero before the exponent stays zero however large the exponent is.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"0", 0},          {"145.8", 145.8},  {"-90", -90},      {"+7", 7},       {".5", 0.5},
      {"5.", 5},         {"-.25", -0.25},   {"1E5", 1e5},      {"1e-3", 1e-3},  {"2.5E+2", 250},
      {"1D3", 1000},     {"1d-3", 0.001},   {" 38.5 ", 38.5},  {"\t7\t", 7},    {"007", 7},
      {"1e-999", 0},     {"0e999999", 0},   {"435.100000000000000000001", 435.1},
  };
  for (const auto& c : cases) {
    const std::optional<double> value = format::ParseDecimal(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
    const std::optional<float> single = format::ParseDecimalSingle(c.text);
    ASSERT_TRUE(single) << c.text;
    EXPECT_EQ(*single, static_cast<float>(c.value)) << c.text;
  }
  // -0.0 == 0.0 holds, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(*format::ParseDecimal("-0")));
}

// What the C library's readers take and no element source, option or setting means.
TEST(ParseDecimal, RefusesWhatIsNoPlainDecimalNumber) {
  // Too large is refused (1e999), while too small is read as 0 (1e-999 above). Blanks and tabs may
  // surround a number, but a newline may not.
  for (const char* text :
       {"", " ", "+", "-", ".", "abc", "0x10", "0x1p7", "0X1P7", "inf", "-inf", "INF", "infinity", "nan", "NaN",
        "nan(1)", "1.2.3", "5-", "5e", "5e+", "1E", "--5", "+-5", "1 2", "1,5", "1_000", "12abc", "145.8MHz",
        "1e999", "-1e999", "1e99999999999999999999", "\"5\"", "5\n"})
    EXPECT_FALSE(format::ParseDecimal(text)) << '"' << text << '"';
  // The explicit length 2 keeps the NUL in the view; a plain C string would end before it and read
  // as 5.
  EXPECT_FALSE(format::ParseDecimal(std::string_view("5\0", 2))) << "a NUL after the number";
}

TEST(ParseDecimal, SingleIsRoundedOnceAndFiniteInSingle) {
  // Through double first this would round twice and give 1.0000001f.
  EXPECT_EQ(format::ParseDecimalSingle("1.00000005960464477539062500001"), 1.0000001f);
  EXPECT_EQ(format::ParseDecimalSingle("1.0000000596046447753906250"), 1.0f);  // a tie: to even
  EXPECT_EQ(format::ParseDecimalSingle("3.4e38"), 3.4e38f);
  EXPECT_FALSE(format::ParseDecimalSingle("4e38")) << "finite in double, not in single";
  EXPECT_TRUE(format::ParseDecimal("4e38"));
  // Far below the smallest single, about 1.4e-45, so it rounds to zero and is still accepted.
  EXPECT_EQ(format::ParseDecimalSingle("1e-50"), 0.0f);
}

TEST(ParseDecimal, FixedPointFieldsTakeNoExponent) {
  for (const char* text : {"98.7654", "-.5", " 12.5", "0012"})
    EXPECT_EQ(format::ParseDecimal(text, Exponent::None), format::ParseDecimal(text)) << text;
  for (const char* text : {"1E5", "1e-3", "2D1", "5e"})
    EXPECT_FALSE(format::ParseDecimal(text, Exponent::None)) << text;
  EXPECT_FALSE(format::ParseDecimalSingle("1e5", Exponent::None));
}

// The whole-text reader and the typed-reply reader agree on what a number is.
TEST(ParseDecimal, AgreesWithTheTypedReplyReader) {
  for (const char* text : {"0", "-90", " 38.5 ", ".5", "5.", "1E5", "1d-3", "+2", "\t7", "", "-", "5e", "1.2.3", "1 2",
                           "0x10", "inf"}) {
    const std::optional<double> value = format::ParseDecimal(text);
    EXPECT_EQ(value.has_value(), format::IsNumberText(text)) << text;
    // Values are compared only for accepted texts, since ReadNumber takes a leading number: 1.2.3
    // gives it 1.2 but is refused here.
    if (value) {
      EXPECT_EQ(*value, format::ReadNumber(text)) << text;
    }
  }
}

// Counts: sign and digits, blanks around them; nothing else, nothing beyond a long.
TEST(ParseWholeNumber, DigitsWithASignAndNothingElse) {
  // The lowest value is written as -max - 1 because 9223372036854775808 does not fit a long before
  // the minus applies. The table needs a 64-bit long.
  const struct {
    const char* text;
    long value;
  } numbers[] = {{"0", 0}, {"12", 12}, {"+3", 3}, {"-1", -1}, {" 60 ", 60}, {"\t7", 7}, {"007", 7},
                 {"9223372036854775807", 9223372036854775807L}, {"-9223372036854775808", -9223372036854775807L - 1}};
  for (const auto& c : numbers) EXPECT_EQ(format::ParseWholeNumber(c.text), c.value) << c.text;
  // Includes forms ParseDecimal takes, such as 1. and 1e3, and the first number beyond each end of
  // the range.
  for (const char* text : {"", " ", "+", "-", "1.0", "1.", ".5", "1e3", "1D3", "0x10", "inf", "nan", "1 2", "1,5",
                           "--5", "+-5", "5-", "12abc", "9223372036854775808", "-9223372036854775809", "5\n"})
    EXPECT_FALSE(format::ParseWholeNumber(text)) << '"' << text << '"';
}

}  // namespace
