// The time scale: the year table of sidereal angles, days of the year, the shift onto
// the epoch year's count, the programs' day numbers and the split for display.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "orbit/orbit_model.h"

namespace orbit {
namespace {

// Julian Day of 0h UT of January 0 of a year (31 December of the year before), by the
// usual Gregorian calendar rule; independent of the model's own steps.
long double JulianDayOfJanuary0(int year) {
  const int y = year - 1, m = 12, d = 31;
  const int a = static_cast<int>(std::floor(y / 100.0L));
  const int b = 2 - a + a / 4;
  return std::floor(365.25L * (y + 4716)) + std::floor(30.6001L * (m + 1)) + d + b - 1524.5L;
}

// Greenwich mean sidereal time at 0h UT (IAU 1982), as a fraction of a revolution.
long double Gmst0hRevolutions(long double jd) {
  const long double t = (jd - 2451545.0L) / 36525.0L;
  const long double seconds =
      24110.54841L + t * (8640184.812866L + t * (0.093104L + t * (-6.2E-6L)));
  const long double rev = seconds / 86400.0L;
  return rev - std::floor(rev);
}

// The distance of two fractions of a revolution, around the circle.
double RevDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 1.0 - d);
}

TEST(YearTable, RowsAndKnownAngles) {
  const YearTable table = BuildYearTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].TableYear, static_cast<float>(81 + i));
    EXPECT_GE(table[i].YearAngle, 0.0f);
    EXPECT_LT(table[i].YearAngle, 1.0f);
  }
  struct Known { int year; float angle; };
  for (const Known k : {Known{81, 0.2765980f}, Known{83, 0.2752705f}, Known{84, 0.2746086f},
                        Known{90, 0.2761059f}, Known{99, 0.2756135f}}) {
    SCOPED_TRACE(k.year);
    EXPECT_NEAR(table[static_cast<std::size_t>(k.year - 81)].YearAngle, k.angle, 2.5e-7f);  // two units of the 7th digit
  }
}

// The same steps give the sidereal angle at the start of any year: 1980, the table's
// years and every year the two-digit years reach after 1999. The single-precision
// Julian-century count limits the agreement to a few millionths of a revolution.
TEST(YearTable, AnglesAgreeWithGreenwichMeanSiderealTime) {
  for (int year = 1957; year <= 2056; ++year) {
    SCOPED_TRACE(year);
    const double reference = static_cast<double>(Gmst0hRevolutions(JulianDayOfJanuary0(year)));
    EXPECT_LT(RevDistance(YearAngleOfYear(year), reference), 1e-5);
  }
  EXPECT_EQ(JulianDayOfJanuary0(2026), 2461040.5L);
  EXPECT_EQ(JulianDayOfJanuary0(1983) - 1720994.5L, 724340.0L);  // the table's JDayCount
}

TEST(YearTable, LookupUsesTheRowOrComputesTheYear) {
  OrbitModel model;
  model.BuildYearTable();
  model.LookupYearAngle(83.0f);
  EXPECT_EQ(model.EpochYearAngle, model.years[2].YearAngle);

  // 2026 has no row: its angle is computed, and agrees with the standard sidereal
  // time at 0h UT of 2026 January 0.
  model.LookupYearAngle(26.0f);
  EXPECT_EQ(model.EpochYearAngle, YearAngleOfYear(2026));
  EXPECT_LT(RevDistance(model.EpochYearAngle, static_cast<double>(Gmst0hRevolutions(2461040.5L))),
            0.001);

  // Nor has 1980; and a later lookup of a row replaces a computed angle.
  model.LookupYearAngle(80.0f);
  EXPECT_EQ(model.EpochYearAngle, YearAngleOfYear(1980));
  model.LookupYearAngle(99.0f);
  EXPECT_EQ(model.EpochYearAngle, model.years[18].YearAngle);
}

TEST(FullYear, TwoDigitYearsSpan1957To2056) {
  struct Case { float two; int full; };
  for (const Case c : {Case{57, 1957}, Case{83, 1983}, Case{99, 1999}, Case{0, 2000},
                       Case{26, 2026}, Case{56, 2056}}) {
    EXPECT_EQ(FullYear(c.two), c.full) << c.two;
  }
}

TEST(DayOfYear, CalendarDays) {
  struct Case { float year, month, day, expected; };
  const Case cases[] = {
      {85, 1, 1, 1},    {85, 2, 1, 32},   {85, 2, 28, 59},  {84, 2, 29, 60},
      {85, 3, 1, 60},   {84, 3, 1, 61},   {0, 3, 1, 61},    {85, 4, 1, 91},
      {85, 5, 1, 121},  {85, 6, 1, 152},  {85, 7, 1, 182},  {85, 8, 1, 213},
      {85, 9, 1, 244},  {85, 10, 1, 274}, {85, 11, 1, 305}, {85, 12, 1, 335},
      {85, 12, 31, 365}, {84, 12, 31, 366}, {0, 12, 31, 366}, {26, 11, 25, 329},
      {85, 2, 31, 62},  // not checked against the month's length: same as 3 March
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayOfYear(c.year, c.month, c.day), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(AlignToEpochYear, ShiftsOnlyFromTheYearBefore) {
  struct Case { float current, epoch; double shift; };
  const Case cases[] = {
      {85, 84, 366},  // leap epoch year
      {84, 83, 365},
      {85, 85, 0},
      {85, 83, 0},    // two years back: not shifted (refused by the programs)
      {84, 85, 0},    // epoch in the future
      {1, 0, 366},    // year 00 is a leap year
      {27, 26, 365},
      {0, 99, 0},     // across the century the two-digit years do not meet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlignToEpochYear(10.25, c.current, c.epoch), 10.25 + c.shift)
        << c.current << "/" << c.epoch;
  }
}

TEST(PredictorTimes, StartEndAndStep) {
  // 1 March 1985 at 12:30, for 2 hours 15 minutes, every 5 minutes.
  const double start = PredictorStartTime(60.0f, 12.0, 30.0f);
  EXPECT_NEAR(start, 60.0 + 12.5 / 24.0, 1e-9);
  // The minutes are divided in single: the day number carries that rounding.
  EXPECT_EQ(start - (60.0 + 0.5), static_cast<double>(30.0f / 1440.0f));
  const double end = PredictorEndTime(start, 2.0, 15.0f);
  EXPECT_NEAR(end - start, 2.25 / 24.0, 1e-9);
  const double step = PredictorTimeStep(5.0f);
  EXPECT_EQ(step, static_cast<double>(5.0f / 1440.0f));
  EXPECT_NE(step, 5.0 / 1440.0);
}

TEST(TrackerDayNumber, FromTheClockTexts) {
  struct Case { const char* date; const char* time; float epoch; double expected; };
  const Case cases[] = {
      {"03-01-1985", "12:30:15", 85, 60 + (12 * 3600 + 30 * 60 + 15) / 86400.0},
      {"03-01-1985", "12:30:15", 84, 366 + 60 + (12 * 3600 + 30 * 60 + 15) / 86400.0},
      {"03-01-1984", "00:00:00", 84, 61},
      {"01-01-1984", "00:00:00", 83, 365 + 1},
      {"11-25-2026", "03:19:07", 26, 329 + (3 * 3600 + 19 * 60 + 7) / 86400.0},
      {"01-02-2027", "23:59:59", 26, 365 + 2 + 86399 / 86400.0},
      {"12-31-2000", "06:00:00", 0, 366.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    EXPECT_NEAR(TrackerDayNumber(c.date, c.time, c.epoch), c.expected, 2e-7);
  }
  // Each fraction of the day is formed in single before the sum in double.
  EXPECT_EQ(TrackerDayNumber("03-01-1985", "07:11:13", 85),
            60.0 + static_cast<double>(7.0f / 24.0f) + static_cast<double>(11.0f / 1440.0f) +
                static_cast<double>(13.0f * 1.1574074E-5f));
}

TEST(SplitTimeOfDay, DayHourMinuteSecond) {
  struct Case { double t; float day; double hour; float minute, second; };
  const Case cases[] = {
      {100.5, 100, 12, 0, 0},
      {100 + (5 * 3600 + 7 * 60 + 9) / 86400.0, 100, 5, 7, 9},
      {100 + (23 * 3600 + 59 * 60 + 59) / 86400.0, 100, 23, 59, 59},
      {100 + 59.6 / 86400.0, 100, 0, 1, 0},          // rounded to the next whole second
      {100 + 86399.4 / 86400.0, 100, 23, 59, 59},
      {100 + 86399.6 / 86400.0, 100, 24, 0, 0},      // half a second before midnight
      {100.9999999, 100, 24, 0, 0},
      {366 + 1 / 24.0, 366, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const TimeOfDay s = SplitTimeOfDay(c.t);
    EXPECT_EQ(s.Day, c.day);
    EXPECT_EQ(s.Hour, c.hour);
    EXPECT_EQ(s.Minute, c.minute);
    EXPECT_EQ(s.Second, c.second);
  }
}

}  // namespace
}  // namespace orbit
