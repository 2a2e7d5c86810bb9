/*
 * Converts between UTC calendar fields, Unix seconds and text through timegm and gmtime_r, so the
 * local time zone plays no part. ParseInstant checks layout and ranges before calling UnixSeconds,
 * which would otherwise carry excess fields over. UtcText formats the fields that UtcParts breaks
 * out.
 */
#include "format/calendar.h"

#include <ctime>

namespace format {

std::int64_t UnixSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return static_cast<std::int64_t>(timegm(&t));
}

bool ParseInstant(std::string_view text, std::int64_t& unixSeconds) {
  // The length is tested first so that the fixed indexes below stay inside the text.
  if (text.size() != 19 || text[2] != '-' || text[5] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return false;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
    if (text[i] < '0' || text[i] > '9') return false;
  const auto number = [text](std::size_t at, std::size_t digits) {
    int n = 0;
    for (char c : text.substr(at, digits)) n = n * 10 + (c - '0');
    return n;
  };
  const int month = number(0, 2), day = number(3, 2), year = number(6, 4);
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  // The month must be checked before DaysInMonth, which uses it as a table index.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59)
    return false;
  unixSeconds = UnixSeconds(year, month, day, hour, minute, second);
  return true;
}

std::tm UtcParts(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

std::string UtcText(std::int64_t unixSeconds, const char* pattern) {
  const std::tm t = UtcParts(unixSeconds);
  char text[64];
  // strftime returns 0 when the result and its terminator exceed the buffer, giving an empty
  // string.
  const std::size_t n = std::strftime(text, sizeof text, pattern, &t);
  return std::string(text, n);
}

}  // namespace format
