/*
 * Tests how published element sets become numbers and what is said when they cannot. Text goes
 * through a reader that picks the form by content, which yields sets plus a list of problems; each
 * set is then converted to the input SGP4 takes. The tests follow that path from single fields,
 * through a pair of lines and whole texts, to the epoch and drag values. One valid ISS pair serves
 * as the base that the failing cases alter column by column.
 */
#include "elements/element_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/tle_reader.h"
#include "format/calendar.h"
#include "tests/support/run_program.h"

namespace {

using test_support::Fixture;

constexpr const char* kIssLine1 = "1 25544U 98067A   26329.13827942  .00005490  00000+0  10559-3 0  9998";
constexpr const char* kIssLine2 = "2 25544  51.6318 223.5847 0007441  62.8824 297.2922 15.49581740596707";

// `line` with `field` written over its columns `first` to `last` (from 1).
std::string With(std::string line, int first, int last, const std::string& field) {
  // Columns count from 1 and std::string from 0, so columns 3 to 7 become position 2, length 5.
  // The new field must be as wide as the old one, or every later column shifts and a different
  // check fails.
  line.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1), field);
  return line;
}

TEST(TwoLineSet, ExponentFields) {
  struct Case {
    const char* field;
    double value;
  } cases[] = {{" 28098-4", 0.28098e-4}, {"-13525-3", -0.13525e-3}, {" 00000-0", 0.0},
               {" 14311-1", 0.14311e-1}, {"+14841-3", 0.14841e-3}, {" 10000+1", 1.0}};
  // The decimal point is implied before the five digits, and the last two characters are a signed
  // power of ten: " 10000+1" is 0.10000 times 10, so 1.0.
  for (const auto& c : cases) {
    auto v = elements::ParseExponentField(c.field);
    ASSERT_TRUE(v.has_value()) << c.field;
    EXPECT_NEAR(*v, c.value, 1e-15) << c.field;
  }
  // Hexadecimal and "inf" are here because the C number parsers accept them; a blank field, a
  // missing exponent digit and a two-digit exponent are refused too.
  for (const char* bad : {" 2809X-4", "        ", " 0x1p4-4", " inf0-4", " 28098-", " 28098-40"})
    EXPECT_FALSE(elements::ParseExponentField(bad).has_value()) << bad;
}

TEST(TwoLineSet, FieldsByColumnInBothPrecisions) {
  // Columns past 69 (a driver's times, a comment) are not read.
  const elements::TwoLineSet parsed =
      elements::ParseTwoLine(std::string(kIssLine1) + "   0.0 1440.0", std::string(kIssLine2) + " extra");
  ASSERT_TRUE(parsed.set.has_value()) << parsed.problem;
  const elements::PublishedSet& s = *parsed.set;
  EXPECT_EQ(s.catalog, "25544");
  EXPECT_EQ(s.catalogNumber, 25544);
  EXPECT_EQ(s.epochYear, 26);
  EXPECT_EQ(s.epochDay, 329.13827942);
  EXPECT_EQ(s.meanMotionDot, 0.00005490);
  // The plain member holds the value rounded to float, and `precise` the full double. 51.6318f and
  // 51.6318 differ once widened, so these exact comparisons would catch a mix-up.
  EXPECT_EQ(s.inclination, 51.6318f);
  EXPECT_EQ(s.precise.inclination, 51.6318);
  EXPECT_EQ(s.eccentricity, 0.0007441f);
  EXPECT_EQ(s.precise.eccentricity, 0.0007441);
  EXPECT_EQ(s.precise.raan, 223.5847);
  EXPECT_EQ(s.precise.argPerigee, 62.8824);
  EXPECT_EQ(s.precise.meanAnomaly, 297.2922);
  // No blank separates these two fields: "15.49581740596707" is mean motion 15.49581740,
  // revolution 59670 and checksum 7, so only the column positions can split them.
  EXPECT_EQ(s.meanMotion, 15.49581740);
  EXPECT_EQ(s.revolution, 59670);
  ASSERT_TRUE(s.bstar.has_value());
  EXPECT_NEAR(*s.bstar, 0.10559e-3, 1e-18);
  EXPECT_TRUE(s.name.empty());
}

TEST(TwoLineSet, AProblemNamesItsLineAndField) {
  const struct {
    std::string line1, line2;
    int line;
    const char* problem;
  } cases[] = {
      {"1 25544U", "2 25544", 1, "the epoch year (columns 19-20) is not a number"},
      {kIssLine1, "2 25544", 2, "the inclination (columns 9-16) is not a number"},
      {kIssLine1, "", 2, "line 2 is for catalogue number , line 1 for 25544"},
      {With(kIssLine1, 3, 7, "2554X"), kIssLine2, 1, "catalogue number \"2554X\" is not a number"},
      {kIssLine1, With(kIssLine2, 3, 7, "25545"), 2, "line 2 is for catalogue number 25545, line 1 for 25544"},
      {kIssLine1, With(kIssLine2, 9, 16, "5.163E01"), 2, "the inclination (columns 9-16) is not a number"},
      {kIssLine1, With(kIssLine2, 9, 16, "  0x1p4 "), 2, "the inclination (columns 9-16) is not a number"},
      {kIssLine1, With(kIssLine2, 27, 33, "00 7441"), 2, "the eccentricity (columns 27-33) is not a number"},
      {With(kIssLine1, 21, 32, "367.00000000"), kIssLine2, 1,
       "the epoch day (columns 21-32) 367.00000000 is not from 1 to below 367"},
      {kIssLine1, With(kIssLine2, 53, 63, " 0.00000000"), 2, "the mean motion (columns 53-63) 0.00000000 is not above 0"},
  };
  for (const auto& c : cases) {
    const elements::TwoLineSet parsed = elements::ParseTwoLine(c.line1, c.line2);
    EXPECT_FALSE(parsed.set.has_value()) << c.problem;
    EXPECT_EQ(parsed.line, c.line) << c.problem;
    EXPECT_EQ(parsed.problem, c.problem);
  }
}

// Each form the element sources publish is told by its content and gives the same sets.
TEST(ElementText, TheFormIsToldByContentAndEachGivesTheSameSets) {
  const elements::ReadResult reference =
      elements::ReadTleText(Fixture("element-import", "three-line-crlf.txt"), "three-line-crlf.txt");
  // Stops here on a wrong count, since with no reference sets the comparisons below would pass
  // without comparing anything.
  ASSERT_EQ(reference.sets.size(), 3u);
  for (const char* file : {"three-line-crlf.txt", "two-line.tle", "omm.csv", "omm.json"}) {
    SCOPED_TRACE(file);
    const elements::ReadResult read = elements::ReadElementText(Fixture("element-import", file), file);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front().Text();
    ASSERT_EQ(read.sets.size(), reference.sets.size());
    for (std::size_t i = 0; i < read.sets.size(); ++i) {
      const sgp4::Elements want = elements::Sgp4ElementsOf(reference.sets[i]);
      const sgp4::Elements got = elements::Sgp4ElementsOf(read.sets[i]);
      EXPECT_EQ(read.sets[i].catalogNumber, reference.sets[i].catalogNumber);
      EXPECT_EQ(read.sets[i].file, file);
      EXPECT_EQ(got.epochJd, want.epochJd);
      EXPECT_EQ(got.inclination, want.inclination);
      EXPECT_EQ(got.raan, want.raan);
      EXPECT_EQ(got.eccentricity, want.eccentricity);
      EXPECT_EQ(got.argPerigee, want.argPerigee);
      EXPECT_EQ(got.meanAnomaly, want.meanAnomaly);
      EXPECT_EQ(got.meanMotion, want.meanMotion);
      // B* may differ by a few units in the last place, while the other elements must match
      // exactly.
      EXPECT_DOUBLE_EQ(got.bstar, want.bstar);
      // A set without B* converts to 0.0, so a drag term lost in both readings would otherwise
      // count as equal.
      EXPECT_NE(got.bstar, 0.0);
    }
  }
  // JSON past blanks and a byte-order mark; CSV by its header; anything else as two-line sets.
  EXPECT_TRUE(elements::ReadElementText("\xEF\xBB\xBF\n []", "x").problems.empty());
  const elements::ReadResult csv = elements::ReadElementText("OBJECT_NAME,NORAD_CAT_ID\nAO-7,abc\n", "x.csv");
  ASSERT_FALSE(csv.problems.empty());
  EXPECT_NE(csv.problems[0].Text().find("x.csv:2:"), std::string::npos) << csv.problems[0].Text();
  const elements::ReadResult prose = elements::ReadElementText("no element sets here\n", "notes.txt");
  EXPECT_TRUE(prose.sets.empty());
  ASSERT_EQ(prose.problems.size(), 1u);
  EXPECT_EQ(prose.problems[0].Text(), "notes.txt:1: name line \"no element sets here\" is not followed by a line 1");
}

TEST(Epochs, TimesAndYears) {
  // The two-digit year turns over at 57: 57 to 99 belong to the 1900s, 0 to 56 to the 2000s.
  EXPECT_EQ(elements::FullEpochYear(57), 1957);
  EXPECT_EQ(elements::FullEpochYear(99), 1999);
  EXPECT_EQ(elements::FullEpochYear(0), 2000);
  EXPECT_EQ(elements::FullEpochYear(56), 2056);
  // Day 335.41666 of 2026 is 1 December 10:00 UTC; day 1.0 is 1 January 0h.
  EXPECT_NEAR(elements::EpochUnixSeconds(26, 335.0 + 10.0 / 24),
              static_cast<double>(format::UnixSeconds(2026, 12, 1, 10)), 1e-3);
  // Days count from 1, so day 1.0 adds nothing to the start of the year and the result is exact;
  // the 1957 case below lies before 1970 and is negative.
  EXPECT_EQ(elements::EpochUnixSeconds(26, 1.0), 1767225600.0);
  EXPECT_EQ(elements::EpochUnixSeconds(57, 1.0), static_cast<double>(format::UnixSeconds(1957, 1, 1)));
}

TEST(ElementText, ASetWithoutBStarGoesToSgp4WithoutDrag) {
  elements::ReadResult read = elements::ReadTleText(std::string(kIssLine1) + "\n" + kIssLine2 + "\n", "iss.tle");
  ASSERT_EQ(read.sets.size(), 1u);
  // The pair read above does carry a B*, 0.10559e-3, so it has to be removed to reach the case of
  // a set without one.
  read.sets[0].bstar.reset();
  EXPECT_EQ(elements::Sgp4ElementsOf(read.sets[0]).bstar, 0.0);
}

}  // namespace
