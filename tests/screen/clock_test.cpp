/*
 * Pins down how a clock parses text, shows its date and time, advances and is set. At turns text
 * into seconds since 01-01-1970 through ParseInstant, and the frozen clocks start from its result,
 * so the first test checks the parser itself against known numbers. Frozen clocks allow exact
 * comparisons, while a running clock is compared with time() and some slack. Each test builds its
 * own clocks, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "screen/clock.h"

namespace {

using screen::Clock;

// A text that does not parse fails the test without stopping it: the fatal ASSERT_ macros need a
// function returning void, so this one uses EXPECT_TRUE and still returns t.
std::int64_t At(const char* text) {
  std::int64_t t = 0;
  EXPECT_TRUE(Clock::ParseInstant(text, t)) << text;
  return t;
}

TEST(Clock, ParseInstantTakesOnlyRealInstantsInTheExactForm) {
  std::int64_t t = 0;
  ASSERT_TRUE(Clock::ParseInstant("01-01-1970 00:00:00", t));
  EXPECT_EQ(t, 0);
  ASSERT_TRUE(Clock::ParseInstant("02-29-2024 23:59:59", t));
  // 19782 days of 86400 seconds make 1709164800, and the last second of that leap day adds 86399.
  EXPECT_EQ(t, 1709251199);
  // Nothing is carried over, padded or trimmed: 24:00:00 does not become the next day, a one-digit
  // month is refused, and so is a trailing space.
  for (const char* bad : {"02-30-2026 00:00:00", "13-01-2026 00:00:00", "00-10-2026 00:00:00",
                          "01-01-2026 24:00:00", "01-01-2026 00:60:00", "01-01-2026 00:00:60",
                          "02-29-2026 12:00:00", "1-01-2026 00:00:00", "01-01-2026T00:00:00",
                          "01-01-2026 00:00", "01-01-2026 00:00:00 ", "", "aa-bb-cccc dd:ee:ff"})
    EXPECT_FALSE(Clock::ParseInstant(bad, t)) << bad;
}

TEST(Clock, ReadsDateAndTimeAsText) {
  Clock clock = Clock::Frozen(At("03-07-1987 04:05:06"));
  const Clock::Reading r = clock.Read();
  EXPECT_EQ(r.date, "03-07-1987");
  EXPECT_EQ(r.time, "04:05:06");
  EXPECT_EQ(clock.DateText().size(), 10u);
  EXPECT_EQ(clock.TimeText().size(), 8u);
}

TEST(Clock, AdvanceCarriesOverMidnightAndCountsFractions) {
  Clock clock = Clock::Frozen(At("12-31-1999 23:59:58"));
  clock.Advance(0.5);
  EXPECT_EQ(clock.TimeText(), "23:59:58");
  // 58.5 plus 0.75 is 59.25, so the second turns over only if the earlier half was kept. The next
  // 1.75 makes 61.0, one second past midnight.
  clock.Advance(0.75);
  EXPECT_EQ(clock.TimeText(), "23:59:59");
  clock.Advance(1.75);
  EXPECT_EQ(clock.DateText(), "01-01-2000");
  EXPECT_EQ(clock.TimeText(), "00:00:01");
}

// The reading's fraction belongs to the same instant as its second; a running clock's
// whole seconds are those of the computer's clock moved by the offset.
TEST(Clock, ReadsTheFractionOfTheSecond) {
  Clock frozen = Clock::Frozen(At("12-31-1999 23:59:59"));
  EXPECT_EQ(frozen.Read().fraction, 0.0);
  frozen.Advance(0.75);
  // Halves and quarters are exact in binary, so plain equality works. The next step makes 60.25:
  // the time wraps to midnight and 0.25 stays.
  EXPECT_EQ(frozen.Read().fraction, 0.75);
  frozen.Advance(0.5);
  EXPECT_EQ(frozen.Read().time, "00:00:00");
  EXPECT_EQ(frozen.Read().fraction, 0.25);

  Clock running;
  // The hour puts a reading that ignores the offset well outside the bounds below.
  running.Advance(3600);
  for (int k = 0; k < 50; ++k) {
    // The two time() calls bracket the reading, so a second that turns over in between is allowed
    // for.
    const std::int64_t before = std::time(nullptr);
    const Clock::Reading r = running.Read();
    const std::int64_t after = std::time(nullptr);
    ASSERT_GE(r.fraction, 0.0);
    ASSERT_LT(r.fraction, 1.0);
    std::int64_t read = 0;
    ASSERT_TRUE(Clock::ParseInstant(r.date + " " + r.time, read));
    EXPECT_GE(read, before + 3600 - 1);  // the computer's coarse second may lag a tick
    EXPECT_LE(read, after + 3600 + 1);
  }
}

TEST(Clock, SetDateAcceptsTheFormsOfThePc) {
  struct Case {
    const char* typed;
    const char* date;
  };
  // 80 gives 1980 but 79 gives 2079, so two-digit years span 1980 to 2079, and 2099 has to be
  // typed in full.
  const Case cases[] = {
      {"10-15-86", "10-15-1986"},   {"10/15/86", "10-15-1986"},  {"10-15-1986", "10-15-1986"},
      {"10/15/1986", "10-15-1986"}, {"1-5-80", "01-05-1980"},    {"02-29-00", "02-29-2000"},
      {"12-31-79", "12-31-2079"},   {"01-01-2099", "01-01-2099"}, {" 06-01-26 ", "06-01-2026"},
  };
  for (const Case& c : cases) {
    // A new clock for each case keeps one result out of the next, and the uneven time of day would
    // expose a SetDate that reset it.
    Clock clock = Clock::Frozen(At("05-20-1990 13:14:15"));
    EXPECT_TRUE(clock.SetDate(c.typed)) << c.typed;
    EXPECT_EQ(clock.DateText(), c.date) << c.typed;
    EXPECT_EQ(clock.TimeText(), "13:14:15") << c.typed;
  }
}

TEST(Clock, SetDateRefusesWhatIsNotADayAndChangesNothing) {
  // 01-01-1979 and 01-01-2100 are real days just outside the accepted years, 1980 to 2099.
  for (const char* typed : {"02-30-2026", "13-01-2026", "00-12-2026", "04-31-86", "02-29-2100", "02-29-1987",
                            "01-01-1979", "01-01-2100", "1-1-123", "01-01", "01-01-86-1", "", "ab-cd-ef",
                            "01.01.86", "01--86", "123-01-86", "01-01-+86"}) {
    Clock clock = Clock::Frozen(At("05-20-1990 13:14:15"));
    EXPECT_FALSE(clock.SetDate(typed)) << typed;
    EXPECT_EQ(clock.DateText(), "05-20-1990") << typed;
    EXPECT_EQ(clock.TimeText(), "13:14:15") << typed;
  }
}

TEST(Clock, SetTimeAcceptsHoursMinutesAndSeconds) {
  struct Case {
    const char* typed;
    const char* time;
  };
  // Parts left out count as zero, so 7 means 07:00:00.
  const Case cases[] = {{"7", "07:00:00"},        {"07:30", "07:30:00"},   {"7:3:9", "07:03:09"},
                        {"23:59:59", "23:59:59"}, {"00:00:00", "00:00:00"}, {"12:00 ", "12:00:00"}};
  for (const Case& c : cases) {
    Clock clock = Clock::Frozen(At("05-20-1990 13:14:15"));
    EXPECT_TRUE(clock.SetTime(c.typed)) << c.typed;
    EXPECT_EQ(clock.TimeText(), c.time) << c.typed;
    EXPECT_EQ(clock.DateText(), "05-20-1990") << c.typed;
  }
  // A colon needs a number on both sides: 12: and :30 are refused although a bare 7 is accepted.
  for (const char* typed : {"24", "24:00:00", "12:60", "12:00:60", "1:2:3:4", "", "12:", ":30", "ab", "123:00",
                            "12-30"}) {
    Clock clock = Clock::Frozen(At("05-20-1990 13:14:15"));
    EXPECT_FALSE(clock.SetTime(typed)) << typed;
    EXPECT_EQ(clock.TimeText(), "13:14:15") << typed;
  }
}

// About the computer's own clock, which the running clock reads deliberately.
TEST(Clock, SettingTheRunningClockMovesOnlyItsOffset) {
  Clock clock;
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_GE(clock.Now(), before);
  // Each setter keeps the other half, so the two calls together give one full instant.
  ASSERT_TRUE(clock.SetDate("06-15-1988"));
  ASSERT_TRUE(clock.SetTime("10:20:30"));
  const std::int64_t set = At("06-15-1988 10:20:30");
  EXPECT_GE(clock.Now(), set);
  EXPECT_LE(clock.Now(), set + 60);  // it runs on from there
  EXPECT_GE(Clock().Now(), before);  // a fresh clock still reads the computer's own time
}

}  // namespace
