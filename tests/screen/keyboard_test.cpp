/*
 * Checks the keyboard side of Pc from the key queue up to the two line editors. The first tests
 * call Type directly and read the queue back, including function keys, which become queued text, a
 * plain key or a pending event depending on their text and trap state. The LineInput and KeyEntry
 * tests use PcWithKeys instead: keys are added to its front-end before the call, and the reply,
 * the echoed row, the cursor and the beep count are checked afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/pc.h"
#include "tests/screen/test_frontend.h"

namespace {

using screen::Key;
using screen::TrapState;
using screen_test::PcWithKeys;

// For a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole string
// is erased and the result is empty.
std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(Keyboard, TypedKeysComeOutInOrder) {
  screen::Pc pc;
  EXPECT_EQ(pc.Inkey(), screen::kNoKey);
  pc.Type('a');
  pc.Type(screen::kUp);
  pc.Type(screen::kEsc);
  EXPECT_EQ(pc.Inkey(), 'a');
  EXPECT_EQ(pc.WaitKey(), screen::kUp);
  // Inkey and WaitKey each removed one of the three keys, so just the Esc is left to discard.
  EXPECT_EQ(pc.keysWaiting(), 1u);
  pc.DiscardKeys();
  EXPECT_EQ(pc.Inkey(), screen::kNoKey);
}

TEST(FunctionKeys, UntrappedPressTypesItsTextOrArrivesAsTheKey) {
  screen::Pc pc;
  pc.Type(screen::kF9);
  EXPECT_EQ(pc.Inkey(), screen::kF9);  // no text set
  pc.SetKeyText(9, "KEY");
  pc.Type(screen::kF9);
  EXPECT_EQ(pc.Inkey(), 'K');
  EXPECT_EQ(pc.Inkey(), 'E');
  EXPECT_EQ(pc.Inkey(), 'Y');
  EXPECT_EQ(pc.Inkey(), screen::kNoKey);
  pc.SetKeyText(10, "");
  pc.Type(screen::kF10);
  EXPECT_EQ(pc.Inkey(), screen::kNoKey);  // an empty text types nothing
  EXPECT_FALSE(pc.TakeEvent(10));
}

TEST(FunctionKeys, EventStates) {
  // Each case: the state when the key is pressed, then the state it is put in before the
  // test point, and whether that test serves the press.
  struct Case {
    const char* name;
    TrapState atPress;
    TrapState atTest;
    bool served;
  };
  const Case cases[] = {
      {"live is served", TrapState::Live, TrapState::Live, true},
      {"held is remembered and served once live", TrapState::Held, TrapState::Live, true},
      {"held is not served while held", TrapState::Held, TrapState::Held, false},
      {"off forgets a held press", TrapState::Held, TrapState::Off, false},
      {"off forgets a live press", TrapState::Live, TrapState::Off, false},
      {"a press while off is no event", TrapState::Off, TrapState::Live, false},
  };
  for (const Case& c : cases) {
    screen::Pc pc;
    pc.SetKeyText(9, "KEY");
    pc.SetKeyTrap(9, c.atPress);
    pc.Type(screen::kF9);
    pc.SetKeyTrap(9, c.atTest);
    // TakeEvent on a trap that is off could not tell a forgotten press from a masked one. Going
    // live again before the test shows that switching off really dropped it.
    if (c.atTest == TrapState::Off) pc.SetKeyTrap(9, TrapState::Live);
    EXPECT_EQ(pc.TakeEvent(9), c.served) << c.name;
    EXPECT_FALSE(pc.TakeEvent(9)) << c.name << ": served twice";
    EXPECT_FALSE(pc.TakeEvent(10)) << c.name;
    // A press while the trap is off types the three characters of "KEY"; in the held and live
    // states the press is kept from the key queue altogether.
    EXPECT_EQ(pc.keysWaiting(), c.atPress == TrapState::Off ? 3u : 0u) << c.name;
  }
}

TEST(FunctionKeys, ManyPressesBeforeATestAreOneEvent) {
  screen::Pc pc;
  pc.SetKeyTrap(10, TrapState::Live);
  pc.Type(screen::kF10);
  pc.Type(screen::kF10);
  // A pending press is a flag, not a count: the first test clears it, and the trap itself stays
  // live for later presses.
  EXPECT_TRUE(pc.TakeEvent(10));
  EXPECT_FALSE(pc.TakeEvent(10));
  EXPECT_EQ(pc.keyTrap(10), TrapState::Live);
}

TEST(LineInput, PromptQuestionMarkEchoAndNextRow) {
  PcWithKeys t;
  t.keys.Add("42\r");
  t.pc.Locate(3, 1);
  EXPECT_EQ(t.pc.LineInput("Start day"), "42");
  EXPECT_EQ(Trimmed(t.pc.RowText(3)), "Start day? 42");
  EXPECT_EQ(t.pc.CursorRow(), 4);
  EXPECT_EQ(t.pc.CursorColumn(), 1);
}

TEST(LineInput, WithoutQuestionMarkAndStayingOnTheRow) {
  PcWithKeys t;
  t.keys.Add("ab\r");
  t.pc.Locate(20, 3);
  EXPECT_EQ(t.pc.LineInput("DATE ", {.questionMark = false, .stayOnRow = true}), "ab");
  EXPECT_EQ(Trimmed(t.pc.RowText(20)), "  DATE ab");
  EXPECT_EQ(t.pc.CursorRow(), 20);
  // The prompt fills columns 3 to 7 and the reply columns 8 and 9, so the cursor rests on column
  // 10 when the row is kept.
  EXPECT_EQ(t.pc.CursorColumn(), 10);
}

TEST(LineInput, BackspaceErasesAndDoesNothingOnAnEmptyReply) {
  PcWithKeys t;
  // The reply goes: empty, a, ab, a, ac, a, empty, empty, x. The backspaces on an empty reply must
  // not eat into the prompt, which the row check confirms.
  t.keys.Add({screen::kBackspace, 'a', 'b', screen::kBackspace, 'c', screen::kBackspace, screen::kBackspace,
              screen::kBackspace, 'x', screen::kEnter});
  EXPECT_EQ(t.pc.LineInput("Q"), "x");
  EXPECT_EQ(Trimmed(t.pc.RowText(1)), "Q? x");
  EXPECT_EQ(t.keys.beeps, 0);
}

TEST(LineInput, TwoCodeKeysAndKeysBeyond255CharactersBeep) {
  PcWithKeys t;
  t.keys.Add({screen::kUp, screen::kF10});
  // The reply holds 255 characters, so the last of these 256 is refused. With the two keys above
  // that makes three beeps; Backspace then leaves 254 and 'e' fills the last place.
  t.keys.Add(std::string(256, 'n'));
  t.keys.Add({screen::kBackspace, 'e', screen::kEnter});
  const std::string reply = t.pc.LineInput("", {.questionMark = false});
  EXPECT_EQ(reply, std::string(254, 'n') + "e");
  EXPECT_EQ(t.keys.beeps, 3);
}

TEST(LineInput, EnterOnTheBottomRowScrolls) {
  PcWithKeys t;
  t.pc.Print("top");
  t.keys.Add("y\r");
  // Enter here has no row below to move to, so the screen scrolls: the prompt line goes to row 24,
  // "top" leaves row 1, and the cursor stays on row 25.
  t.pc.Locate(25, 1);
  t.pc.LineInput("Again");
  EXPECT_EQ(Trimmed(t.pc.RowText(24)), "Again? y");
  EXPECT_EQ(t.pc.CursorRow(), 25);
  EXPECT_EQ(Trimmed(t.pc.RowText(1)), "");
}

TEST(KeyEntry, MarkerIsOverwrittenByTheFirstAcceptedKey) {
  PcWithKeys t;
  t.pc.Locate(3, 45);
  t.keys.Add("7");
  t.keys.Add({screen::kEnter});
  // The '?' marker sits in the cell where the first character will go, so typing 7 replaces it and
  // column 46 stays blank.
  EXPECT_EQ(screen::KeyEntry(t.pc, "0123456789"), "7");
  EXPECT_EQ(t.pc.CellAt(3, 45).ch, '7');
  EXPECT_EQ(t.pc.CellAt(3, 46).ch, ' ');
  EXPECT_EQ(t.pc.CursorColumn(), 46);
}

TEST(KeyEntry, EnterOnEmptyTextReturnsItAndLeavesTheMarker) {
  PcWithKeys t;
  t.pc.Locate(5, 10);
  t.keys.Add({screen::kBackspace, screen::kEnter});
  EXPECT_EQ(screen::KeyEntry(t.pc, "YN"), "");
  EXPECT_EQ(t.pc.CellAt(5, 10).ch, '?');
  EXPECT_EQ(t.pc.CursorColumn(), 10);
  EXPECT_EQ(t.keys.beeps, 0);  // Backspace on empty text is silent
}

TEST(KeyEntry, RefusedKeysBeepAndBackspaceErases) {
  PcWithKeys t;
  // The letter, Esc, F9 and Left are refused, giving the four beeps. The '5' is accepted and then
  // erased, so "1.-" remains.
  t.keys.Add({'1', 'x', screen::kEsc, screen::kF9, screen::kLeft, '.', '5', screen::kBackspace, '-', screen::kEnter});
  EXPECT_EQ(screen::KeyEntry(t.pc, "0123456789.-"), "1.-");
  EXPECT_EQ(t.keys.beeps, 4);
  EXPECT_EQ(Trimmed(t.pc.RowText(1)), "1.-");
}

TEST(KeyEntry, WithoutMarkerAndWithAKeyAlreadyTaken) {
  PcWithKeys t;
  t.pc.Print("abc");
  t.pc.Locate(1, 2);
  t.keys.Add("Z\r");
  // firstKey is handled as if it had been typed first: 'Y' overwrites the 'b' at column 2 and 'Z'
  // the 'c' after it.
  EXPECT_EQ(screen::KeyEntry(t.pc, "XYZ", {.showMarker = false, .firstKey = 'Y'}), "YZ");
  EXPECT_EQ(Trimmed(t.pc.RowText(1)), "aYZ");
  // Without a marker, an immediate Enter must leave the cells under the cursor as they were.
  PcWithKeys u;
  u.pc.Print("abc");
  u.pc.Locate(1, 2);
  u.keys.Add("\r");
  EXPECT_EQ(screen::KeyEntry(u.pc, "XYZ", {.showMarker = false}), "");
  EXPECT_EQ(Trimmed(u.pc.RowText(1)), "abc");
}

}  // namespace
