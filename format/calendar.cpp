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

std::tm UtcParts(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

std::string UtcText(std::int64_t unixSeconds, const char* pattern) {
  const std::tm t = UtcParts(unixSeconds);
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, pattern, &t);
  return std::string(text, n);
}

}  // namespace format
