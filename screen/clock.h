// The PC clock: the computer's UTC time plus an offset that belongs to the program.
// Setting the date or the time changes only the offset; the computer's clock is never set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

class Clock {
 public:
  // Runs with the computer's clock.
  Clock();
  // Stands still at `unixSeconds` (UTC) except for Advance and the program's settings.
  static Clock Frozen(std::int64_t unixSeconds);
  // Parses "MM-DD-YYYY HH:MM:SS" (UTC); false when it is not a valid instant
  // (format::ParseInstant).
  static bool ParseInstant(std::string_view text, std::int64_t& unixSeconds);

  struct Reading {
    std::string date;     // MM-DD-YYYY
    std::string time;     // HH:MM:SS
    double fraction = 0;  // the part of the second past `time`, 0 <= fraction < 1
  };
  // Date and time read as one instant. The screens show whole seconds; the fraction is
  // for what follows the clock more finely (a radio's Doppler correction).
  Reading Read() const;
  // How often the clock has been read: a program that reads it between its key tests
  // is keeping pace with real time.
  std::uint64_t reads() const { return reads_; }
  std::string DateText() const { return Read().date; }
  std::string TimeText() const { return Read().time; }

  // Sets the date as a PC accepts it: MM-DD-YY, MM-DD-YYYY, MM/DD/YY, MM/DD/YYYY
  // (a two-digit year 80..99 is 1980..1999, 00..79 is 2000..2079), years 1980..2099,
  // a real calendar day. The time of day is kept. False, and nothing changed, otherwise.
  bool SetDate(std::string_view typed);
  // Sets the time as a PC accepts it: HH, HH:MM or HH:MM:SS (hours 0..23, minutes and
  // seconds 0..59). The date is kept. False, and nothing changed, otherwise.
  bool SetTime(std::string_view typed);

  void Advance(double seconds);
  std::int64_t Now() const;  // Unix seconds on this clock

 private:
  // The instant: whole seconds, and nanoseconds past them.
  struct Instant {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
  };
  Instant Sample() const;

  bool frozen_ = false;
  std::int64_t frozenAt_ = 0;
  std::int64_t offset_ = 0;    // seconds added to the computer's time
  // Part of a second advanced but not yet counted, in whole nanoseconds so that steps of
  // a tenth of a second add up to whole seconds exactly.
  std::int64_t fractionNs_ = 0;
  mutable std::uint64_t reads_ = 0;
};

}  // namespace screen
