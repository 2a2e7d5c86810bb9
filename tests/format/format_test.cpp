#include "format/decimal.h"
#include "format/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <utility>
#include <vector>
#include <cstring>
#include <limits>
#include <string>

namespace {

using format::ApplyTemplate;
using format::FreeForm;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FloatCase {
  float value;
  const char* text;
};

TEST(FreeFormSingle, PrintsSignPositionDigitsAndOneBlank) {
  const FloatCase cases[] = {
      {0.0f, " 0 "},          {-0.0f, " 0 "},         {1.5f, " 1.5 "},
      {-0.25f, "-.25 "},      {0.5f, " .5 "},         {150.0f, " 150 "},
      {-33.5f, "-33.5 "},     {0.1f, " .1 "},         {3.14159265f, " 3.141593 "},
      {1234567.0f, " 1234567 "},
      // Seven significant digits, the exact binary value rounded half away from zero:
      // 12345675 and 12345665 are exact halves; 0.15f is 0.1500000059604...
      {12345675.0f, " 12345680 "}, {12345665.0f, " 12345670 "}, {-12345665.0f, "-12345670 "},
      {9999999.0f, " 9999999 "},
      // At or beyond 10^7 (after rounding) the shorter of the two forms.
      {9999999.5f, " 1E+07 "},    {1e7f, " 1E+07 "},        {2.5e20f, " 2.5E+20 "},
      {-2.5e20f, "-2.5E+20 "},    {123456789.0f, " 123456800 "},
      // Below 1: fixed unless the exponent form is shorter (a tie stays fixed).
      {0.001f, " .001 "},   {1e-4f, " .0001 "},      {1e-5f, " 1E-05 "},
      {1.5e-5f, " .000015 "}, {1.25e-6f, " 1.25E-06 "}, {1e-30f, " 1E-30 "},
      {3.4028235e38f, " 3.402823E+38 "}, {1e-45f, " 1.401298E-45 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FreeForm(c.value), c.text) << c.value;
}

TEST(FreeFormSingle, NonFiniteValuesPrintAWord) {
  EXPECT_EQ(FreeForm(std::numeric_limits<float>::quiet_NaN()), " NaN ");
  EXPECT_EQ(FreeForm(std::numeric_limits<float>::infinity()), " Inf ");
  EXPECT_EQ(FreeForm(-std::numeric_limits<float>::infinity()), "-Inf ");
}

TEST(FreeFormDouble, SixteenDigitsAndTheLetterD) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, " .1 "},
      {1.0 / 3.0, " .3333333333333333 "},
      {-20.0013826146475, "-20.0013826146475 "},
      {2.0 / 3.0, " .6666666666666666 "},  // .666..6662965..,
      {123.456, " 123.456 "},
      {9999999999999999.0, " 1D+16 "},  // rounds to 10^16 at 16 digits
      {1e16, " 1D+16 "},
      {-2.5e20, "-2.5D+20 "},
      {1e-4, " .0001 "},  // ".0001" and "1D-04" tie: fixed
      {1e-5, " 1D-05 "},
      {1e-300, " 1D-300 "},
      {4.9e-324, " 4.940656458412465D-324 "},
      {kInf, " Inf "},
      {-kInf, "-Inf "},
      {kNaN, " NaN "},
  };
  for (const auto& c : cases) EXPECT_EQ(FreeForm(c.value), c.text) << c.value;
}

TEST(PlainNumber, HasNoBlanksAroundIt) {
  EXPECT_EQ(format::PlainNumber(0.5f), ".5");
  EXPECT_EQ(format::PlainNumber(-0.5f), "-.5");
  EXPECT_EQ(format::PlainNumber(-33.5f), "-33.5");
  EXPECT_EQ(format::PlainNumber(150.0f), "150");
  EXPECT_EQ(format::PlainNumber(0.0f), "0");
  EXPECT_EQ(format::PlainNumber(2.5e20f), "2.5E+20");
  // Seven digits would read back as 12345680 and 1.175494E-38 as another float.
  EXPECT_EQ(format::PlainNumber(12345678.0f), "12345678");
  EXPECT_EQ(format::PlainNumber(-12345678.0f), "-12345678");
  EXPECT_EQ(format::PlainNumber(1.17549435e-38f), "1.1754944E-38");
}

TEST(PlainNumber, EverySevenDigitTextReadsBackAtSinglePrecision) {
  // The readers rely only on the value reading back: walk float bit patterns widely.
  for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 0x00012345u) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    for (float s : {v, -v}) {
      std::string text = format::PlainNumber(s);
      ASSERT_EQ(format::ReadNumberSingle(text), s) << text;
    }
  }
}

TEST(Template, RoundsAlignsAndCopiesText) {
  const struct {
    const char* templ;
    double value;
    const char* text;
  } cases[] = {
      {"###.#", 12.34, " 12.3"},
      {"###.#", -12.75, "-12.8"},      // exact half: away from zero
      {"###.#", -12.35, "-12.3"},      // -12.35 is -12.34999999999999964..
      {"###.#", 0.25, "  0.3"},        // exact half: away from zero
      {"###.#", -0.25, " -0.3"},
      {"#.##", 2.675, "2.67"},         // 2.675 is 2.67499999.. in binary
      {"###", 2.5, "  3"},
      {"###", -2.5, " -3"},
      {"###", 0.2, "  0"},
      {"##.#", 0.2, " 0.2"},
      {"#.#", -0.2, "-.2"},            // no room for the 0
      {"###.#", -0.04, " -0.0"},       // rounds to zero and keeps its minus
      {"###", -0.4, " -0"},
      {"###", -0.0, "  0"},            // negative zero itself has no sign
      {"#####", -10000, "%-10000"},
      {"###", 1000, "%1000"},
      {"###.#", 999.96, "%1000.0"},    // too wide only after rounding
      {"###", 999.4, "999"},
      {"#", -0.4, "%-0"},
      {"###", kNaN, "%NaN"},
      {"###", kInf, "%Inf"},
      {"###", -kInf, "%-Inf"},
      {"Az ### deg", 270, "Az 270 deg"},
      {"##.##.#", 1.5, " 1.50.#"},     // a second point ends the field
      {"(##)", 7, "( 7)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApplyTemplate(c.templ, {c.value}), c.text) << c.templ << " " << c.value;
}

TEST(Template, HugeValuesPrintWholeWithPercent) {
  EXPECT_EQ(ApplyTemplate("###", {1e30}), "%1000000000000000019884624838656");
  EXPECT_EQ(ApplyTemplate("#.#", {1e-30}), "0.0");
}

// The digits a field shows, worked out from the exact decimal expansion of the value
// (every double of magnitude 2^-20 and more has at most 80 digits after the point).
std::string ExactlyRounded(double value, int decimals) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%.80f", std::fabs(value));
  std::string text(buf);
  std::size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(decimals));
  bool up = text[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
  for (int i = static_cast<int>(digits.size()) - 1; up && i >= 0; --i) {
    if (digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
    } else {
      ++digits[static_cast<std::size_t>(i)];
      up = false;
    }
  }
  if (up) digits.insert(0, 1, '1');
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  std::string out = value < 0 ? "-" : "";
  out += whole;
  if (decimals > 0) out.append(".").append(digits.substr(digits.size() - static_cast<std::size_t>(decimals)));
  return out;
}

TEST(Template, RoundingMatchesTheExactDecimalValue) {
  // Values of the suite's fields and the hard cases around halves: exact halves of the
  // last place, and doubles a hair on either side of one.
  std::vector<double> values = {0.125, 2.675, 1.005, 359.5, 359.49999999999994, 0.05, -0.05, -45.25,
                                -45.26, 12.345, 1234567.5, 9999999.4, 0.95, 99.95, -0.0049};
  std::uint64_t state = 12345;
  auto next = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int i = 0; i < 20000; ++i) {
    double magnitude = std::pow(10.0, next() * 12 - 5);
    double v = (next() < 0.5 ? -1 : 1) * magnitude;
    values.push_back(i % 2 ? static_cast<double>(static_cast<float>(v)) : v);
    // A value right at a half of one of the field's places, and its neighbours.
    double half = (std::floor(magnitude * 10) + 0.5) / 10;
    values.push_back(std::nextafter(half, 0.0));
    values.push_back(std::nextafter(half, 1e9));
  }
  for (double v : values) {
    for (auto [templ, decimals] : {std::pair{"##########", 0}, std::pair{"#########.#", 1}, std::pair{"######.###", 3}}) {
      std::string field = ApplyTemplate(templ, {v});
      std::string shown = field.substr(field.find_first_not_of(' '));
      if (shown[0] == '%') shown.erase(0, 1);
      std::string expected = ExactlyRounded(v, decimals);
      ASSERT_EQ(shown, expected) << templ << " " << std::setprecision(17) << v;
    }
  }
}

TEST(Template, FieldsTakeValuesInOrder) {
  // The tracker's row layout: several fields, text between and after them.
  EXPECT_EQ(ApplyTemplate("###   ###    #####    #####   ###.#   ###.#    ######     ####",
                          {45.4, 12.6, 1234.5, 805, -12.34, 270.05, 12345, 128}),
            " 45    13     1235      805   -12.3   270.1     12345      128");
  // Fields beyond the values stay as they stand; extra values are ignored.
  EXPECT_EQ(ApplyTemplate("## and ##!", {5}), " 5 and ##!");
  EXPECT_EQ(ApplyTemplate("##", {5, 6, 7}), " 5");
  EXPECT_EQ(ApplyTemplate("no fields", {5}), "no fields");
}

TEST(TabTo, SameLineOrNewLine) {
  const struct {
    int column, n;
    bool newLine;
    int blanks;
  } cases[] = {
      {1, 20, false, 19}, {20, 20, false, 0}, {19, 20, false, 1},
      {21, 20, true, 19}, {80, 40, true, 39}, {5, 1, true, 0},
  };
  for (const auto& c : cases) {
    format::TabMove m = format::TabTo(c.column, c.n);
    EXPECT_EQ(m.newLine, c.newLine) << c.column << "->" << c.n;
    EXPECT_EQ(m.blanks, c.blanks) << c.column << "->" << c.n;
  }
}

TEST(TwoDigitText, WholeNumbersAndOthers) {
  const FloatCase cases[] = {
      {0, "00"},    {7, "07"},    {83, "83"},  {99, "99"},  {12.5f, "13"},
      {9.5f, "10"}, {0.4f, "00"}, {100, "100"}, {-1, "-1"}, {-0.4f, "00"},
      {-12.5f, "-13"},
  };
  for (const auto& c : cases) EXPECT_EQ(format::TwoDigitText(c.value), c.text) << c.value;
  EXPECT_EQ(format::TwoDigitText(1e30f), "1000000015047466219876688855040");
  EXPECT_EQ(format::TwoDigitText(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

TEST(ReadNumber, LongestLeadingNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.2.3", 1.2},   {"5-", 5},        {"-", 0},          {"1D3", 1000},
      {"1d-3", 0.001},  {"2.5E+2", 250},  {"5e", 5},         {"5e+", 5},
      {"5E-x", 5},      {"", 0},          {"abc", 0},        {".", 0},
      {"-.5", -0.5},    {".5", 0.5},      {"5.", 5},         {"  42  ", 42},
      {"+7", 7},        {"--5", 0},       {"12abc", 12},     {"3 4", 3},
      {"0.1", 0.1},     {"1e999", kInf},  {"-1e999", -kInf}, {"1e-999", 0},
      {"0e999999", 0},  {"123456789012345678901234567890", 1.2345678901234568e29},
      {"1e99999999999999999999", kInf}, {"0.000000001e-999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(format::ReadNumber(c.text), c.value) << c.text;
}

TEST(ReadNumber, SingleIsRoundedOnceFromTheText) {
  // Through double first this would round twice and give 1.0000001f.
  EXPECT_EQ(format::ReadNumberSingle("1.00000005960464477539062500001"), 1.0000001f);
  EXPECT_EQ(format::ReadNumberSingle("1.0000000596046447753906250"), 1.0f);  // exact tie: even
  EXPECT_EQ(format::ReadNumberSingle("0.1"), 0.1f);
  EXPECT_EQ(format::ReadNumberSingle("-33.5"), -33.5f);
  EXPECT_EQ(format::ReadNumberSingle("1D2"), 100.0f);
  EXPECT_EQ(format::ReadNumberSingle("4e38"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(format::ReadNumberSingle("-4e38"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(format::ReadNumberSingle("1e-50"), 0.0f);
}

TEST(IsNumberText, WholeTextIsOneNumber) {
  for (const char* yes : {"0", "-90", " 38.5 ", ".5", "5.", "1E5", "1d-3", "+2", "\t7"})
    EXPECT_TRUE(format::IsNumberText(yes)) << yes;
  for (const char* no : {"", " ", "-", ".", "abc", "1.2.3", "5-", "5e", "1 2", "\"HOME\"", "1,2"})
    EXPECT_FALSE(format::IsNumberText(no)) << no;
}

TEST(WrapWords, BreaksAtBlanksAndCutsLongWords) {
  using V = std::vector<std::string>;
  EXPECT_EQ(format::WrapWords("QTH.DAT: the station latitude \"abc\" is not a number", 20),
            (V{"QTH.DAT: the station", "latitude \"abc\" is", "not a number"}));
  EXPECT_EQ(format::WrapWords("exactly ten", 11), (V{"exactly ten"}));
  EXPECT_EQ(format::WrapWords("abcdefghij klm", 10), (V{"abcdefghij", "klm"}));
  EXPECT_EQ(format::WrapWords("abcdefghijklm", 5), (V{"abcde", "fghij", "klm"}));
  EXPECT_EQ(format::WrapWords("", 10), V{});
}

TEST(RoundHalfAway, HalvesGoAwayFromZero) {
  const struct {
    double in, out;
  } cases[] = {{0.5, 1}, {-0.5, -1}, {1.5, 2}, {2.5, 3}, {-2.5, -3}, {2.4999999999999996, 2},
               {0.49999999999999994, 0}, {1e300, 1e300}, {633.136, 633}};
  for (const auto& c : cases) EXPECT_EQ(format::RoundHalfAway(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(format::RoundHalfAway(kNaN)));
  EXPECT_EQ(format::RoundHalfAway(-kInf), -kInf);
}

}  // namespace
