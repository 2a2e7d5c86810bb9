// The pacing of a real-time loop in a terminal: how long a key test that finds no key
// waits, and which screens count as new.
#include "screen/terminal_pacing.h"

#include <gtest/gtest.h>

namespace screen::terminal {
namespace {

TEST(TerminalPacingTest, PauseRules) {
  struct Case {
    const char* what;
    // Each case names just the members that matter to it; the others keep the defaults of
    // PaceInput.
    PaceInput in;
    // The wait for this key test; `next` is the pause to pass in as previousPauseMs the next time.
    // The two differ when something cuts the wait short.
    int timeout;
    int next;
  };
  // With 100 ms left in the second, a doubled pause is cut to 102, which ends 2 ms after the turn.
  // With 1 ms left the wait is 3, but the next pause stays at 10, so one short wait does not start
  // the doubling from almost nothing.
  const Case cases[] = {
      {"a new screen: the shortest pause", {.fresh = true, .previousPauseMs = 320}, 10, 10},
      {"a repeat doubles the pause", {.fresh = false, .previousPauseMs = 40}, 80, 80},
      {"never past the next second", {.fresh = false, .previousPauseMs = 320, .msToNextSecond = 100}, 102, 102},
      {"the second about to turn", {.fresh = false, .previousPauseMs = 320, .msToNextSecond = 1}, 3, 10},
      {"beeping keeps the steps close", {.fresh = false, .previousPauseMs = 320, .beeping = true}, 5, 10},
      {"a blink due", {.fresh = false, .previousPauseMs = 320, .msToBlink = 30}, 30, 30},
      {"a new screen drawn when allowed", {.fresh = true, .msToFlush = 4}, 4, 10},
      {"a repeat waits for no drawing", {.fresh = false, .previousPauseMs = 20, .msToFlush = 4}, 40, 40},
      {"the program's longest gap", {.fresh = false, .previousPauseMs = 320, .maxPauseMs = 25}, 25, 25},
      {"a gap longer than the pause", {.fresh = false, .previousPauseMs = 20, .maxPauseMs = 60}, 40, 40},
  };
  for (const Case& c : cases) {
    const Pace pace = NextPace(c.in);
    EXPECT_EQ(pace.timeoutMs, c.timeout) << c.what;
    EXPECT_EQ(pace.nextPauseMs, c.next) << c.what;
  }
}

TEST(TerminalPacingTest, ScreensRepeatWithinASecondOnly) {
  Pc pc;
  pc.SetTextMode();
  const std::uint64_t blank = ScreenDigest(pc);
  pc.Locate(25, 1);
  pc.Print("AO-7");
  const std::uint64_t first = ScreenDigest(pc);
  pc.Locate(25, 1);
  // Same place and same length as "AO-7", so the two screens differ in nothing but the characters.
  pc.Print("FO29");
  const std::uint64_t second = ScreenDigest(pc);
  EXPECT_NE(blank, first);
  EXPECT_NE(first, second);

  RepeatFilter filter;
  EXPECT_TRUE(filter.IsNew(first, 100));
  EXPECT_TRUE(filter.IsNew(second, 100));
  // The filter has to remember more than the last screen, or two screens shown in turn would both
  // seem new each time.
  EXPECT_FALSE(filter.IsNew(first, 100)) << "satellites shown in turn on one row repeat";
  EXPECT_FALSE(filter.IsNew(second, 100));
  EXPECT_TRUE(filter.IsNew(first, 101)) << "a new second makes every screen new again";
}

TEST(TerminalPacingTest, TheDigestSeesColoursAndPixels) {
  Pc pc;
  pc.SetTextMode();
  pc.Locate(1, 1);
  pc.Print("X");
  const std::uint64_t plain = ScreenDigest(pc);
  pc.Locate(1, 1);
  pc.Color(31);
  // The same letter in the same cell, so the colour attribute alone must change the digest.
  pc.Print("X");
  EXPECT_NE(ScreenDigest(pc), plain) << "a blinking cell differs from a plain one";

  pc.SetGraphicsMode();
  // Taken after the change of mode, so the comparison below rests on the one pixel.
  const std::uint64_t empty = ScreenDigest(pc);
  pc.PSet(100, 50);
  EXPECT_NE(ScreenDigest(pc), empty);
}

}  // namespace
}  // namespace screen::terminal
