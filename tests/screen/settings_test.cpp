// The settings read once from the environment, and the pauses that go through the PC.
#include "screen/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <vector>
#include <map>
#include <string>

#include "screen/headless_frontend.h"
#include "screen/pc.h"
#include "tests/screen/test_frontend.h"

namespace {

using screen::Program;
using Environment = std::map<std::string, std::string>;

// Stands in for the process environment: an absent name gives nullptr, as getenv does, while a
// present but empty one gives "". The lambda holds a reference and hands out pointers into the
// map, so the map must outlive the lookup and stay unchanged while they are in use.
screen::SettingLookup Lookup(const Environment& environment) {
  return [&environment](const char* name) -> const char* {
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  };
}

// The empty second member means that no setting is overridden by the command line.
screen::SettingSource From(const Environment& environment) { return {Lookup(environment), {}}; }

TEST(Settings, ReadOnceFromTheVariables) {
  std::int64_t noon = 0;
  // The expected instant comes from the clock's own parser, so the table needs no hand-computed
  // number of seconds.
  ASSERT_TRUE(screen::Clock::ParseInstant("11-25-2026 12:00:00", noon));
  struct Case {
    const char* label;
    Environment environment;
    std::string printer, menu;
    std::optional<std::int64_t> clockStart;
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
    // Predictor suits this test because it uses the printer, the menu, the clock and the
    // front-end, as its help list further down shows.
    const outcome::Status read = screen::ReadSettings(Program::Predictor, settings, From(c.environment));
    ASSERT_TRUE(read) << c.label << ": " << read.message;
    EXPECT_EQ(settings.printer, c.printer) << c.label;
    EXPECT_EQ(settings.menu, c.menu) << c.label;
    EXPECT_EQ(settings.clockStart, c.clockStart) << c.label;
    EXPECT_EQ(settings.window, c.window) << c.label;
    for (const auto& [name, value] : c.environment) {
      // ORBIT_PRINTERS has the right prefix but is no setting, so it is excluded by name. For such
      // names Text() must give an empty string, not the value from the environment.
      const bool isSetting = name.rfind("ORBIT_", 0) == 0 && name != "ORBIT_PRINTERS";
      EXPECT_EQ(settings.Text(name), isSetting ? value : "") << name;
    }
  }
}

TEST(Settings, AValueThatCannotBeUsedIsNamed) {
  // The tail shared by the clock messages. It begins with the quote that closes the value, so
  // "yesterday" gives ORBIT_CLOCK="yesterday" is not a time of the form and so on.
  const std::string notATime = "\" is not a time of the form \"MM-DD-YYYY HH:MM:SS\" (UTC)";
  // The clock cases are a word, a month 13 and a date without its time of day. "Window" with a
  // capital shows that the names of the front-ends are matched by case.
  struct Case {
    const char* name;
    const char* value;
    std::string error;
  } cases[] = {
      {"ORBIT_CLOCK", "yesterday", "ORBIT_CLOCK=\"yesterday" + notATime},
      {"ORBIT_CLOCK", "13-01-2026 00:00:00", "ORBIT_CLOCK=\"13-01-2026 00:00:00" + notATime},
      {"ORBIT_CLOCK", "11-25-2026", "ORBIT_CLOCK=\"11-25-2026" + notATime},
      {"ORBIT_FRONTEND", "Window", "ORBIT_FRONTEND=\"Window\" is neither \"window\" nor \"terminal\""},
      {"ORBIT_GRAPHICS", "paper",
       "ORBIT_GRAPHICS=\"paper\" is none of \"braille\", \"ascii\", \"sixel\" and \"kitty\""},
  };
  for (const auto& c : cases) {
    // One variable at a time, so the message can only be about that one.
    Environment environment = {{c.name, c.value}};
    screen::Settings settings;
    const outcome::Status read = screen::ReadSettings(Program::Tracker, settings, From(environment));
    EXPECT_FALSE(read) << c.value;
    EXPECT_EQ(read.message, c.error);
  }
}

// A program reads and checks the settings its rows name, and no others: a value only
// another program uses can neither stop it nor reach it.
TEST(Settings, EachProgramReadsAndChecksItsOwn) {
  // The values are good except ORBIT_FRONTEND, so a program's result shows whether it reads that
  // variable.
  Environment environment = {{"ORBIT_CLOCK", "11-25-2026 12:00:00"},
                             {"ORBIT_FRONTEND", "desk"},
                             {"ORBIT_PRINTER", "table.prn"},
                             {"ORBIT_MENU", "none"},
                             {"ORBIT_ROTATOR", "shack"}};
  std::int64_t noon = 0;
  ASSERT_TRUE(screen::Clock::ParseInstant("11-25-2026 12:00:00", noon));
  struct Case {
    Program program;
    bool ok;              // with ORBIT_FRONTEND="desk", which only the programs on the PC read
    const char* printer;  // settings.printer
    const char* menu;     // settings.menu
    const char* rotator;  // settings.Text("ORBIT_ROTATOR")
  } cases[] = {
      {Program::Predictor, false, "table.prn", "none", ""},
      {Program::Tracker, false, "LPT1.TXT", "none", "shack"},
      {Program::ElementEditor, false, "LPT1.TXT", "none", ""},
      {Program::Orbhome, false, "LPT1.TXT", "", ""},
      {Program::PassScreen, false, "LPT1.TXT", "none", ""},
      {Program::Passes, true, "LPT1.TXT", "", ""},
      {Program::ElementImport, true, "LPT1.TXT", "", ""},
  };
  // First pass, with the bad front-end: programs that use it must fail with its message, while
  // Passes and ElementImport succeed because they do not look at it.
  for (const Case& c : cases) {
    SCOPED_TRACE(screen::ProgramName(c.program));
    screen::Settings settings;
    const outcome::Status read = screen::ReadSettings(c.program, settings, From(environment));
    EXPECT_EQ(read.ok, c.ok) << read.message;
    EXPECT_EQ(read.message, read ? "" : "ORBIT_FRONTEND=\"desk\" is neither \"window\" nor \"terminal\"");
  }
  // With the bad value replaced, all the programs read successfully, and the same table can be
  // used to check which values reached each of them.
  environment["ORBIT_FRONTEND"] = "terminal";
  for (const Case& c : cases) {
    SCOPED_TRACE(screen::ProgramName(c.program));
    screen::Settings settings;
    const outcome::Status read = screen::ReadSettings(c.program, settings, From(environment));
    ASSERT_TRUE(read) << read.message;
    EXPECT_EQ(settings.clockStart, noon);
    EXPECT_EQ(settings.printer, c.printer);
    // A setting the program does not use leaves two traces: settings.printer keeps its default
    // LPT1.TXT, while Text() is empty. The expected text is therefore derived from the printer
    // column.
    EXPECT_EQ(settings.Text("ORBIT_PRINTER"), std::string(c.printer) == "LPT1.TXT" ? "" : c.printer);
    EXPECT_EQ(settings.menu, c.menu);
    EXPECT_EQ(settings.Text("ORBIT_ROTATOR"), c.rotator);
  }
}

// A value the command line gave instead (--from, --window) is neither read nor checked.
TEST(Settings, AnOverriddenSettingIsLeftAlone) {
  // Two values are bad and the menu is good. Overriding one bad value still leaves the other to
  // stop the read, so success takes both.
  const Environment environment = {{"ORBIT_CLOCK", "soon"}, {"ORBIT_FRONTEND", "desk"}, {"ORBIT_MENU", "none"}};
  struct Case {
    std::vector<std::string_view> overridden;
    bool ok;
  } cases[] = {
      {{}, false},
      {{"ORBIT_CLOCK"}, false},
      {{"ORBIT_FRONTEND"}, false},
      {{"ORBIT_CLOCK", "ORBIT_FRONTEND"}, true},
  };
  for (const Case& c : cases) {
    screen::Settings settings;
    const outcome::Status read =
        screen::ReadSettings(Program::PassScreen, settings, screen::SettingSource{Lookup(environment), c.overridden});
    EXPECT_EQ(read.ok, c.ok) << c.overridden.size() << ": " << read.message;
    // The fields are compared after a successful read; a refused one has nothing more to check
    // here.
    if (!read) continue;
    // Overridden settings stay at their defaults for the caller to fill in, while the menu, which
    // was not overridden, is still read.
    EXPECT_EQ(settings.clockStart, std::nullopt);
    EXPECT_FALSE(settings.window);
    EXPECT_EQ(settings.Text("ORBIT_CLOCK"), "");
    EXPECT_EQ(settings.menu, "none");
  }
}

// Each program's --help lists the settings it uses, in the table's order, the texts in
// one column just past the longest name and no line beyond 79 columns.
TEST(Settings, TheHelpListsAProgramsOwnSettingsInOneColumn) {
  // The case with two programs expects the union of their settings: ORBIT_CLOCK, which both use,
  // is listed once.
  struct Case {
    screen::Programs programs;
    std::vector<std::string> names;
  } cases[] = {
      {{Program::Predictor}, {"ORBIT_PRINTER", "ORBIT_CLOCK", "ORBIT_MENU", "ORBIT_FRONTEND", "ORBIT_GRAPHICS"}},
      {{Program::Tracker},
       {"ORBIT_CLOCK", "ORBIT_MENU", "ORBIT_FRONTEND", "ORBIT_GRAPHICS", "ORBIT_ROTATOR", "ORBIT_RIG",
        "ORBIT_ROTATOR_LIMITS", "ORBIT_ROTATOR_LEAD", "ORBIT_ROTATOR_PARK", "ORBIT_ROTATOR_FLOOR",
        "ORBIT_RIG_FM_THRESHOLD", "ORBIT_RIG_DIAL"}},
      {{Program::Orbhome}, {"ORBIT_CLOCK", "ORBIT_FRONTEND", "ORBIT_GRAPHICS"}},
      {{Program::Passes}, {"ORBIT_CLOCK", "TZ"}},
      {{Program::Passes, Program::PassScreen}, {"ORBIT_CLOCK", "ORBIT_MENU", "ORBIT_FRONTEND", "ORBIT_GRAPHICS", "TZ"}},
      {{Program::ElementImport}, {"ORBIT_CLOCK"}},
  };
  for (const Case& c : cases) {
    const std::string help = screen::EnvironmentHelp(c.programs);
    ASSERT_EQ(help.rfind("\nSettings (environment):\n", 0), 0u) << help;
    std::size_t longest = 0;
    for (const std::string& name : c.names) longest = std::max(longest, name.size());
    // Two spaces of indent, the longest name, two spaces of gap. For Passes the longest is
    // ORBIT_CLOCK with 11 characters, so the texts start at index 15; for Tracker it is
    // ORBIT_RIG_FM_THRESHOLD with 22, so they start at 26.
    const std::size_t column = 2 + longest + 2;
    std::vector<std::string> listed;
    std::istringstream lines(help.substr(std::string("\nSettings (environment):\n").size()));
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 79u) << line;
      // Guards the indexing below and also rules out blank lines and names without a text.
      ASSERT_GT(line.size(), column) << line;
      EXPECT_NE(line[column], ' ') << line;
      EXPECT_EQ(line[column - 1], ' ') << line;
      EXPECT_EQ(line.substr(0, 2), "  ") << line;
      // A character right after the indent starts a new setting, whose name runs to the next
      // space. Otherwise the line continues the text above and must be blank up to the text
      // column.
      if (line[2] != ' ') {
        listed.push_back(line.substr(2, line.find(' ', 2) - 2));
      } else {
        EXPECT_EQ(line.find_first_not_of(' '), column) << line;
      }
    }
    // Comparing whole lists catches a missing, an extra and a misplaced setting alike.
    EXPECT_EQ(listed, c.names) << help;
  }
}

TEST(Settings, ThePcCarriesThemToItsPrinter) {
  screen::Settings settings;
  settings.printer = "";  // no destination: the printer cannot be opened
  screen::Pc pc(screen::Clock::Frozen(0), settings);
  EXPECT_EQ(pc.settings().printer, "");
  // Opening the printer device leads to the destination in the settings. The failure comes back as
  // a value with a message, not as an exception.
  const screen::OpenedOutput printer = pc.Open("LPT1:");
  EXPECT_FALSE(printer);
  EXPECT_FALSE(printer.message.empty());
}

// No folder: the bare names, which the programs open in the current folder and their
// messages show as they are.
TEST(Settings, DataFilesAreInTheDataFolder) {
  // Relative names go into the folder, with one slash between whether or not the folder ends in
  // one. Absolute paths stay as they are, and so does a destination starting with "|", which is a
  // command and not a file. An empty name stays empty instead of turning into the folder itself.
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
  // The front-end is asked for 5 and 2, in that order; the pause of 0 never reaches it.
  EXPECT_EQ(run.keys.pauses, (std::vector<int>{5, 2}));

  // The headless front-end goes on at once, however long the pause.
  screen::Pc headless(screen::Clock::Frozen(0));
  auto frontend = screen::MakeHeadlessFrontend({});
  headless.SetFrontend(frontend.get());
  // The longest pause an int can hold: a front-end that really waited would hang the test here.
  headless.Pause(INT_MAX);
  // `frontend` is declared after `headless` and so is destroyed first; detaching it keeps the Pc
  // from holding a pointer to a dead object.
  headless.SetFrontend(nullptr);
  screen::Pc alone(screen::Clock::Frozen(0));
  alone.Pause(INT_MAX);  // no front-end: nobody to wait for
}

}  // namespace
