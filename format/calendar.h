// The Gregorian calendar, as the clock and the element readers count days.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace format {

constexpr bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days in `month` (1..12) of `year`.
constexpr int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Seconds since 1970-01-01 00:00:00 UTC of a date and time of day (UTC); the fields are
// not checked (31 April counts on as 1 May).
std::int64_t UnixSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// An instant written "MM-DD-YYYY HH:MM:SS" (UTC), exactly so, on a real calendar day
// and a real time of day: its Unix seconds. False for any other text.
bool ParseInstant(std::string_view text, std::int64_t& unixSeconds);

// The UTC date and time of `unixSeconds`, and that instant as strftime's `pattern` gives it.
std::tm UtcParts(std::int64_t unixSeconds);
std::string UtcText(std::int64_t unixSeconds, const char* pattern);

}  // namespace format
