/*
 * Runs the demo program as a separate process and judges it from outside, by its exit status,
 * standard error, dumped screen and written picture. Most tests go through RunHeadless, which
 * takes a folder, a key script and environment variables; the command line tests build a shell
 * command instead. The expected statuses form one contract: 0 for a normal end, 1 for an escaped
 * exception, 2 for refused input and 3 for a key script that runs out.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "format/calendar.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::RunHeadless;

// A fixed time makes the dumped screen repeatable, so it can be compared with a stored fixture
// character for character.
const std::map<std::string, std::string> kClock = {{"ORBIT_CLOCK", "07-04-1986 12:34:56"}};

TEST(Program, HandOverEndsWithStatusZeroAndALineOnStandardError) {
  const auto run = RunHeadless(DEMO_PROGRAM, test_support::FreshFolder("demo-hand-over"), "Ann\nx", kClock);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderrText, "hand-over: ORBHOME\n");
  // The used-up script test compares with this same fixture: the final "x" ends the run and leaves
  // the greeting as it was.
  EXPECT_EQ(run.screen, test_support::Fixture("screen", "demo_greeting.txt"));
  EXPECT_EQ(run.picture, "");
}

TEST(Program, UsedUpScriptEndsWithStatusThreeAndStillDumpsTheScreen) {
  const auto run = RunHeadless(DEMO_PROGRAM, test_support::FreshFolder("demo-used-up"), "Ann\n", kClock);
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.stderrText.find("key script used up"), std::string::npos) << run.stderrText;
  EXPECT_EQ(run.screen, test_support::Fixture("screen", "demo_greeting.txt"));
}

TEST(Program, GraphicsEndingWritesThePicture) {
  const auto run = RunHeadless(DEMO_PROGRAM, test_support::FreshFolder("demo-graphics"), "Ann\ngx", kClock);
  EXPECT_EQ(run.status, 0);
  // 29 spaces put the word at column 30. The empty row 1 below shows that the text drawn before
  // the switch to graphics is gone.
  EXPECT_EQ(test_support::ScreenRow(run.screen, 12), std::string(29, ' ') + "GRAPHICS");
  EXPECT_EQ(test_support::ScreenRow(run.screen, 1), "");
  // The header is 3 + 8 = 11 characters, so the pixels begin at index 11. This must be an ASSERT,
  // because substr(11, 4) throws on a picture shorter than that.
  ASSERT_EQ(run.picture.rfind("P1\n640 200\n", 0), 0u);
  EXPECT_EQ(run.picture.substr(11, 4), "1100");  // the line from the top left corner
}

// About the computer's own clock: the run is given no ORBIT_CLOCK, and what it shows
// lies between the test's own readings of the clock before and after it.
TEST(Program, TheClockStartsAtTheRealTimeWithoutASetting) {
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  const auto run = RunHeadless(DEMO_PROGRAM, test_support::FreshFolder("demo-real-clock"), "", {{"ORBIT_CLOCK", ""}});
  const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_EQ(run.status, 3);
  const std::string row = test_support::ScreenRow(run.screen, 1);
  // 24 is 5 characters before the time plus the 19 of "MM-DD-YYYY HH:MM:SS". The check comes first
  // because substr(5) below relies on that layout.
  ASSERT_EQ(row.size(), 24u) << row;
  std::int64_t shown = 0;
  ASSERT_TRUE(format::ParseInstant(row.substr(5), shown)) << row;
  EXPECT_GE(shown, before) << row;
  EXPECT_LE(shown, after) << row;
}

TEST(Program, BadSettingsAndScriptsAreRefusedWithStatusTwo) {
  struct Case {
    std::string keys;
    std::map<std::string, std::string> env;
    std::string message;
  };
  const Case cases[] = {
      {"Ann\n<Wait>", {}, "line 2, column 1"},
      {"x", {{"ORBIT_CLOCK", "02-30-1986 00:00:00"}}, "ORBIT_CLOCK"},
      {"x", {{"ORBIT_CLOCK", "1986-07-04T12:00:00"}}, "ORBIT_CLOCK"},
  };
  for (const Case& c : cases) {
    const auto run = RunHeadless(DEMO_PROGRAM, test_support::FreshFolder("demo-refused"), c.keys, c.env);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << run.stderrText;
  }
}

TEST(Program, AnEscapingExceptionIsAnInternalError) {
  const auto run = RunHeadless(DEMO_PROGRAM, test_support::FreshFolder("demo-crash"), "crash\n", kClock);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderrText, "demo: internal error: asked to crash\n");
  // The screen is dumped even though the run died of an exception, and it still shows the name
  // that was typed.
  EXPECT_NE(test_support::ScreenRow(run.screen, 2).find("crash"), std::string::npos);
}

// Runs the demo with `arguments` and standard input from /dev/null; returns the exit
// status and puts standard output and error together in `output`.
int RunDirectly(const std::string& arguments, std::string& output) {
  const fs::path out = test_support::FreshFolder("demo-direct") / "out";
  // `arguments` goes in unquoted so that it can hold several words or none; a caller that passes a
  // path puts the quotes round it itself.
  const std::string command = "ORBIT_MENU=none ORBIT_CLOCK='" + std::string(test_support::kSampleSetsClock) + "' '" + std::string(DEMO_PROGRAM) + "' " + arguments + " </dev/null >'" +
                              out.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  output = test_support::ReadFile(out);
  // std::system returns a wait status, which has to be unpacked. -1 stands for a run that did not
  // exit normally and matches none of the expected statuses.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, HelpListsTheProgramTheSettingsAndTheOptions) {
  std::string output;
  EXPECT_EQ(RunDirectly("--help", output), 0);
  EXPECT_EQ(output.rfind("demo: asks a name and greets.\n", 0), 0u) << output;
  for (const char* word : {"ORBIT_PRINTER", "LPT1.TXT", "ORBIT_CLOCK", "ORBIT_MENU", "--keys", "--screen-dump"})
    EXPECT_NE(output.find(word), std::string::npos) << word;
}

TEST(Program, UnknownOptionsAndAMissingTerminalAreRefused) {
  std::string output;
  EXPECT_EQ(RunDirectly("--frobnicate", output), 2);
  EXPECT_NE(output.find("usage: demo"), std::string::npos) << output;
  EXPECT_EQ(RunDirectly("--keys", output), 2);
  // With no arguments the demo wants a terminal, and /dev/null as standard input is not one.
  EXPECT_EQ(RunDirectly("", output), 2);
  EXPECT_NE(output.find("needs a terminal, or --keys FILE for a headless run"), std::string::npos) << output;
}

// A key script that cannot be read ends the run before it starts, naming the file and why.
TEST(Program, AKeyScriptThatCannotBeReadIsNamed) {
  const fs::path dir = test_support::FreshFolder("demo-key-script");
  fs::create_directory(dir / "folder");
  {
    // The inner block closes the stream, so the file exists before it is resized.
    std::ofstream big(dir / "big");
  }
  // 64 << 20 is 67108864 bytes; the one byte more is the smallest size over the limit.
  fs::resize_file(dir / "big", (std::uintmax_t{64} << 20) + 1);  // sparse: no disk used
  const std::pair<std::string, std::string> cases[] = {
      {"absent", "No such file or directory"},
      {"folder", "Is a directory"},
      {"big", "it is larger than 64 MiB"},
  };
  for (const auto& [name, why] : cases) {
    const std::string path = (dir / name).string();
    std::string output;
    EXPECT_EQ(RunDirectly("--keys '" + path + "'", output), 2) << name;
    // The whole output is compared, so the run may print nothing besides this one message.
    EXPECT_EQ(output, "demo: cannot read the key script " + path + ": " + why + "\n");
  }
}

// A pipe given by name is read to its end like a file.
TEST(Program, AKeyScriptFromAPipeIsTyped) {
  const fs::path dir = test_support::FreshFolder("demo-key-pipe");
  // The cd makes the relative name "screen" land in the test's folder. The status of a shell
  // pipeline is that of its last command, here the demo and not printf.
  const auto run = test_support::RunShell("cd '" + dir.string() + "' && printf 'Ann\\nx' | ORBIT_MENU=none ORBIT_CLOCK='" +
                                          kClock.at("ORBIT_CLOCK") + "' '" + DEMO_PROGRAM +
                                          "' --keys /dev/stdin --screen-dump screen 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "hand-over: ORBHOME\n");
  EXPECT_EQ(test_support::ReadFile(dir / "screen"), test_support::Fixture("screen", "demo_greeting.txt"));
}

}  // namespace
