// The menu run headless from a copy beside stand-in programs, so that what is "beside
// the menu" is under the test's control.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "files/element_file.h"
#include "files/station_file.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RunHeadless;
using test_support::ScreenRow;

// A folder holding a copy of orbhome and, for each name given, an executable stand-in.
fs::path MenuFolder(const std::string& name, std::initializer_list<const char*> programs) {
  // The folder has to be free of an earlier copy: copy_file without options throws when its target
  // already exists, so a name left uncleared would fail the next run.
  fs::path folder = test_support::FreshFolder(name);
  fs::copy_file(ORBHOME_BINARY, folder / "orbhome");
  for (const char* program : programs) {
    test_support::WriteFile(folder / program, "#!/bin/sh\nexit 0\n");
    fs::permissions(folder / program, fs::perms::owner_all);
  }
  return folder;
}

// Tests start this copy, not ORBHOME_BINARY, because the menu looks for its programs in the folder
// it lies in itself.
std::string Menu(const fs::path& folder) { return (folder / "orbhome").string(); }

TEST(MenuScreen, ShowsTitleAndTheProgramsInTheirOrderOfUse) {
  fs::path folder = MenuFolder("menu-screen", {});
  auto run = RunHeadless(Menu(folder), folder, "0");
  EXPECT_EQ(run.status, 0) << run.stderrText;
  // A hand-over would show up here as a "hand-over: ..." line, so an empty stderr also means that
  // nothing was started.
  EXPECT_EQ(run.stderrText, "");
  EXPECT_NE(ScreenRow(run.screen, 3).find("AMATEUR SATELLITE ORBIT SUITE"), std::string::npos);
  // The title is centred.
  const std::string title = ScreenRow(run.screen, 3);
  // The title has 29 characters, so (80 - 29) / 2 = 25 blanks come before it in whole-number
  // division; the odd blank falls to the right.
  EXPECT_EQ(title.find_first_not_of(' '), (80 - std::string("AMATEUR SATELLITE ORBIT SUITE").size()) / 2);
  // Offset of the entry found last. Each search starts again at the top of the screen, so the
  // order is proved only by every offset being greater than the one before it.
  std::size_t at = 0;
  for (const char* entry : {"1  Station set-up", "2  Element editor", "3  Predictor", "4  Tracker", "5  Passes",
                            "6  Update elements", "0  Exit"}) {
    std::size_t found = run.screen.find(entry);
    ASSERT_NE(found, std::string::npos) << entry << "\n" << run.screen;
    EXPECT_GT(found, at) << entry << " is out of order";
    at = found;
  }
  EXPECT_NE(run.screen.find("Here: QTH.DAT no   MAP.DAT no   ELEMENTS.DAT no"), std::string::npos) << run.screen;
}

TEST(MenuScreen, SaysWhichDataFilesAreInTheFolder) {
  fs::path folder = MenuFolder("menu-files", {});
  test_support::WriteFile(folder / "QTH.DAT", "1,2,3,\"X\",0,0,0,2\r\n");
  // 62 bytes is the length of one element record; the import test at the end expects two records
  // to take twice that.
  test_support::WriteFile(folder / "ELEMENTS.DAT", std::string(62, ' '));
  auto run = RunHeadless(Menu(folder), folder, "0");
  EXPECT_NE(run.screen.find("Here: QTH.DAT yes   MAP.DAT no   ELEMENTS.DAT yes"), std::string::npos)
      << run.screen;
}

// The station row: what the programs will take from QTH.DAT, in plain words.
TEST(MenuScreen, ShowsTheStationOfTheFolder) {
  struct Case {
    const char* name;
    const char* qth;  // nullptr: no QTH.DAT
    const char* shown;
  };
  // Longitudes in QTH.DAT count westward, so 220.23 is shown as 360 - 220.23 = 139.77 E, and 0
  // stays W. A negative latitude becomes S without its sign, and the call sign ends at its first
  // blank: "CE3 HOME" gives CE3.
  for (const Case c : {
           Case{"default", "51.5,0,45,\"NOCALL\",180,320,948,2\r\n", "Station: NOCALL   51.5 N 0 W"},
           Case{"east", "35.68,220.23,40,\"JA1XYZ\",90,163,791,14\r\n", "Station: JA1XYZ   35.68 N 139.77 E"},
           Case{"south", "-33.5,70.5,0,\"CE3 HOME\",180,320,948,2\r\n", "Station: CE3   33.5 S 70.5 W"},
           Case{"nocall", "1,2,3,\"\"\r\n", "Station: (no call sign)   1 N 2 W"},
           Case{"missing", nullptr, "Station: none yet (no QTH.DAT): choose 1 to set it up"},
           Case{"unusable", "1,x,3,\"A\"\r\n", "Station: QTH.DAT: the station longitude \"x\" is not a number"},
       }) {
    // Each case gets a folder of its own; otherwise the "missing" case would find the QTH.DAT of
    // the case before it.
    fs::path folder = MenuFolder(std::string("menu-station-") + c.name, {});
    if (c.qth != nullptr) test_support::WriteFile(folder / "QTH.DAT", c.qth);
    auto run = RunHeadless(Menu(folder), folder, "0");
    // An absent or unusable QTH.DAT is only reported on the station row; the menu still runs and
    // leaves normally.
    EXPECT_EQ(run.status, 0) << c.name << run.stderrText;
    const std::string row = ScreenRow(run.screen, 21);
    // Leading blanks are skipped so that the centring does not matter, but the rest must match to
    // its end, including the reason given for an unusable file.
    EXPECT_EQ(row.substr(row.find_first_not_of(' ')), c.shown) << c.name;
    // The folder row: the station folder the programs work in.
    const std::string folderRow = ScreenRow(run.screen, 22);
    // The menu shows the path with symbolic links resolved, so the expected text goes through
    // canonical too; a temporary directory reached by a link would differ otherwise.
    EXPECT_EQ(folderRow.substr(folderRow.find_first_not_of(' ')),
              "Station folder: " + fs::canonical(folder).string())
        << c.name;
  }
}

// An element record of `name` with its epoch; the other values do not count here.
std::string Record(const char* name, float epochYear, double epochDay) {
  files::ElementRecord r{name, epochYear, epochDay, 101.9864f, 343.4523f, 0.0012238f, 184.2864f, 327.4930f,
                         12.53700728, -2.0E-7, 610, 145.9775f};
  auto raw = files::EncodeElementRecord(r);
  return std::string(raw->begin(), raw->end());
}

// The elements row: how many sets the programs load, how old the oldest is by the
// clock, and how many want an update (older than 14 days, or from before the year
// before the clock's year, which the predictor and the tracker refuse).
TEST(MenuScreen, TellsHowOldTheElementSetsAre) {
  struct Case {
    const char* name;
    const char* clock;
    std::string elements;  // "-": no ELEMENTS.DAT; "/": a folder there
    const char* shown;
  };
  const std::string fresh = Record("ISS", 27, 1.5) + Record("SO50", 26, 364.25);  // 2 and 4.25 days
  for (const Case& c : {
           Case{"missing", "01-03-2027 12:00:00", "-", "No element sets yet: choose 6 Update elements"},
           Case{"empty", "01-03-2027 12:00:00", "", "No element sets yet: choose 6 Update elements"},
           Case{"fresh", "01-03-2027 12:00:00", fresh, "Elements: 2 sets, oldest 4 days"},
           Case{"one", "01-03-2027 12:00:00", Record("AO7", 27, 3.5), "Elements: 1 set, oldest 0 days"},
           // Whole days: 14.9 days is not yet older than 14.
           Case{"fourteen", "01-03-2027 12:00:00", Record("AO7", 26, 353.6) + fresh, "Elements: 3 sets, oldest 14 days"},
           Case{"fifteen", "01-03-2027 12:00:00", fresh + Record("AO7", 26, 353.5) + Record("AO10", 26, 330.5),
                "Elements: 4 sets, oldest 38 days (2 older than 14 days: choose 6)"},
           // Slot 3 empty: the programs list two, as the menu does.
           Case{"gap", "01-03-2027 12:00:00", fresh + std::string(62, '\0') + Record("AO10", 20, 1.0),
                "Elements: 2 sets, oldest 4 days"},
           Case{"end", "01-03-2027 12:00:00", fresh + Record("END", 0, 0) + Record("AO10", 20, 1.0),
                "Elements: 2 sets, oldest 4 days"},
           // In 2028 the sets of 2026 are refused by the predictor and the tracker.
           Case{"refused", "01-02-2028 00:00:00", fresh,
                "Elements: 2 sets, oldest 367 days (1 too old for the programs: choose 6)"},
           Case{"ahead", "01-01-2027 00:00:00", Record("ISS", 27, 1.5), "Elements: 1 set, oldest 0 days"},
           Case{"folder", "01-03-2027 12:00:00", "/", "Elements: ELEMENTS.DAT is a folder, not a file"},
       }) {
    fs::path folder = MenuFolder(std::string("menu-elements-") + c.name, {});
    if (c.elements == "/")
      fs::create_directory(folder / "ELEMENTS.DAT");
    else if (c.elements != "-")
      test_support::WriteFile(folder / "ELEMENTS.DAT", c.elements);
    auto run = RunHeadless(Menu(folder), folder, "0", {{"ORBIT_CLOCK", c.clock}});
    EXPECT_EQ(run.status, 0) << c.name << run.stderrText;
    const std::string row = ScreenRow(run.screen, 20);
    ASSERT_NE(row.find_first_not_of(' '), std::string::npos) << c.name << "\n" << run.screen;
    EXPECT_EQ(row.substr(row.find_first_not_of(' ')), c.shown) << c.name;
    if (c.elements == "-") {
      EXPECT_FALSE(fs::exists(folder / "ELEMENTS.DAT")) << "the menu made ELEMENTS.DAT";
    }
  }
}

TEST(MenuScreen, ALongFolderKeepsItsEnd) {
  // The last two parts alone make 70 + 19 = 89 characters, more than an 80-column row holds,
  // wherever the test folders lie.
  fs::path folder = test_support::FreshFolder(std::string(70, 'a')) / "the-station-folder";
  fs::create_directories(folder);
  fs::copy_file(ORBHOME_BINARY, folder / "orbhome");
  auto run = RunHeadless(Menu(folder), folder, "0");
  const std::string row = ScreenRow(run.screen, 22);
  EXPECT_LE(row.size(), 80u);
  EXPECT_NE(row.find("Station folder: ..."), std::string::npos) << row;
  // 19 is the length of "/the-station-folder": the cut must take the front of the path and leave
  // its last part whole.
  EXPECT_EQ(row.substr(row.size() - 19), "/the-station-folder") << row;
}

TEST(MenuChoice, EachKeyHandsOverToItsProgram) {
  fs::path folder = MenuFolder("menu-choice", {"station-setup", "element-editor", "predictor", "tracker", "passes"});
  const std::pair<const char*, const char*> cases[] = {{"1", "station-setup"}, {"2", "element-editor"},
                                                       {"3", "predictor"},     {"4", "tracker"},
                                                       {"5", "passes --screen"}};
  for (const auto& [key, program] : cases) {
    auto run = RunHeadless(Menu(folder), folder, key);
    EXPECT_EQ(run.status, 0) << key;
    // The hand-over line carries the arguments as well, which is how "--screen" for key 5 is
    // checked.
    EXPECT_EQ(run.stderrText, std::string("hand-over: ") + program + "\n") << key;
  }
}

TEST(MenuChoice, ZeroAndEscLeaveWithoutHandOver) {
  fs::path folder = MenuFolder("menu-leave", {"predictor"});
  for (const char* keys : {"0", "<Esc>"}) {
    auto run = RunHeadless(Menu(folder), folder, keys);
    EXPECT_EQ(run.status, 0) << keys;
    EXPECT_EQ(run.stderrText, "") << keys;
  }
}

TEST(MenuChoice, OtherKeysAreRefusedAndTheMenuWaitsAgain) {
  // The keys tried cover a letter, a digit with no entry, Enter, a function key and Backspace.
  fs::path folder = MenuFolder("menu-refuse", {"predictor"});
  // Refused keys, then a choice: the choice still works after them.
  auto run = RunHeadless(Menu(folder), folder, "x7\n<F9><BS>3");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderrText, "hand-over: predictor\n");
  // The menu asks for a key again after a refused one: with nothing more typed the
  // script runs out while the menu waits (status 3 of a used-up script).
  auto waiting = RunHeadless(Menu(folder), folder, "x");
  EXPECT_EQ(waiting.status, 3);
  EXPECT_NE(waiting.screen.find("AMATEUR SATELLITE ORBIT SUITE"), std::string::npos);
}

TEST(MenuChoice, AProgramThatIsNotThereIsNamedAndNotStarted) {
  fs::path folder = MenuFolder("menu-missing", {"predictor"});
  auto run = RunHeadless(Menu(folder), folder, "4");
  EXPECT_EQ(run.status, 3);  // still waiting for a key after the notice
  EXPECT_EQ(run.stderrText.find("hand-over"), std::string::npos) << run.stderrText;
  EXPECT_NE(run.screen.find("tracker is not installed beside this menu."), std::string::npos) << run.screen;
  // A file that cannot be run does not count either.
  test_support::WriteFile(folder / "tracker", "not a program");
  // This replaces all permission bits, so the file exists but has no execute bit.
  fs::permissions(folder / "tracker", fs::perms::owner_read | fs::perms::owner_write);
  auto plain = RunHeadless(Menu(folder), folder, "40");
  // The 4 is refused and the 0 then leaves with status 0; had the 4 been accepted, stderr would
  // hold a hand-over line.
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.stderrText, "");
}

// ---- Entry 6: the saved element update ----

// The update runs with the keys looked at (Esc stops it): the script gives no key for
// those looks, as many as a run of the update could take. (A script that ran out while
// the update runs would end the menu, and the update with it.)
const std::string kUpdateRuns = "6<Idle 100000>";

// A stand-in element-import that notes its arguments and prints `lines` lines.
void StandInImport(const fs::path& folder, int lines, int status) {
  // args.txt is written before anything else and by a relative name. Its presence shows that the
  // script ran and in which folder, its absence that it never started. The stderr line comes last,
  // so a log has lines + 1 lines.
  test_support::WriteFile(folder / "element-import",
                          "#!/bin/sh\necho \"$@\" > args.txt\ni=1\nwhile [ $i -le " + std::to_string(lines) +
                             " ]; do echo \"log line $i\"; i=$((i+1)); done\necho 'to stderr' >&2\nexit " +
                             std::to_string(status) + "\n");
  fs::permissions(folder / "element-import", fs::perms::owner_all);
}

TEST(MenuUpdate, RunsTheSavedUpdateAndShowsItsLogThenTheMenu) {
  fs::path folder = MenuFolder("menu-update", {});
  StandInImport(folder, 2, 0);
  test_support::WriteFile(folder / "IMPORT.TXT", "sat ISS\n");
  auto run = RunHeadless(Menu(folder), folder, kUpdateRuns);
  EXPECT_EQ(run.status, 3) << run.stderrText;  // waiting for the key that leads back
  EXPECT_EQ(ReadFile(folder / "args.txt"), "--update\n");
  EXPECT_EQ(ScreenRow(run.screen, 1), "UPDATE ELEMENTS");
  EXPECT_EQ(ScreenRow(run.screen, 3), "log line 1");
  EXPECT_EQ(ScreenRow(run.screen, 4), "log line 2");
  EXPECT_EQ(ScreenRow(run.screen, 5), "to stderr");
  EXPECT_EQ(ScreenRow(run.screen, 24), "ELEMENTS.DAT is updated. Press a key for the menu.");
  // Any key: the menu again, which still takes its choices.
  auto back = RunHeadless(Menu(folder), folder, kUpdateRuns + "x");
  EXPECT_EQ(back.status, 3);
  EXPECT_NE(ScreenRow(back.screen, 3).find("AMATEUR SATELLITE ORBIT SUITE"), std::string::npos) << back.screen;
  EXPECT_NE(back.screen.find("6  Update elements"), std::string::npos) << back.screen;
  EXPECT_EQ(RunHeadless(Menu(folder), folder, kUpdateRuns + "x0").status, 0);
}

TEST(MenuUpdate, AFailedUpdateSaysSoAndALongLogShowsItsEnd) {
  fs::path folder = MenuFolder("menu-update-long", {});
  StandInImport(folder, 40, 1);
  test_support::WriteFile(folder / "IMPORT.TXT", "sat ISS\n");
  auto run = RunHeadless(Menu(folder), folder, kUpdateRuns);
  // 41 lines in rows 3 to 22: a line for the 22 not shown, then the last 19.
  EXPECT_EQ(ScreenRow(run.screen, 3), "(22 lines before these)");
  EXPECT_EQ(ScreenRow(run.screen, 4), "log line 23");
  EXPECT_EQ(ScreenRow(run.screen, 21), "log line 40");
  EXPECT_EQ(ScreenRow(run.screen, 22), "to stderr");
  EXPECT_EQ(ScreenRow(run.screen, 24), "element-import ended with status 1: see above. Press a key for the menu.");
}

TEST(MenuUpdate, WithoutASavedUpdateItSaysHowToMakeOne) {
  fs::path folder = MenuFolder("menu-update-none", {});
  // The import program is there, so the missing IMPORT.TXT is the only thing that can stop the
  // update.
  StandInImport(folder, 1, 0);
  auto run = RunHeadless(Menu(folder), folder, "6");
  EXPECT_EQ(run.status, 3);
  EXPECT_FALSE(fs::exists(folder / "args.txt"));  // nothing was run
  EXPECT_EQ(ScreenRow(run.screen, 3), "No saved element update in this folder (no IMPORT.TXT).");
  EXPECT_NE(run.screen.find("element-import --sat ISS --sat SO-50 --beacon ISS=145.8"), std::string::npos)
      << run.screen;
  EXPECT_EQ(ScreenRow(run.screen, 24), "Press a key for the menu.");
}

// Without IMPORT.TXT, but with fits whose window has passed, entry 6 runs the update all
// the same: it fits them again from ELEMENTS.FIT and says how to make a saved update.
TEST(MenuUpdate, WithoutASavedUpdateTheFitsAreMadeAgain) {
  fs::path folder = MenuFolder("menu-update-refit", {});
  fs::copy_file(IMPORT_BINARY, folder / "element-import");
  const std::string import = "cd '" + folder.string() + "' && ORBIT_CLOCK='12-01-2026 10:00:00' '" + IMPORT_BINARY +
                             "' --no-save --sat ISS '" + SUITE_SOURCE_DIR + "/data/amateur-sample.tle' >/dev/null";
  ASSERT_EQ(test_support::RunShell(import).status, 0);
  const std::string before = ReadFile(folder / "ELEMENTS.DAT");
  auto run = RunHeadless(Menu(folder), folder, kUpdateRuns, {{"ORBIT_CLOCK", "12-09-2026 10:00:00"}});
  EXPECT_EQ(run.status, 3) << run.stderrText;
  EXPECT_NE(run.screen.find("ISS: refitted for 2026-12-09 to 12-16 from the set of 11-25"), std::string::npos)
      << run.screen;
  EXPECT_NE(run.screen.find("No saved update in this folder (no IMPORT.TXT)"), std::string::npos) << run.screen;
  EXPECT_NE(ReadFile(folder / "ELEMENTS.DAT"), before);
  EXPECT_FALSE(fs::exists(folder / "IMPORT.TXT"));
}

// Esc while the update runs stops it at once: the import (here one that waits a minute,
// as for a source that never answers) is ended, what it printed is shown, and a key
// leads back to the menu.
TEST(MenuUpdate, EscStopsTheUpdateAtOnceAndEndsTheImport) {
  fs::path folder = MenuFolder("menu-update-esc", {});
  test_support::WriteFile(folder / "element-import",
                          "#!/bin/sh\necho $$ > pid.txt\necho 'fetching from a source that never answers'\n"
                          "exec sleep 60\n");
  fs::permissions(folder / "element-import", fs::perms::owner_all);
  test_support::WriteFile(folder / "IMPORT.TXT", "sat ISS\n");
  auto run = RunHeadless(Menu(folder), folder, "6<Sleep 300><Esc>");
  EXPECT_EQ(run.status, 3) << run.stderrText;  // waiting for the key that leads back
  EXPECT_EQ(ScreenRow(run.screen, 24), "element-import stopped by Esc. Press a key for the menu.");
  EXPECT_NE(run.screen.find("fetching from a source that never answers"), std::string::npos) << run.screen;
  const long pid = std::stol(ReadFile(folder / "pid.txt"));
  EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "the import still runs";
  EXPECT_EQ(errno, ESRCH);
  EXPECT_FALSE(fs::exists(folder / "ELEMENTS.DAT"));
  EXPECT_EQ(RunHeadless(Menu(folder), folder, "6<Sleep 300><Esc>x0").status, 0);
}

// Only the end of the log is kept: two million lines cost the menu no more memory than
// a short log does (once, the whole log was kept: 260 MB). Under AddressSanitizer the
// menu keeps no freed memory aside (its quarantine would hold up to 256 MB of the lines
// it has let go), so that what it holds is what the menu itself keeps.
TEST(MenuUpdate, ALogOfMillionsOfLinesCostsOnlyItsEnd) {
  fs::path folder = MenuFolder("menu-update-huge", {});
  test_support::WriteFile(folder / "IMPORT.TXT", "sat ISS\n");
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::map<std::string, std::string> env = {
      {"ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":quarantine_size_mb=0"}};
  const auto runWith = [&](long lines) {
    test_support::WriteFile(folder / "element-import",
                            "#!/bin/sh\nawk 'BEGIN { for (i = 1; i <= " + std::to_string(lines) +
                                "; ++i) print \"log line \" i }'\n");
    fs::permissions(folder / "element-import", fs::perms::owner_all);
    return RunHeadless(Menu(folder), folder, kUpdateRuns, env);
  };
  const auto shortLog = runWith(40);
  const auto huge = runWith(2'000'000);
  EXPECT_EQ(ScreenRow(huge.screen, 3), "(1999981 lines before these)");
  EXPECT_EQ(ScreenRow(huge.screen, 4), "log line 1999982");
  EXPECT_EQ(ScreenRow(huge.screen, 22), "log line 2000000");
  EXPECT_EQ(ScreenRow(huge.screen, 24), "ELEMENTS.DAT is updated. Press a key for the menu.");
  EXPECT_LT(huge.peakKilobytes, shortLog.peakKilobytes + 16 * 1024)
      << "short log " << shortLog.peakKilobytes << " KB, two million lines " << huge.peakKilobytes << " KB";
}

// With the real element-import beside the menu: the saved update imports the sets.
TEST(MenuUpdate, TheRealImportWritesTheElements) {
  fs::path folder = MenuFolder("menu-update-real", {});
  fs::copy_file(IMPORT_BINARY, folder / "element-import");
  test_support::WriteFile(folder / "IMPORT.TXT", "source " + std::string(SUITE_SOURCE_DIR) +
                                                     "/data/amateur-sample.tle\nsat SO-50\nsat ISS\nbeacon ISS=145.8\n");
  auto run = RunHeadless(Menu(folder), folder, kUpdateRuns, {{"ORBIT_CLOCK", "12-01-2026 10:00:00"}});
  EXPECT_EQ(run.status, 3) << run.stderrText;
  EXPECT_NE(run.screen.find("added    SO50       slot  1"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("added    ISS        slot  2"), std::string::npos) << run.screen;
  EXPECT_EQ(ScreenRow(run.screen, 24), "ELEMENTS.DAT is updated. Press a key for the menu.");
  EXPECT_EQ(fs::file_size(folder / "ELEMENTS.DAT"), 2u * 62);
}

// Row 24 says when the clock has passed the days a record was fitted for: records of
// 1 December are fitted for 1 to 8 December, for the rises and sets over Greenwich; and
// when QTH.DAT has moved the station since.
TEST(MenuScreen, SaysWhenTheFitsAreOutOfDate) {
  fs::path folder = MenuFolder("menu-fits", {});
  const files::StationParameters greenwich = test_support::GreenwichStation();
  files::StationParameters moved = greenwich;
  moved.StationLat = 48.0f;
  ASSERT_TRUE(files::WriteStationFile((folder / "QTH.DAT").string(), greenwich));
  const std::string import = "cd '" + folder.string() + "' && ORBIT_CLOCK='12-01-2026 10:00:00' '" + IMPORT_BINARY +
                             "' --sat ISS --sat SO-50 '" + SUITE_SOURCE_DIR + "/data/amateur-sample.tle' >/dev/null";
  ASSERT_EQ(test_support::RunShell(import).status, 0);
  ASSERT_TRUE(fs::exists(folder / "ELEMENTS.FIT"));
  const std::string elements = ReadFile(folder / "ELEMENTS.DAT");
  const std::string empty = std::string(10, ' ') + std::string(52, '\0');
  std::string edited = empty + elements.substr(62);  // ISS removed,
  edited[62 + 21] = static_cast<char>(edited[62 + 21] ^ 1);  // SO-50's inclination changed in the editor
  std::string beacon = elements;
  beacon[61] = static_cast<char>(beacon[61] ^ 1);  // ISS's beacon set in the editor: the fit stays
  const std::string issOnly = elements.substr(0, 62) + empty;
  struct Case {
    const char* what;
    const char* clock;
    std::string elements;
    bool saved;  // IMPORT.TXT there
    const char* row;
    const files::StationParameters* station = nullptr;  // QTH.DAT: Greenwich's unless given
    bool noStation = false;                              // no QTH.DAT
  } cases[] = {
      {"within the window", "12-07-2026 23:59:59", elements, true, ""},
      {"within it, the station moved", "12-07-2026 23:59:59", elements, true, "fits out of date: 6 Update elements",
       &moved},
      {"within it, no QTH.DAT any more", "12-07-2026 23:59:59", elements, true, "", nullptr, true},
      {"past it", "12-08-2026 00:00:00", elements, true, "fits out of date: 6 Update elements"},
      {"past it, no saved update", "12-09-2026 10:00:00", elements, false, "fits out of date: 6 Update elements"},
      {"one record gone, the other edited", "12-09-2026 10:00:00", edited, true, ""},
      {"one record as fitted", "12-09-2026 10:00:00", issOnly, true, "fits out of date: 6 Update elements"},
      {"a beacon set since", "12-09-2026 10:00:00", beacon, true, "fits out of date: 6 Update elements"},
  };
  const std::string saved = ReadFile(folder / "IMPORT.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::WriteFile(folder / "ELEMENTS.DAT", c.elements);
    if (c.saved) test_support::WriteFile(folder / "IMPORT.TXT", saved);
    else fs::remove(folder / "IMPORT.TXT");
    if (c.noStation) fs::remove(folder / "QTH.DAT");
    else ASSERT_TRUE(files::WriteStationFile((folder / "QTH.DAT").string(), c.station ? *c.station : greenwich));
    auto run = RunHeadless(Menu(folder), folder, "0", {{"ORBIT_CLOCK", c.clock}});
    EXPECT_EQ(run.status, 0) << run.stderrText;
    std::string row = ScreenRow(run.screen, 24);
    row.erase(0, std::min(row.size(), row.find_first_not_of(' ')));
    EXPECT_EQ(row, c.row) << run.screen;
  }
  // Without ELEMENTS.FIT nothing is said, and the menu writes no file.
  fs::remove(folder / "ELEMENTS.FIT");
  fs::remove(folder / "ELEMENTS.DAT");
  auto none = RunHeadless(Menu(folder), folder, "0", {{"ORBIT_CLOCK", "12-09-2026 10:00:00"}});
  EXPECT_EQ(ScreenRow(none.screen, 24), "");
  EXPECT_FALSE(fs::exists(folder / "ELEMENTS.DAT"));
}

TEST(MenuHelp, NamesTheProgramsAndTheSettings) {
  std::string command = std::string(ORBHOME_BINARY) + " --help";
  const auto [status, text] = test_support::RunShell(command);
  EXPECT_EQ(status, 0);
  for (const char* word : {"station-setup", "element-editor", "predictor", "tracker", "passes", "ORBIT_MENU",
                           "ORBIT_FRONTEND", "ORBIT_CLOCK", "Ctrl-N", "Ctrl-T"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  // The menu prints nothing: the printer's setting is the predictor's.
  EXPECT_EQ(text.find("ORBIT_PRINTER"), std::string::npos) << text;
}

}  // namespace
