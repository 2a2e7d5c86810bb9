#include "format/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

// Stripping stops at the first character outside the set: with "\r" alone, "x\r\n" comes back
// unchanged because the newline ends it.
TEST(Trim, StripsOnlyTheGivenCharactersAtBothEnds) {
  struct Case {
    std::string text, strip, both, right;
  } cases[] = {
      {"  a b  ", " ", "a b", "  a b"},
      {"\t a\t", " ", "\t a\t", "\t a\t"},
      {"\t a\t", " \t", "a", "\t a"},
      {"x\r\n", "\r", "x\r\n", "x\r\n"},
      {"x \r", " \r", "x", "x"},
      {"   ", " ", "", ""},
      {"", " ", "", ""},
      {"a", " ", "a", "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format::Trim(c.text, c.strip), c.both) << '"' << c.text << '"';
    EXPECT_EQ(format::TrimRight(c.text, c.strip), c.right) << '"' << c.text << '"';
  }
  EXPECT_EQ(format::Trim("  blanks only by default\t "), "blanks only by default\t");
}

TEST(Upper, ChangesAsciiLettersOnly) {
  // The byte E9h is not ASCII and must pass through as it is.
  EXPECT_EQ(format::Upper("So-50 (zarya) \xe9"), "SO-50 (ZARYA) \xe9");
}

TEST(Printed, IsWholeAtAnyLength) {
  // Short texts, one just under and one just over a line's buffer, and a long one.
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{250}, std::size_t{255}, std::size_t{256},
                              std::size_t{257}, std::size_t{5000}}) {
    const std::string word(n, 'x');
    const std::string printed = format::Printed("[%s] %6.1f %3.0f", word.c_str(), 71.25, 359.5);
    EXPECT_EQ(printed, "[" + word + "]   71.2 360") << n;
  }
  EXPECT_EQ(format::Printed("%s", ""), "");
}

TEST(Fixed, WritesWhatPrintfWrites) {
  // Halves (printf rounds the exact binary value to even), negative zero, values just
  // below a rounding step, large and small ones, the pass list's fields.
  const double values[] = {0.0,    -0.0,   0.5,     1.5,     2.5,   -0.5,    71.25,  71.35,  359.5, 359.49999,
                           0.05,   0.15,   0.25,    1e-300,  1e22,  1e300,   -1e300, 123456789.5,
                           38142., 92630., 16.65f,  29.05f,  -7.45, 1.0 / 3, 2.0 / 3, 4.35};
  for (const double v : values)
    for (const int digits : {0, 1, 2, 6})
      for (const int width : {0, 3, 6, 12}) {
        char expected[512];
        std::snprintf(expected, sizeof expected, "%*.*f", width, digits, v);
        EXPECT_EQ(format::Fixed(v, digits, width), expected) << v << " " << digits << " " << width;
      }
  // What to_chars does not write goes to printf itself.
  for (const double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%6.1f", v);
    EXPECT_EQ(format::Fixed(v, 1, 6), expected);
  }
  // Every tenth of a degree over the sky, as the pass list prints elevations and azimuths.
  for (int k = -900; k <= 3600; ++k) {
    const double v = static_cast<double>(static_cast<float>(k * 0.1 + 0.04999));
    char expected[64];
    std::snprintf(expected, sizeof expected, "%6.1f", v);
    ASSERT_EQ(format::Fixed(v, 1, 6), expected) << v;
  }
}

TEST(PaddedName, FillsOrCutsToTheWidth) {
  EXPECT_EQ(format::PaddedName("ISS", 10), "ISS       ");
  EXPECT_EQ(format::PaddedName("ABCDEFGHIJKL", 10), "ABCDEFGHIJ");
  EXPECT_EQ(format::PaddedName("", 3), "   ");
}

}  // namespace
