/*
 * Checks the key script from its text to its effect on a program. ParseKeyScript turns the text
 * into a list of items, and the headless front-end plays them to a Pc as the program tests or
 * waits for keys. The first tests look at the items alone; the later ones build a Headless and
 * watch keys, events and the frozen clock. A script that runs out ends the program with a
 * ProgramEnd exception, which EndStatus turns into a number to compare.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen/headless_frontend.h"

namespace {

using screen::Key;
using screen::ScriptItem;
using Kind = ScriptItem::Kind;

// A script that does not parse fails the test but yields an empty list, so the caller carries on;
// callers that index the result must check its size first.
std::vector<ScriptItem> Parse(std::string_view script) {
  outcome::Result<std::vector<ScriptItem>> items = screen::ParseKeyScript(script);
  EXPECT_TRUE(items) << items.message;
  return items ? *items : std::vector<ScriptItem>();
}

std::vector<Key> KeysOf(const std::vector<ScriptItem>& items) {
  std::vector<Key> keys;
  // An item that is not a key press is turned into a number from its kind, -102 for a kind of
  // value 2, instead of being skipped, so an unexpected one makes the lists differ.
  for (const ScriptItem& item : items) keys.push_back(item.kind == Kind::Press ? item.key : -100 - static_cast<int>(item.kind));
  return keys;
}

TEST(KeyScript, EveryByteIsOneKeyAndTokensNameTheOthers) {
  struct Case {
    std::string script;
    std::vector<Key> keys;
  };
  // CR LF counts as one Enter, and a doubled angle bracket stands for one, which is why <<Esc> is
  // five plain keys. Bytes are taken as unsigned: \xe9 must give 0xE9, not the -23 of a signed
  // char.
  const Case cases[] = {
      {"ab", {'a', 'b'}},
      {"a\nb", {'a', screen::kEnter, 'b'}},
      {"a\r\nb\r\n", {'a', screen::kEnter, 'b', screen::kEnter}},
      {"a\rb", {'a', 0x0D, 'b'}},  // a CR on its own is a key (Enter)
      {"<Enter><Esc><BS><Tab><F9><F10>",
       {screen::kEnter, screen::kEsc, screen::kBackspace, screen::kTab, screen::kF9, screen::kF10}},
      {"<PgUp><PgDn><Pause><Up><Down>", {screen::kPageUp, screen::kPageDown, screen::kPause, screen::kUp, screen::kDown}},
      {"<<", {'<'}},
      {"<<Esc>", {'<', 'E', 's', 'c', '>'}},
      {"a>b", {'a', '>', 'b'}},
      {" \t\x7f\xe9", {' ', '\t', 0x7F, 0xE9}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysOf(Parse(c.script)), c.keys) << c.script;
}

TEST(KeyScript, IdleAdvanceAndSleepCarryTheirCounts) {
  const auto items = Parse("<Idle 3>x<Advance 3600><Idle 0><Sleep 25><AdvanceMs 250>");
  // Fatal on purpose: the lines below index up to items[5].
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[5].kind, Kind::AdvanceMs);
  EXPECT_EQ(items[5].count, 250);
  EXPECT_EQ(items[4].kind, Kind::Sleep);
  EXPECT_EQ(items[4].count, 25);
  EXPECT_EQ(items[0].kind, Kind::Idle);
  EXPECT_EQ(items[0].count, 3);
  EXPECT_EQ(items[1].key, 'x');
  EXPECT_EQ(items[2].kind, Kind::Advance);
  EXPECT_EQ(items[2].count, 3600);
  EXPECT_EQ(items[3].kind, Kind::Idle);
  EXPECT_EQ(items[3].count, 0);
}

TEST(KeyScript, ALoneAngleBracketIsAnErrorNamingItsPlace) {
  struct Case {
    std::string script;
    std::string place;
  };
  const Case cases[] = {
      {"<Foo>", "line 1, column 1"},     {"ab\ncd<esc>", "line 2, column 3"}, {"x<", "line 1, column 2"},
      {"<Idle>", "line 1, column 1"},    {"<Idle x>", "line 1, column 1"},   {"<Idle -1>", "line 1, column 1"},
      {"<Advance 1.5>", "line 1, column 1"}, {"<F11>", "line 1, column 1"},    {"a < b", "line 1, column 3"},
      {"<Sleep>", "line 1, column 1"},   {"<Sleep 0.5>", "line 1, column 1"},
  };
  for (const Case& c : cases) {
    const outcome::Result<std::vector<ScriptItem>> items = screen::ParseKeyScript(c.script);
    EXPECT_FALSE(items) << c.script;
    EXPECT_NE(items.message.find(c.place), std::string::npos) << c.script << ": " << items.message;
  }
}

// A PC fed by the headless front-end from `script`.
struct Headless {
  // The clock is frozen at 0, so it starts at 00:00:00 and the tests can read advances straight
  // off the time.
  explicit Headless(std::string_view script)
      : frontend(screen::MakeHeadlessFrontend(Parse(script))), pc(screen::Clock::Frozen(0)) {
    pc.SetFrontend(frontend.get());
  }
  // Declared before pc, so it is built first and destroyed last: pc is handed a bare pointer to it
  // and must not outlive it.
  std::unique_ptr<screen::Frontend> frontend;
  screen::Pc pc;
};

// Returns -1 when f comes back normally, so a script that had something left fails the comparison
// with 3. Exceptions of other types pass through.
int EndStatus(const std::function<void()>& f) {
  try {
    f();
  } catch (const screen::ProgramEnd& end) {
    EXPECT_EQ(end.message, "key script used up");
    return end.status;
  }
  return -1;
}

TEST(HeadlessFrontend, TypesOneKeyPerKeyTest) {
  Headless h("ab");
  EXPECT_EQ(h.pc.Inkey(), 'a');
  h.pc.DiscardKeys();  // finds nothing typed: the next key is not typed yet
  // Asking for an event takes nothing from the script either, so b is still there for the next key
  // test.
  h.pc.TakeEvent(9);
  EXPECT_EQ(h.pc.Inkey(), 'b');
  EXPECT_EQ(EndStatus([&] { h.pc.Inkey(); }), 3);
}

TEST(HeadlessFrontend, IdleMakesKeyTestsFindNothingAndAWaitEndsIt) {
  Headless h("<Idle 3>a<Idle 5>b");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.pc.Inkey(), screen::kNoKey) << i;
  EXPECT_EQ(h.pc.Inkey(), 'a');
  // This uses one of the five idle tests; the wait on the next line drops the other four and gets
  // b at once.
  EXPECT_EQ(h.pc.Inkey(), screen::kNoKey);
  EXPECT_EQ(h.pc.WaitKey(), 'b');  // the rest of the idle stretch is dropped
  EXPECT_EQ(EndStatus([&] { h.pc.WaitKey(); }), 3);
}

TEST(HeadlessFrontend, AdvanceMovesTheClockBeforeTheNextKey) {
  Headless h("<Advance 90>x<Advance 30>");
  EXPECT_EQ(h.pc.clock().TimeText(), "00:00:00");
  EXPECT_EQ(h.pc.Inkey(), 'x');
  EXPECT_EQ(h.pc.clock().TimeText(), "00:01:30");
  // An advance at the end of the script still takes effect before the program ends: 90 plus 30
  // seconds make 00:02:00.
  EXPECT_EQ(EndStatus([&] { h.pc.Inkey(); }), 3);
  EXPECT_EQ(h.pc.clock().TimeText(), "00:02:00");
}

// Milliseconds add up to whole seconds exactly: ten steps of 100 ms are one second.
TEST(HeadlessFrontend, AdvanceMsMovesTheClockByPartsOfASecond) {
  std::string script = "<AdvanceMs 250>x";
  // 250 ms and ten times 100 ms make 1250 ms, so the clock must show one second and exactly 0.25.
  // A tenth has no exact binary form, so adding up seconds as doubles could miss that.
  for (int k = 0; k < 10; ++k) script += "<AdvanceMs 100>";
  Headless h(script + "y");
  EXPECT_EQ(h.pc.Inkey(), 'x');
  EXPECT_EQ(h.pc.clock().TimeText(), "00:00:00");
  EXPECT_EQ(h.pc.clock().Read().fraction, 0.25);
  EXPECT_EQ(h.pc.Inkey(), 'y');
  EXPECT_EQ(h.pc.clock().TimeText(), "00:00:01");
  EXPECT_EQ(h.pc.clock().Read().fraction, 0.25);
}

// A sleep takes no key test and leaves the PC's clock alone: real time passes, the
// program's does not.
TEST(HeadlessFrontend, SleepLetsRealTimePassAndNoKeyTest) {
  Headless h("<Sleep 30>x<Sleep 10><Idle 1>y");
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(h.pc.Inkey(), 'x');
  // Only a lower bound is checked, since a sleep may last longer than asked on a busy computer.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
  // This empty result comes from the Idle 1; the sleep before it uses up no key test.
  EXPECT_EQ(h.pc.Inkey(), screen::kNoKey);
  EXPECT_EQ(h.pc.WaitKey(), 'y');
  EXPECT_EQ(h.pc.clock().TimeText(), "00:00:00");
}

TEST(HeadlessFrontend, FunctionKeysThatBecomeEventsDoNotEndAWait) {
  Headless h("<F9>q<F10>");
  // With both traps live, F9 and F10 turn into events. The wait passes over F9 and returns q,
  // while the F9 event stays pending until TakeEvent(9) collects it.
  h.pc.SetKeyTrap(9, screen::TrapState::Live);
  h.pc.SetKeyTrap(10, screen::TrapState::Live);
  EXPECT_EQ(h.pc.WaitKey(), 'q');
  EXPECT_TRUE(h.pc.TakeEvent(9));
  EXPECT_EQ(h.pc.Inkey(), screen::kNoKey);  // F10 arrives as an event
  EXPECT_TRUE(h.pc.TakeEvent(10));
  EXPECT_EQ(EndStatus([&] { h.pc.Inkey(); }), 3);
}

TEST(HeadlessFrontend, KeysAlreadyTypedAreTakenBeforeTheScriptGoesOn) {
  Headless h("<F9>z");
  // One script item now puts three keys in the queue. Both Inkey and WaitKey must empty it before
  // the script moves on to z.
  h.pc.SetKeyText(9, "KEY");
  EXPECT_EQ(h.pc.Inkey(), 'K');  // F9 typed its text
  EXPECT_EQ(h.pc.Inkey(), 'E');
  EXPECT_EQ(h.pc.WaitKey(), 'Y');
  EXPECT_EQ(h.pc.Inkey(), 'z');
}

TEST(HeadlessFrontend, LineInputTakesKeysUntilEnter) {
  // The backspace removes the 2, leaving 13. Enter ends the input without being part of it, and
  // the rest of the script stays for later key tests.
  Headless h("12<BS>3\nrest");
  EXPECT_EQ(h.pc.LineInput("N"), "13");
  EXPECT_EQ(h.pc.Inkey(), 'r');
}

}  // namespace
