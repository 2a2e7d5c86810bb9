// The PC clock: the computer's UTC time plus the program's own offset.
#include "screen/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "format/calendar.h"
#include "format/text.h"

namespace screen {

namespace {

constexpr std::int64_t kNanoseconds = 1'000'000'000;

bool ValidDate(int year, int month, int day) {
  // The month is tested first, so DaysInMonth is asked only about months 1 to 12.
  return month >= 1 && month <= 12 && day >= 1 && day <= format::DaysInMonth(year, month);
}

std::string_view Trimmed(std::string_view text) { return format::Trim(text, " "); }

// Splits `text` at any of `separators` into fields of decimal digits; false when a field
// is empty, holds a non-digit, or has more than `maxDigits` digits.
bool DigitFields(std::string_view text, std::string_view separators, std::size_t maxDigits,
                 std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  // The loop runs one past the last character so that the text's end closes the final field. Empty
  // text or a trailing separator gives an empty field and fails, so success means at least one
  // field.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      std::string_view field = text.substr(start, i - start);
      if (field.empty() || field.size() > maxDigits) return false;
      for (char c : field)
        if (c < '0' || c > '9') return false;
      fields.push_back(field);
      start = i + 1;
    }
  }
  return true;
}

int Number(std::string_view digits) {
  // There is no overflow check; the callers' limit of at most 4 digits keeps the value small.
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

Clock::Clock() = default;

Clock Clock::Frozen(std::int64_t unixSeconds) {
  Clock clock;
  clock.frozen_ = true;
  clock.frozenAt_ = unixSeconds;
  return clock;
}

bool Clock::ParseInstant(std::string_view text, std::int64_t& unixSeconds) {
  return format::ParseInstant(text, unixSeconds);
}

// One reading of the computer's clock gives both the second and its fraction, so that
// the two always belong to the same instant.
Clock::Instant Clock::Sample() const {
  Instant at{frozenAt_, 0};
  if (!frozen_) {
    timespec real{};
    ::clock_gettime(CLOCK_REALTIME, &real);
    at = Instant{static_cast<std::int64_t>(real.tv_sec), static_cast<std::int64_t>(real.tv_nsec)};
  }
  // The offset applies to a frozen clock too, so SetDate, SetTime and Advance still move it.
  at.seconds += offset_;
  at.nanoseconds += fractionNs_;
  // Both parts are below one second, as Advance keeps fractionNs_ there, so a single carry is
  // enough: 0.7 s and 0.6 s make one second and 0.3 s.
  if (at.nanoseconds >= kNanoseconds) {
    at.nanoseconds -= kNanoseconds;
    ++at.seconds;
  }
  return at;
}

std::int64_t Clock::Now() const { return Sample().seconds; }

Clock::Reading Clock::Read() const {
  ++reads_;
  // Date, time and fraction come from this one sample; separate samples could straddle midnight or
  // a second's turn.
  const Instant at = Sample();
  const std::tm t = format::UtcParts(at.seconds);
  char date[32], time[32];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return Reading{date, time, static_cast<double>(at.nanoseconds) / static_cast<double>(kNanoseconds)};
}

bool Clock::SetDate(std::string_view typed) {
  std::vector<std::string_view> fields;
  if (!DigitFields(Trimmed(typed), "-/", 4, fields) || fields.size() != 3) return false;
  if (fields[0].size() > 2 || fields[1].size() > 2) return false;
  const int month = Number(fields[0]), day = Number(fields[1]);
  int year = Number(fields[2]);
  // Two digits mean 1980 to 2079: "80" is 1980 and "79" is 2079. One or three digits are refused.
  if (fields[2].size() == 2)
    year += year >= 80 ? 1900 : 2000;
  else if (fields[2].size() != 4)
    return false;
  if (year < 1980 || year > 2099 || !ValidDate(year, month, day)) return false;
  // The same reading supplies the time of day to keep and the value subtracted, so a second that
  // passes meanwhile cannot slip into the offset. The change adds to the offset already there.
  const std::int64_t now = Now();
  const std::tm t = format::UtcParts(now);
  offset_ += format::UnixSeconds(year, month, day, t.tm_hour, t.tm_min, t.tm_sec) - now;
  return true;
}

bool Clock::SetTime(std::string_view typed) {
  std::vector<std::string_view> fields;
  // Missing parts count as zero, so "14" sets 14:00:00.
  if (!DigitFields(Trimmed(typed), ":", 2, fields) || fields.size() > 3) return false;
  const int hour = Number(fields[0]);
  const int minute = fields.size() > 1 ? Number(fields[1]) : 0;
  const int second = fields.size() > 2 ? Number(fields[2]) : 0;
  if (hour > 23 || minute > 59 || second > 59) return false;
  const std::int64_t now = Now();
  // The date kept is the one this clock shows, offset included, not the computer's.
  const std::tm t = format::UtcParts(now);
  offset_ += format::UnixSeconds(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, hour, minute, second) - now;
  return true;
}

void Clock::Advance(double seconds) {
  // Converting an infinity or NaN to an integer below would be undefined.
  if (!std::isfinite(seconds)) return;
  // Rounding down keeps the remaining fraction from being negative: -0.25 s becomes -1 whole
  // second plus 750,000,000 ns.
  const double whole = std::floor(seconds);
  std::int64_t ns = fractionNs_ + std::llround((seconds - whole) * static_cast<double>(kNanoseconds));
  // The two fractions together can pass a second, which is carried into the offset: 0.75 s held
  // plus 0.5 s adds one second and leaves 0.25 s.
  offset_ += static_cast<std::int64_t>(whole) + ns / kNanoseconds;
  fractionNs_ = ns % kNanoseconds;
}

}  // namespace screen
