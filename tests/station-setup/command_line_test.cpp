// The command-line set-up: the same MAP.DAT and QTH.DAT, byte for byte, as the dialog
// writes for the same answers; the dialog's refusals with exit status 2 and no file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "station-setup/command_line.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::FolderFiles;
using test_support::ReadFile;
using test_support::WriteFile;

// An absolute path into the source tree, so the tests find the real coastline file from whatever
// directory they are started in.
const std::string kShippedCoast = std::string(SUITE_SOURCE_DIR) + "/data/LATLONG.DAT";

// Runs the command-line set-up on the files in `folder`; returns the exit status.
struct CommandRun {
  // Starts at a value no test expects, so an unset status passes neither for success (0) nor for a
  // refusal (2).
  int status = -1;
  std::string out, err;
};

// Calls the command line inside the test process. The folder is an argument, so the working
// directory stays as it is, and both output streams are caught as strings for the checks.
CommandRun RunIn(const fs::path& folder, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CommandRun run;
  run.status = station_setup::RunCommandLine(args, out, err, folder);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Each caller needs a name of its own: the dialog's run and the command's run of one case must not
// share a folder, or the comparison would look at a single set of files.
fs::path FolderWithCoast(const std::string& name) {
  const fs::path folder = test_support::FreshFolder(name);
  WriteFile(folder / "LATLONG.DAT", ReadFile(kShippedCoast));
  return folder;
}

struct SameAsDialogCase {
  const char* name;
  std::vector<std::string> args;
  // The dialog's answers: latitude, longitude, height, call, centre, colour.
  std::vector<std::string> typed;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// reports instead of the struct's raw bytes.
void PrintTo(const SameAsDialogCase& c, std::ostream* os) { *os << c.name; }

class SameAsDialog : public ::testing::TestWithParam<SameAsDialogCase> {};

// Answers the same questions twice, by keys in the headless program and by options in process,
// then compares the two folders. The expected bytes come from the dialog's own run, so no copy of
// them is kept here.
TEST_P(SameAsDialog, WritesTheDialogsFiles) {
  const SameAsDialogCase& c = GetParam();
  const fs::path dialog = FolderWithCoast(std::string("dialog-") + c.name);
  const fs::path command = FolderWithCoast(std::string("command-") + c.name);
  // The "y" passes the question whether to continue, each answer ends with Enter, and the closing
  // blank serves the last key wait. Without that blank the script would run out there and the
  // program would not end with status 0.
  std::string keys = "y";
  for (const std::string& answer : c.typed) keys += answer + "\n";
  keys += " ";
  const auto run = test_support::RunHeadless(STATION_SETUP_BINARY, dialog, keys);
  ASSERT_EQ(run.status, 0) << run.stderrText;

  const CommandRun cli = RunIn(command, c.args);
  ASSERT_EQ(cli.status, 0) << cli.err;
  EXPECT_EQ(cli.err, "");
  EXPECT_NE(cli.out.find("MAP.DAT and QTH.DAT saved"), std::string::npos) << cli.out;
  const auto want = FolderFiles(dialog), got = FolderFiles(command);
  // The coastline plus the two files written. This stops a dialog run that saved nothing from
  // agreeing with a command that saved nothing either.
  ASSERT_EQ(want.size(), 3u);
  for (const char* file : {"QTH.DAT", "MAP.DAT", "LATLONG.DAT"}) {
    // Must come before at(), which throws on a missing key. QTH.DAT stands first in the list
    // because the failure message below reads it for every file.
    ASSERT_EQ(got.count(file), 1u) << file;
    // Compared as a bool, so a difference in the binary MAP.DAT is reported by name and not by
    // printing its bytes.
    EXPECT_TRUE(got.at(file) == want.at(file)) << file << " differs; QTH.DAT: " << got.at("QTH.DAT");
  }
  // Catches anything else the command leaves in its folder, such as a temporary file.
  EXPECT_EQ(got.size(), want.size());
}

// The two sides may spell a value differently as long as the stored text agrees: "0.5" against
// ".5", or a locator against its centre. For fn31, F and 3 give 100 + 6 degrees from 180 W, so the
// square runs from 74 W to 72 W with its centre at 73 W; N and 1 give 40 + 1 north, centre 41.5.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, SameAsDialog,
    ::testing::Values(
        SameAsDialogCase{"Tokyo",
                         {"--lat", "35.68N", "--lon", "139.77E", "--height", "40", "--call", "JA1XYZ",
                          "--centre", "270", "--color", "14"},
                         {"35.68N", "139.77E", "40", "JA1XYZ", "270", "14"}},
        // Defaults: centre 0, colour 2; the bare numbers of the suite's own form.
        SameAsDialogCase{"DefaultsAndBareNumbers",
                         {"--lat", "-33.5", "--lon", "289.25", "--call", "CE3ABC"},
                         {"-33.5", "289.25", "0", "CE3ABC", "0", "2"}},
        SameAsDialogCase{"NegativeEastCentre90",
                         {"--call", "", "--lon", "-12.5", "--lat", "0.5", "--height", "-3.25",
                          "--center", "90", "--colour", "2.5"},
                         {".5", "-12.5", "-3.25", "", "90", "2.5"}},
        // The locator's centre: PM95vq is 35.6875 N 139.7917 E (220.20833 W).
        SameAsDialogCase{"Locator6",
                         {"--locator", "PM95vq", "--height", "40", "--call", "JA1XYZ", "--centre", "180"},
                         {"35.6875", "220.20833", "40", "JA1XYZ", "180", "2"}},
        SameAsDialogCase{"Locator4",
                         {"--locator", "fn31", "--call", "W1AW", "--color", "15"},
                         {"41.5", "73", "0", "W1AW", "0", "15"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct CommandRefusedCase {
  const char* name;
  std::vector<std::string> args;
  const char* says;  // a part of the message
};

void PrintTo(const CommandRefusedCase& c, std::ostream* os) { *os << c.name; }

class CommandRefused : public ::testing::TestWithParam<CommandRefusedCase> {};

// An older QTH.DAT is put in place first, so the comparison of the folder before and after shows
// an overwritten station file as well as a new MAP.DAT.
TEST_P(CommandRefused, SaysWhyAndWritesNothing) {
  const fs::path folder = FolderWithCoast(std::string("refused-") + GetParam().name);
  WriteFile(folder / "QTH.DAT", "1,2,3,\"OLD\",180,320,948,7\r\n");
  const auto before = FolderFiles(folder);
  const CommandRun run = RunIn(folder, GetParam().args);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(FolderFiles(folder) == before);
}

// The smallest accepted set of options; height, centre and colour fall back to their defaults.
const std::vector<std::string> kGood = {"--lat", "1", "--lon", "2", "--call", "X"};

// Appends after the good options, so repeating one of them gives a duplicate, and a lone option
// name ends the list without its value.
std::vector<std::string> GoodWith(std::vector<std::string> more) {
  std::vector<std::string> args = kGood;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Two rules differ from what the dialog's prompts suggest: an empty latitude is refused here,
// while the dialog reads it as 0, and the call sign must be given even though an empty one is
// accepted. In JO01zz the last pair is at fault, since subsquare letters end at X. The height 1e38
// still fits single precision, so it is the range check that refuses it.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandRefused,
    ::testing::Values(
        CommandRefusedCase{"Latitude91", {"--lat", "91", "--lon", "2", "--call", "X"}, "--lat 91"},
        CommandRefusedCase{"LatitudeWithEast", {"--lat", "35E", "--lon", "2", "--call", "X"}, "--lat 35E"},
        CommandRefusedCase{"LatitudeNoNumber", {"--lat", "abc", "--lon", "2", "--call", "X"}, "--lat abc"},
        CommandRefusedCase{"LatitudeEmpty", {"--lat", "", "--lon", "2", "--call", "X"}, "--lat"},
        CommandRefusedCase{"Longitude361", {"--lat", "1", "--lon", "361", "--call", "X"}, "--lon 361"},
        CommandRefusedCase{"LongitudeSignAndLetter", {"--lat", "1", "--lon", "-5W", "--call", "X"}, "--lon -5W"},
        CommandRefusedCase{"NoLongitude", {"--lat", "1", "--call", "X"}, "--lat and --lon, or --locator"},
        CommandRefusedCase{"LocatorAndLatitude", {"--locator", "JO01", "--lat", "1", "--call", "X"},
                    "not both"},
        CommandRefusedCase{"BadLocator", {"--locator", "JO01zz", "--call", "X"}, "--locator JO01zz"},
        CommandRefusedCase{"CallOf11", {"--lat", "1", "--lon", "2", "--call", "ABCDEFGHIJK"}, "10 characters"},
        CommandRefusedCase{"CallWithComma", {"--lat", "1", "--lon", "2", "--call", "A,B"}, "comma"},
        CommandRefusedCase{"NoCall", {"--lat", "1", "--lon", "2"}, "--call"},
        CommandRefusedCase{"Centre45", GoodWith({"--centre", "45"}), "--centre 45"},
        CommandRefusedCase{"CentreNoNumber", GoodWith({"--centre", "x"}), "--centre x"},
        CommandRefusedCase{"Colour0", GoodWith({"--color", "0"}), "--color 0"},
        CommandRefusedCase{"Colour16", GoodWith({"--color", "16"}), "--color 16"},
        CommandRefusedCase{"HeightNoNumber", GoodWith({"--height", "tall"}), "--height tall"},
        CommandRefusedCase{"HeightBeyondAnyStation", GoodWith({"--height", "1e38"}),
                           "--height 1e38: a station height is -1000 to 10000 metres"},
        CommandRefusedCase{"OptionTwice", GoodWith({"--lat", "2"}), "twice"},
        CommandRefusedCase{"ValueMissing", GoodWith({"--height"}), "--height needs a value"},
        CommandRefusedCase{"UnknownOption", GoodWith({"--keys", "k"}), "unknown argument '--keys'"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CommandLineCoast, MissingOrUnusableCoastWritesNothing) {
  // The empty string stands for no file at all; "1,2,3" is a file with an odd count of numbers,
  // whose last one has no partner.
  for (const char* coast : {"", "1,2,3\r\n"}) {
    const fs::path folder = test_support::FreshFolder("coast-" + std::string(coast[0] ? "odd" : "none"));
    if (*coast != '\0') WriteFile(folder / "LATLONG.DAT", coast);
    const CommandRun run = RunIn(folder, kGood);
    EXPECT_EQ(run.status, 2) << coast;
    EXPECT_NE(run.err.find("LATLONG.DAT"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "QTH.DAT"));
    EXPECT_FALSE(fs::exists(folder / "MAP.DAT"));
  }
}

// The program itself takes the options (no terminal, no key script) and says what it saved.
TEST(CommandLineProgram, RunsWithoutATerminal) {
  const fs::path folder = FolderWithCoast("program");
  // The shell changes into the folder first, so the program works on the files there and both
  // redirected outputs land beside them.
  const std::string command = "cd '" + folder.string() + "' && '" + STATION_SETUP_BINARY +
                              "' --locator JO01 --call G0ABC </dev/null >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  // WEXITSTATUS means something only after a normal exit, so this check has to come first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(folder / "err.txt");
  // JO01 is centred on 51.5 N 1 E, and the file counts longitude westward: 360 - 1 = 359. Height
  // 0, centre 0 and colour 2 are the defaults.
  EXPECT_EQ(ReadFile(folder / "QTH.DAT"), "51.5,359,0,\"G0ABC\",180,320,948,2\r\n");
  EXPECT_EQ(ReadFile(folder / "out.txt"),
            "station-setup: MAP.DAT and QTH.DAT saved for G0ABC at 51.5 N 1 E, 0 m, the map "
            "centred on 0 in colour 2\n");
  // Colour 99 is outside 1 to 15; this shows that the refusal's status 2 also reaches the shell
  // from the real program.
  const std::string refused = "cd '" + folder.string() + "' && '" + STATION_SETUP_BINARY +
                              "' --locator JO01 --call G0ABC --color 99 </dev/null 2>/dev/null";
  const int refusedStatus = std::system(refused.c_str());
  ASSERT_TRUE(WIFEXITED(refusedStatus));
  EXPECT_EQ(WEXITSTATUS(refusedStatus), 2);
}

}  // namespace
