// The settings read once from the environment, and the pauses that go through the PC.
#include "screen/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "screen/headless_frontend.h"
#include "screen/pc.h"
#include "tests/screen/test_frontend.h"

namespace {

using Environment = std::map<std::string, std::string>;

// The lookup keeps a reference to the map and hands out pointers into it, so the map must outlive
// each use. An unset variable gives null and an empty one gives "", which lets the tests tell the
// two apart.
screen::SettingLookup From(const Environment& environment) {
  return [&environment](const char* name) -> const char* {
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  };
}

TEST(Settings, ReadOnceFromTheVariables) {
  std::int64_t noon = 0;
  // The expected instant comes from the clock's own parser, so the table needs no raw number.
  ASSERT_TRUE(screen::Clock::ParseInstant("11-25-2026 12:00:00", noon));
  struct Case {
    const char* label;
    Environment environment;
    std::string printer, menu;
    std::optional<std::int64_t> clockStart;
    // False both when nothing is set and when the terminal is asked for by name.
    bool window;
  } cases[] = {
      {"nothing set", {}, "LPT1.TXT", "", std::nullopt, false},
      {"empty values keep the defaults",
       {{"ORBIT_PRINTER", ""}, {"ORBIT_MENU", ""}, {"ORBIT_CLOCK", ""}, {"ORBIT_FRONTEND", ""}},
       "LPT1.TXT", "", std::nullopt, false},
      {"each one set",
       {{"ORBIT_PRINTER", "|lp -d desk"}, {"ORBIT_MENU", "none"}, {"ORBIT_CLOCK", "11-25-2026 12:00:00"},
        {"ORBIT_FRONTEND", "window"}},
       "|lp -d desk", "none", noon, true},
      {"the terminal asked for", {{"ORBIT_FRONTEND", "terminal"}}, "LPT1.TXT", "", std::nullopt, false},
      {"other variables are no settings", {{"ORBIT_PRINTERS", "x"}, {"PRINTER", "y"}}, "LPT1.TXT", "",
       std::nullopt, false},
  };
  for (const auto& c : cases) {
    screen::Settings settings;
    std::string error;
    ASSERT_TRUE(screen::ReadSettings(settings, error, From(c.environment))) << c.label << ": " << error;
    EXPECT_EQ(settings.printer, c.printer) << c.label;
    EXPECT_EQ(settings.menu, c.menu) << c.label;
    EXPECT_EQ(settings.clockStart, c.clockStart) << c.label;
    EXPECT_EQ(settings.window, c.window) << c.label;
  }
}

TEST(Settings, AValueThatCannotBeUsedIsNamed) {
  // Begins with the quote that closes the value, since each case puts the opening quote and the
  // value in front of it.
  const std::string notATime = "\" is not a time of the form \"MM-DD-YYYY HH:MM:SS\" (UTC)";
  struct Case {
    const char* name;
    const char* value;
    std::string error;
  } cases[] = {
      {"ORBIT_CLOCK", "yesterday", "ORBIT_CLOCK=\"yesterday" + notATime},
      {"ORBIT_CLOCK", "13-01-2026 00:00:00", "ORBIT_CLOCK=\"13-01-2026 00:00:00" + notATime},
      {"ORBIT_CLOCK", "11-25-2026", "ORBIT_CLOCK=\"11-25-2026" + notATime},
      {"ORBIT_FRONTEND", "Window", "ORBIT_FRONTEND=\"Window\" is neither \"window\" nor \"terminal\""},
      {"ORBIT_ROTATOR", "shack:0",
       "ORBIT_ROTATOR=\"shack:0\" has a port that is not a number from 1 to 65535 (HOST[:PORT] is wanted)"},
      {"ORBIT_RIG", "::1", "ORBIT_RIG=\"::1\" has more than one ':' (write an IPv6 address in brackets: [::1]:4533) "
                           "(HOST[:PORT] is wanted)"},
  };
  // Each case sets one variable only, so the message can come from no other. The values fail in
  // different ways: no time at all, month 13, a date without a time, a wrong capital, port 0 and
  // an IPv6 address without brackets.
  for (const auto& c : cases) {
    Environment environment = {{c.name, c.value}};
    screen::Settings settings;
    std::string error;
    EXPECT_FALSE(screen::ReadSettings(settings, error, From(environment))) << c.value;
    EXPECT_EQ(error, c.error);
  }
}

// The rotator and the radio: HOST[:PORT], each with its daemon's default port; unset,
// no link.
TEST(Settings, RotatorAndRigEndpoints) {
  screen::Settings none;
  std::string error;
  // The temporary map lives until the end of this full expression, long enough for the call.
  ASSERT_TRUE(screen::ReadSettings(none, error, From({})));
  EXPECT_FALSE(none.rotator);
  EXPECT_FALSE(none.rig);
  const Environment both = {{"ORBIT_ROTATOR", "shack"}, {"ORBIT_RIG", "127.0.0.1:4600"}};
  screen::Settings settings;
  ASSERT_TRUE(screen::ReadSettings(settings, error, From(both))) << error;
  ASSERT_TRUE(settings.rotator);
  ASSERT_TRUE(settings.rig);
  // The host was given alone, so the port in the text is the default; the rig's explicit 4600 must
  // be kept.
  EXPECT_EQ(settings.rotator->Text(), "shack:4533");
  EXPECT_EQ(settings.rig->Text(), "127.0.0.1:4600");
}

TEST(Settings, TheHelpNamesEverySettingOnceInOrder) {
  const std::string help = screen::EnvironmentHelp();
  std::size_t at = 0;
  // The line end and indentation in each pattern match only the start of an entry, not a mention
  // of the name within other text.
  for (const char* name :
       {"\n  ORBIT_PRINTER  ", "\n  ORBIT_CLOCK    ", "\n  ORBIT_MENU     ", "\n  ORBIT_FRONTEND ",
        "\n  ORBIT_ROTATOR  ", "\n  ORBIT_RIG      "}) {
    const std::size_t found = help.find(name);
    ASSERT_NE(found, std::string::npos) << name << "\n" << help;
    // Each entry must lie beyond the previous one, which checks the order; the search from found +
    // 1 rules out a second copy.
    EXPECT_GT(found, at) << name;
    EXPECT_EQ(help.find(name, found + 1), std::string::npos) << name;
    at = found;
  }
}

TEST(Settings, ThePcCarriesThemToItsPrinter) {
  screen::Settings settings;
  settings.printer = "";  // no destination: the printer cannot be opened
  screen::Pc pc(screen::Clock::Frozen(0), settings);
  EXPECT_EQ(pc.settings().printer, "");
  std::string error;
  // A printer that cannot be opened gives a null result and a reason in error, not an exception.
  EXPECT_EQ(pc.Open("LPT1:", error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(Settings, OneSettingAloneIsReadAndCheckedAlone) {
  // The graphics value is one that ReadSettings refuses, so reading the clock alone succeeds only
  // if the other variables are left unchecked.
  const Environment environment = {
      {"ORBIT_CLOCK", "11-25-2026 12:00:00"}, {"ORBIT_GRAPHICS", "paper"}, {"ORBIT_MENU", "none"}};
  std::int64_t noon = 0;
  ASSERT_TRUE(screen::Clock::ParseInstant("11-25-2026 12:00:00", noon));
  screen::Settings settings;
  std::string error;
  ASSERT_TRUE(screen::ReadSetting("ORBIT_CLOCK", settings, error, From(environment))) << error;
  EXPECT_EQ(settings.clockStart, noon);
  EXPECT_EQ(settings.menu, "");  // not read
  // The full read does meet the bad graphics value, in the same environment.
  EXPECT_FALSE(screen::ReadSettings(settings, error, From(environment)));  // ORBIT_GRAPHICS
  struct Case {
    const char* name;
    const char* error;
  } refused[] = {{"ORBIT_GRAPHICS", "ORBIT_GRAPHICS=\"paper\""}, {"ORBIT_COLOUR", "ORBIT_COLOUR is no setting"}};
  for (const Case& c : refused) {
    // Cleared so that a message left from the previous call cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(screen::ReadSetting(c.name, settings, error, From(environment))) << c.name;
    // Only the start is compared, which leaves the rest of the message free to change.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

// No folder: the bare names, which the programs open in the current folder and their
// messages show as they are.
TEST(Settings, DataFilesAreInTheDataFolder) {
  struct Case {
    const char* folder;
    const char* printer;
    const char* name;
    const char* file;         // DataFile(name)
    const char* destination;  // PrinterDestination()
  } cases[] = {
      {"", "LPT1.TXT", "QTH.DAT", "QTH.DAT", "LPT1.TXT"},
      {"", "|lp -d desk", "sub/MAP.DAT", "sub/MAP.DAT", "|lp -d desk"},
      {"/tmp/run", "LPT1.TXT", "ELEMENTS.DAT", "/tmp/run/ELEMENTS.DAT", "/tmp/run/LPT1.TXT"},
      {"/tmp/run/", "out/table.prn", "LATLONG.DAT", "/tmp/run/LATLONG.DAT", "/tmp/run/out/table.prn"},
      {"run", "/var/spool/table.txt", "/srv/QTH.DAT", "/srv/QTH.DAT", "/var/spool/table.txt"},
      {"run", "|cat > table.txt", "MAP.DAT", "run/MAP.DAT", "|cat > table.txt"},
      {"run", "", "", "", ""},
  };
  // A relative name goes under the folder, with one slash whether or not the folder ends in one.
  // An absolute path stays as it is, and so does a printer starting with '|', which is a command
  // and not a file. Empty stays empty instead of turning into the folder itself.
  for (const Case& c : cases) {
    screen::Settings settings;
    settings.dataFolder = c.folder;
    settings.printer = c.printer;
    EXPECT_EQ(settings.DataFile(c.name), c.file) << c.folder << " " << c.name;
    EXPECT_EQ(settings.PrinterDestination(), c.destination) << c.folder << " " << c.printer;
  }
}

TEST(Pause, GoesThroughTheFrontEnd) {
  screen_test::PcWithKeys run;
  run.pc.Pause(5);
  run.pc.Pause(0);  // nothing to wait for
  run.pc.Pause(2);
  // Two entries for three calls: the pause of 0 must not reach the front-end at all.
  EXPECT_EQ(run.keys.pauses, (std::vector<int>{5, 2}));

  // The headless front-end goes on at once, however long the pause.
  screen::Pc headless(screen::Clock::Frozen(0));
  auto frontend = screen::MakeHeadlessFrontend({});
  headless.SetFrontend(frontend.get());
  // A front-end that really waited this long would hang the test, so returning is the check.
  headless.Pause(INT_MAX);
  // Locals are destroyed in reverse order, so the front-end goes before the Pc that was given its
  // bare pointer; detaching it first leaves no dangling pointer behind.
  headless.SetFrontend(nullptr);
  screen::Pc alone(screen::Clock::Frozen(0));
  alone.Pause(INT_MAX);  // no front-end: nobody to wait for
}

}  // namespace
