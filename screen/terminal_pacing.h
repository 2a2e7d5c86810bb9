// How the terminal front-end paces a real-time loop at its key tests: how long a key
// test that finds no key waits on the terminal's input. Plain functions and values, so
// the rules can be checked without a terminal or a clock.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/pc.h"

namespace screen::terminal {

constexpr int kMinPauseMs = 10;      // after a key test that saw a new screen
constexpr int kBeepingPauseMs = 5;   // while the program asks for beeps
constexpr int kSecondMarginMs = 2;   // wake this long after the clock's second turns

// A digest of everything the PC shows: the text cells and, in graphics, the picture.
std::uint64_t ScreenDigest(const Pc& pc);

// Tells whether a screen is one not yet seen in the current second. A loop that renews
// the same rows, or shows its satellites in turn on one row, only repeats itself until
// the clock's next second.
class RepeatFilter {
 public:
  bool IsNew(std::uint64_t digest, std::int64_t second);

 private:
  static constexpr std::size_t kMaxScreens = 64;  // digests kept of one second's screens
  std::vector<std::uint64_t> seen_;
  std::int64_t second_ = -1;
};

struct PaceInput {
  bool fresh = false;        // the key test saw a screen not seen yet in this second
  int previousPauseMs = kMinPauseMs;
  int msToNextSecond = 1000;
  bool beeping = false;      // the program asked for a beep lately
  int msToBlink = -1;        // until the blinking cells turn, -1 when none blink
  int msToFlush = -1;        // until a screen not drawn yet may be drawn, -1 when drawn
  int maxPauseMs = 0;        // the program's longest gap between key tests (Pc::keyTestGapMs), 0: none
};

struct Pace {
  int timeoutMs = 0;         // how long this key test waits on the input
  int nextPauseMs = 0;       // what the next one starts from (previousPauseMs)
};

// kMinPauseMs after a new screen, twice the previous pause after a repeated one, never
// past the clock's next second (and kSecondMarginMs), the next blink, a new screen's
// drawing or the program's own longest gap; kBeepingPauseMs at most while beeping.
Pace NextPace(const PaceInput& in);

}  // namespace screen::terminal
