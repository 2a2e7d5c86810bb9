// station-setup run headless: the dialog's refusals and accepted answers as QTH.DAT
// shows them, the map drawn into MAP.DAT, and the ways out that change no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "files/map_image.h"
#include "screen/headless_frontend.h"
#include "screen/pc.h"
#include "station-setup/station_setup.h"
#include "tests/support/key_script.h"
#include "tests/support/map_pixels.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RunHeadless;
using test_support::ScreenRow;
using test_support::WriteFile;

// The answers to the six questions, each as typed up to its Enter.
struct Answers {
  std::string lat = "38.5";
  std::string lon = "90.25";
  std::string height = "150";
  std::string call = "HOME";
  std::string centre = "0";
  std::string colour = "2";
};

// "y" at the first question, the answers, and the key for "DEPRESS ANY KEY TO CONTINUE".
std::string Script(const Answers& a) {
  return "y" + a.lat + "\n" + a.lon + "\n" + a.height + "\n" + a.call + "\n" + a.centre + "\n" +
         a.colour + "\n" + " ";
}

// An answer refused once: the bad reply, the key for the notice, then `good`.
std::string RefusedThen(const std::string& bad, const std::string& good) {
  return bad + "\n" + "x" + good;
}

// The example station of the file format: 38.5 N, 90.25 W, 150 m, HOME, centre 0, colour 2.
const std::string kHomeQth = "38.5,90.25,150,\"HOME\",180,320,948,2\r\n";

// A one-point coastline file (two pairs, the last never drawn).
const std::string kTinyCoast = "0,0\r\n0,0\r\n";

const std::string kOldQth = "1,2,3,\"OLD\",180,320,948,7\r\n";

// A MAP.DAT that is not any map this program draws: every 7th buffer byte set.
std::string OldMapBytes() {
  files::MapBuffer buffer{};
  for (std::size_t i = 0; i < buffer.size(); i += 7) buffer[i] = 0xA5;
  return files::MapImageBytes(buffer);
}

class StationSetupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = test_support::FreshFolder(name);
  }
  test_support::Run Run(const std::string& keys) { return RunHeadless(STATION_SETUP_BINARY, folder_, keys); }
  void Put(const std::string& name, const std::string& bytes) { WriteFile(folder_ / name, bytes); }
  std::string Get(const std::string& name) { return ReadFile(folder_ / name); }
  bool Has(const std::string& name) { return fs::exists(folder_ / name); }
  // The files in the folder, apart from the run's own.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

// The screen's text as one line, every run of blanks and line ends made one blank, so
// that a message broken over rows can be looked for whole.
std::string Flat(const std::string& screen) {
  std::string out;
  for (char c : screen) {
    const bool blank = c == ' ' || c == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

void ExpectCompleted(const test_support::Run& run) {
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("hand-over: ORBHOME"), std::string::npos) << run.stderrText;
  EXPECT_EQ(ScreenRow(run.screen, 23), "STATION PARAMETER UPDATE COMPLETED AND SAVED");
  EXPECT_EQ(ScreenRow(run.screen, 24), "DEPRESS ANY KEY TO CONTINUE");
}

// ---- Answers accepted, as QTH.DAT holds them ----

struct AcceptedCase {
  const char* name;
  Answers answers;
  const char* qth;
};

void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }

class Accepted : public StationSetupRun, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(Accepted, WritesTheStationFile) {
  Put("LATLONG.DAT", kTinyCoast);
  const auto run = Run(Script(GetParam().answers));
  ExpectCompleted(run);
  EXPECT_EQ(Get("QTH.DAT"), GetParam().qth);
  EXPECT_EQ(Get("MAP.DAT").size(), 16391u);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, Accepted,
    ::testing::Values(
        AcceptedCase{"Example", Answers{}, "38.5,90.25,150,\"HOME\",180,320,948,2\r\n"},
        AcceptedCase{"SouthPoleWestEdge", {"-90", "360", "-12.5", "ABCDEFGHIJ", "180", "15"},
                     "-90,360,-12.5,\"ABCDEFGHIJ\",360,634,634,15\r\n"},
        AcceptedCase{"NorthPoleGreenwich", {"90", "0", "0", "A B", "270", "1"},
                     "90,0,0,\"A B\",90,163,791,1\r\n"},
        // Empty number entries read as 0; an empty call sign is two adjacent quotes.
        AcceptedCase{"EmptyEntries", {"", "", "", "", "90", "2.5"},
                     "0,0,0,\"\",270,477,1105,2.5\r\n"},
        // The number is the longest leading number of the text: "1.2.3" is 1.2, "5-" is 5.
        AcceptedCase{"LeadingNumberOfTheText", {"1.2.3", "5-", "-.5", "W1AW", " 180 ", "14"},
                     "1.2,5,-.5,\"W1AW\",360,634,634,14\r\n"},
        AcceptedCase{"SmallValuesWithoutLeadingZero", {".5", "-0", "0.25", "DL0XYZ", "0", "7"},
                     ".5,0,.25,\"DL0XYZ\",180,320,948,7\r\n"},
        // The ends of the height's range.
        AcceptedCase{"LowestHeight", {"0", "0", "-1000", "X", "0", "2"}, "0,0,-1000,\"X\",180,320,948,2\r\n"},
        AcceptedCase{"HighestHeight", {"0", "0", "10000", "X", "0", "2"}, "0,0,10000,\"X\",180,320,948,2\r\n"},
        // Hemisphere letters (either case) and negative longitudes as east, stored as
        // the suite's north latitude and west longitude.
        AcceptedCase{"TokyoWithLetters", {"35.68N", "139.77E", "40", "JA1XYZ", "270", "14"},
                     "35.68,220.23,40,\"JA1XYZ\",90,163,791,14\r\n"},
        AcceptedCase{"LowerCaseLetters", {"33.5s", "75.5w", "0", "X", "0", "2"},
                     "-33.5,75.5,0,\"X\",180,320,948,2\r\n"},
        AcceptedCase{"NegativeIsEast", {"-33.5", "-139.77", "0", "X", "0", "2"},
                     "-33.5,220.23,0,\"X\",180,320,948,2\r\n"},
        AcceptedCase{"MinusHalfIsHalfADegreeEast", {"0", "-.5", "0", "X", "0", "2"},
                     "0,359.5,0,\"X\",180,320,948,2\r\n"},
        AcceptedCase{"ZeroEastIsGreenwich", {"90S", "0E", "0", "X", "0", "2"},
                     "-90,0,0,\"X\",180,320,948,2\r\n"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- Answers refused and asked again ----

struct RefusedCase {
  const char* name;
  std::string Answers::*field;
  std::string bad;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class Refused : public StationSetupRun, public ::testing::WithParamInterface<RefusedCase> {};

// The refused reply leaves no trace: after the notice the same question takes the good
// reply, and QTH.DAT is the example's. Had the bad reply been taken, the notice key and
// the good reply would have gone to the next questions and the file would differ.
TEST_P(Refused, AsksAgainAndKeepsTheGoodAnswer) {
  Put("LATLONG.DAT", kTinyCoast);
  Answers a;
  a.*GetParam().field = RefusedThen(GetParam().bad, Answers{}.*GetParam().field);
  const auto run = Run(Script(a));
  ExpectCompleted(run);
  EXPECT_EQ(Get("QTH.DAT"), kHomeQth);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, Refused,
    ::testing::Values(RefusedCase{"Latitude91", &Answers::lat, "91"},
                      RefusedCase{"LatitudeBelowSouthPole", &Answers::lat, "-90.01"},
                      // A negative longitude is east; below -360 it is no longitude.
                      RefusedCase{"LongitudeBeyond360East", &Answers::lon, "-360.5"},
                      RefusedCase{"LatitudeNorthOf90", &Answers::lat, "90.5N"},
                      RefusedCase{"LatitudeSignAndLetter", &Answers::lat, "-35S"},
                      RefusedCase{"LatitudeLetterFirst", &Answers::lat, "N35"},
                      RefusedCase{"LatitudeLetterAlone", &Answers::lat, "N"},
                      RefusedCase{"LongitudeTwoLetters", &Answers::lon, "90WW"},
                      RefusedCase{"LongitudeLetterInside", &Answers::lon, "9E0"},
                      RefusedCase{"Longitude360AndABit", &Answers::lon, "360.1"},
                      // A height no station has, up to forty digits beyond single precision.
                      RefusedCase{"HeightAboveTheHighestSummit", &Answers::height, "10000.5"},
                      RefusedCase{"HeightBelowTheLowestLand", &Answers::height, "-1001"},
                      RefusedCase{"HeightBeyondSinglePrecision", &Answers::height,
                                  "9999999999999999999999999999999999999999"},
                      RefusedCase{"CallSignOf11", &Answers::call, "ABCDEFGHIJK"},
                      RefusedCase{"CallSignWithComma", &Answers::call, "HO,ME"},
                      RefusedCase{"CallSignWithQuote", &Answers::call, "HO\"ME"},
                      RefusedCase{"Centre45", &Answers::centre, "45"},
                      RefusedCase{"CentreNotANumber", &Answers::centre, "abc"},
                      RefusedCase{"CentreNumberWithTail", &Answers::centre, "90x"},
                      RefusedCase{"CentreEmpty", &Answers::centre, ""},
                      RefusedCase{"Colour0", &Answers::colour, "0"},
                      RefusedCase{"Colour16", &Answers::colour, "16"},
                      RefusedCase{"ColourJustOver15", &Answers::colour, "15.01"},
                      RefusedCase{"ColourEmpty", &Answers::colour, ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- The screen: explanation, questions in place, the notice ----

TEST_F(StationSetupRun, ExplanationAndFirstQuestion) {
  const auto run = Run("");  // the script ends at the first key wait
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(ScreenRow(run.screen, 7), std::string(12, ' ') + "You are going to be asked to input your latitude, longitude,");
  EXPECT_EQ(ScreenRow(run.screen, 8), std::string(9, ' ') + "height above sea level and ground station call sign (or name).");
  EXPECT_EQ(ScreenRow(run.screen, 9), std::string(9, ' ') + "You will also be asked at what longitude you want the world map");
  EXPECT_EQ(ScreenRow(run.screen, 10), std::string(9, ' ') + "centered and in what color you want the map presented.  You may");
  EXPECT_EQ(ScreenRow(run.screen, 11), std::string(9, ' ') + "change your choice by selecting this program again from the");
  EXPECT_EQ(ScreenRow(run.screen, 12), std::string(9, ' ') + "menu but DO NOT interrupt this program once you have started");
  EXPECT_EQ(ScreenRow(run.screen, 13), std::string(9, ' ') + "inputting data or program files may be damaged.");
  EXPECT_EQ(ScreenRow(run.screen, 16), std::string(12, ' ') + "Do you want to continue (Y/N) ?");
  EXPECT_FALSE(Has("QTH.DAT"));
}

TEST_F(StationSetupRun, RefusedLatitudeIsAskedAgainInPlace) {
  Put("LATLONG.DAT", kTinyCoast);
  auto run = Run("y91\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(ScreenRow(run.screen, 1), "INVALID INPUT. DEPRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(ScreenRow(run.screen, 5), "    What is your Latitude in degrees ( - = South) 91");

  run = Run("y91\nx");
  EXPECT_EQ(ScreenRow(run.screen, 1), "");
  // Row 5 blanked and the question asked again, the "?" marker one column after the text.
  EXPECT_EQ(ScreenRow(run.screen, 5), "    What is your Latitude in degrees ( - = South) ?");
}

// The position in plain words on row 3 once the longitude is taken, and the letters of
// the other hemisphere question beep: "E" at the latitude is no key it takes.
TEST_F(StationSetupRun, PositionInPlainWordsAfterTheLongitude) {
  Put("LATLONG.DAT", kTinyCoast);
  auto run = Run("y35.68E\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(ScreenRow(run.screen, 5), "    What is your Latitude in degrees ( - = South) 35.68");
  EXPECT_EQ(ScreenRow(run.screen, 3), "");
  run = Run("y35.68n\n139.77e\n");
  EXPECT_EQ(ScreenRow(run.screen, 3), "    Station position: 35.68 N 139.77 E");
  EXPECT_EQ(ScreenRow(run.screen, 7), "    What is your Longitude in degrees (0 to 360 West) 139.77e");
  run = Run("y-33.5\n75.5\n");
  EXPECT_EQ(ScreenRow(run.screen, 3), "    Station position: 33.5 S 75.5 W");
}

TEST_F(StationSetupRun, RefusedCentrePrintsTheMapTextAgain) {
  Put("LATLONG.DAT", kTinyCoast);
  const auto run = Run("y1\n2\n3\nHOME\n45\nx");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(ScreenRow(run.screen, 1), "");
  EXPECT_EQ(ScreenRow(run.screen, 11), "    What is the call sign of your station (10 characters max.) ? HOME");
  EXPECT_EQ(ScreenRow(run.screen, 13), "    A graphics display of a world map is produced in this program.");
  EXPECT_EQ(ScreenRow(run.screen, 14),
            "    Where do you want the map centered (0,90,180 or 270 degrees longitude)?");
}

TEST_F(StationSetupRun, ColourListPrintedOnceAndQuestionAskedAgain) {
  Put("LATLONG.DAT", kTinyCoast);
  const auto run = Run("y1\n2\n3\nHOME\n0\n16\nx");
  EXPECT_EQ(run.status, 3);
  const std::string pad(9, ' ');
  EXPECT_EQ(ScreenRow(run.screen, 16), pad + "What color do you want for the map? The choices are:");
  EXPECT_EQ(ScreenRow(run.screen, 17), pad + "Blue (1), Green (2), Cyan (3), Red (4), Magenta (5),");
  EXPECT_EQ(ScreenRow(run.screen, 18), pad + "Brown (6), White (7), Gray (8), Light Blue (9),");
  EXPECT_EQ(ScreenRow(run.screen, 19), pad + "Light Green (10), Light Cyan (11), Light Red (12),");
  EXPECT_EQ(ScreenRow(run.screen, 20), pad + "Light Magenta (13), Yellow (14) or  High-intensity White (15)");
  EXPECT_EQ(ScreenRow(run.screen, 22), pad + "Choose one number ?");
}

// ---- The first question ----

struct FirstKeyCase {
  const char* name;
  std::string key;
  bool continues;
};

void PrintTo(const FirstKeyCase& c, std::ostream* os) { *os << c.name; }

class FirstKey : public StationSetupRun, public ::testing::WithParamInterface<FirstKeyCase> {};

TEST_P(FirstKey, OnlyNLeaves) {
  Put("LATLONG.DAT", kTinyCoast);
  const auto run = Run(GetParam().key);
  if (GetParam().continues) {
    EXPECT_EQ(run.status, 3);  // the dialog waits at the latitude
    EXPECT_EQ(ScreenRow(run.screen, 5), "    What is your Latitude in degrees ( - = South) ?");
  } else {
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.stderrText.find("hand-over: ORBHOME"), std::string::npos);
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"LATLONG.DAT"});
}

INSTANTIATE_TEST_SUITE_P(Dialog, FirstKey,
                         ::testing::Values(FirstKeyCase{"UpperN", "N", false},
                                           FirstKeyCase{"LowerN", "n", false},
                                           FirstKeyCase{"Y", "Y", true},
                                           FirstKeyCase{"OtherLetter", "q", true},
                                           FirstKeyCase{"Enter", "\n", true},
                                           FirstKeyCase{"Escape", "<Esc>", true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---- The map ----

// The expected MAP.DAT: the header and a buffer with exactly these pixels set, and
// in the unseen bytes from 1F40h the record of the map values it was drawn for
// ("QTH.DAT map " and the values), when given.
std::string MapWith(const std::vector<std::pair<int, int>>& pixels, const std::string& drawnFor = "") {
  files::MapBuffer buffer{};
  for (auto [x, y] : pixels) test_support::SetMapPixel(buffer, x, y);
  std::string bytes = files::MapImageBytes(buffer);
  if (!drawnFor.empty()) bytes.replace(7 + 0x1F40, 12 + drawnFor.size(), "QTH.DAT map " + drawnFor);
  return bytes;
}

// Rows: lat 90 -> 3, 60 -> 42, 45 -> 58, 0 -> 93, -45 -> 128, -90 -> 183.
// A latitude of 100 lands on row -12, off the map. Longitude -1 (first point) keeps
// column 0; 400 keeps the column of the point before it.
const std::string kReferenceCoast =
    "45,-1\r\n"
    "0,180\r\n"
    "45,400\r\n"
    "60,90\r\n"
    "-45,270\r\n"
    "90,180.5\r\n"
    "100,90\r\n"
    "-90,0\r\n"
    "0,360\r\n"
    "0,0\r\n";  // the last pair: never drawn

struct MapCase {
  const char* name;
  const char* centre;
  std::vector<std::pair<int, int>> pixels;
  std::string drawnFor;  // the map values MAP.DAT records
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class Map : public StationSetupRun, public ::testing::WithParamInterface<MapCase> {};

TEST_P(Map, DrawsTheReferencePoints) {
  Put("LATLONG.DAT", kReferenceCoast);
  Answers a;
  a.centre = GetParam().centre;
  const auto run = Run(Script(a));
  ExpectCompleted(run);
  EXPECT_EQ(Get("MAP.DAT"), MapWith(GetParam().pixels, GetParam().drawnFor));
}

INSTANTIATE_TEST_SUITE_P(
    Projection, Map,
    ::testing::Values(
        // Centre 0: L 0 -> 320, 90 -> 163, 180 -> 6, 180.5 -> 633, 270 -> 477, 360 -> 320.
        MapCase{"Centre0", "0",
                {{0, 58}, {6, 93}, {6, 58}, {163, 42}, {477, 128}, {633, 3}, {320, 183}, {320, 93}},
                "180,320,948"},
        // Centre 180 (one base 634): L 0 -> 634, 90 -> 477, 180 -> 320, 180.5 -> 319,
        // 270 -> 163, 360 -> 6.
        MapCase{"Centre180", "180",
                {{0, 58}, {320, 93}, {320, 58}, {477, 42}, {163, 128}, {319, 3}, {634, 183}, {6, 93}},
                "360,634,634"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(StationSetupRun, ThreePairsDrawTwoPoints) {
  // 10 N 10 W -> (303, 87); 20 N 20 W -> (285, 80); 30 N 30 W would be (268, 72).
  Put("LATLONG.DAT", "10,10\n20,20\n30,30\n");
  ExpectCompleted(Run(Script(Answers{})));
  EXPECT_EQ(Get("MAP.DAT"), MapWith({{303, 87}, {285, 80}}, "180,320,948"));
}

// ---- Ways out that change no file ----

TEST_F(StationSetupRun, MissingCoastFileChangesNothing) {
  Put("QTH.DAT", kOldQth);
  Put("MAP.DAT", OldMapBytes());
  const auto run = Run(Script(Answers{}));
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("hand-over: ORBHOME"), std::string::npos);
  EXPECT_EQ(ScreenRow(run.screen, 10),
            "         The input file LATLONG.DAT is missing. You cannot proceed");
  EXPECT_EQ(ScreenRow(run.screen, 11),
            "         without it. Depress any key to return to the menu.");
  EXPECT_EQ(Get("QTH.DAT"), kOldQth);
  EXPECT_EQ(Get("MAP.DAT"), OldMapBytes());
}

struct UnusableCase {
  const char* name;
  const char* coast;
  const char* says;  // part of the message on the screen
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class UnusableCoast : public StationSetupRun, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableCoast, ShowsTheProblemAndChangesNothing) {
  Put("LATLONG.DAT", GetParam().coast);
  Put("QTH.DAT", kOldQth);
  const auto run = Run(Script(Answers{}));
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("hand-over: ORBHOME"), std::string::npos);
  EXPECT_NE(Flat(run.screen).find(GetParam().says), std::string::npos) << run.screen;
  EXPECT_NE(Flat(run.screen).find("Depress any key to return to the menu."), std::string::npos);
  EXPECT_EQ(Get("QTH.DAT"), kOldQth);
  EXPECT_FALSE(Has("MAP.DAT"));
}

INSTANTIATE_TEST_SUITE_P(
    Coast, UnusableCoast,
    ::testing::Values(UnusableCase{"NotANumber", "10,20\r\n30,4O\r\n", "LATLONG.DAT line 2"},
                      UnusableCase{"OddCount", "10,20\r\n30\r\n", "odd count"},
                      UnusableCase{"Empty", "", "LATLONG.DAT holds no points"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A MAP.DAT that cannot be replaced (here a folder of that name) stops before QTH.DAT.
TEST_F(StationSetupRun, MapThatCannotBeWrittenKeepsTheOldFiles) {
  Put("LATLONG.DAT", kTinyCoast);
  Put("QTH.DAT", kOldQth);
  fs::create_directory(folder_ / "MAP.DAT");
  const auto run = Run(Script(Answers{}));
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(Flat(run.screen).find("The map could not be written: MAP.DAT"), std::string::npos) << run.screen;
  EXPECT_NE(Flat(run.screen).find("the old MAP.DAT and QTH.DAT are unchanged"), std::string::npos);
  EXPECT_EQ(run.screen.find("COMPLETED"), std::string::npos);
  EXPECT_EQ(Get("QTH.DAT"), kOldQth);
  EXPECT_TRUE(fs::is_directory(folder_ / "MAP.DAT"));
}

// When QTH.DAT cannot be written after MAP.DAT was, the old MAP.DAT is put back: the two
// files must describe the same map.
TEST_F(StationSetupRun, StationFileThatCannotBeWrittenPutsTheOldMapBack) {
  Put("LATLONG.DAT", kTinyCoast);
  Put("MAP.DAT", OldMapBytes());
  fs::create_directory(folder_ / "QTH.DAT");
  const auto run = Run(Script(Answers{}));
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(Flat(run.screen).find("The station file could not be written: QTH.DAT"), std::string::npos)
      << run.screen;
  EXPECT_NE(Flat(run.screen).find("MAP.DAT was put back as it was"), std::string::npos);
  EXPECT_EQ(Get("MAP.DAT"), OldMapBytes());
}

TEST_F(StationSetupRun, StationFileThatCannotBeWrittenLeavesNoNewMap) {
  Put("LATLONG.DAT", kTinyCoast);
  fs::create_directory(folder_ / "QTH.DAT");
  const auto run = Run(Script(Answers{}));
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(Flat(run.screen).find("The station file could not be written"), std::string::npos);
  EXPECT_FALSE(Has("MAP.DAT"));
}

// ---- In process: the colour registers, which no dump shows ----

// Runs the program on a PC of the test's own whose data folder is `folder_`; returns the
// PC's end state.
class InProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::FreshFolder(std::string("inprocess-") +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  screen::Pc NewPc() const {
    screen::Settings settings;
    settings.dataFolder = folder_;
    return screen::Pc(screen::Clock(), settings);
  }

  screen::ProgramEnd RunOn(screen::Pc& pc, const std::string& keys) {
    std::vector<screen::ScriptItem> items = test_support::KeyScript(keys);
    auto frontend = screen::MakeHeadlessFrontend(std::move(items));
    pc.SetFrontend(frontend.get());
    screen::ProgramEnd end;
    try {
      station_setup::StationSetup(pc).Run();
    } catch (const screen::ProgramEnd& e) {
      end = e;
    }
    pc.SetFrontend(nullptr);
    return end;
  }

  fs::path folder_;
};

TEST_F(InProcess, ColourIsAppliedRounded) {
  WriteFile(folder_ / "LATLONG.DAT", kTinyCoast);
  struct Case {
    const char* typed;
    int applied;
  };
  for (const Case c : {Case{"2.5", 3}, Case{"2.49", 2}, Case{"14.6", 15}, Case{"1", 1}}) {
    screen::Pc pc = NewPc();
    Answers a;
    a.colour = c.typed;
    const auto end = RunOn(pc, Script(a));
    EXPECT_EQ(end.handOver, "ORBHOME") << c.typed;
    EXPECT_TRUE(pc.graphicsMode());
    EXPECT_EQ(pc.colorSelect(), c.applied) << c.typed;
  }
  EXPECT_EQ(ReadFile(folder_ / "QTH.DAT"), "38.5,90.25,150,\"HOME\",180,320,948,1\r\n");
}

TEST_F(InProcess, MissingCoastFileMessageIsGreen) {
  screen::Pc pc = NewPc();
  Answers a;
  a.colour = "12";
  const auto end = RunOn(pc, Script(a));
  EXPECT_EQ(end.handOver, "ORBHOME");
  EXPECT_TRUE(pc.graphicsMode());
  EXPECT_EQ(pc.colorSelect(), 2);
  EXPECT_TRUE(fs::is_empty(folder_));
}

// Where the cursor stands at a key wait shows whether the text before it ended its line.
TEST_F(InProcess, CursorAtTheKeyWaits) {
  WriteFile(folder_ / "LATLONG.DAT", kTinyCoast);
  std::string all = Script(Answers{});
  all.pop_back();  // the script ends at the wait after "DEPRESS ANY KEY TO CONTINUE"
  const struct {
    const char* wait;
    std::string keys;
    int row, column;
  } cases[] = {
      // "Do you want to continue (Y/N) ?" at 16,13 with no line end.
      {"continue", "", 16, 13 + 31},
      // The notice ends its line: the key wait is at the start of row 2.
      {"notice", "y91\n", 2, 1},
      // The question asked again: the cursor on the "?" one column after its text.
      {"latitude again", "y91\nx", 5, 5 + 46},
      {"colour", "y1\n2\n3\nHOME\n0\n", 22, 10 + 18},
      // Both completion texts without a line end.
      {"completed", all, 24, 1 + 27},
  };
  for (const auto& c : cases) {
    screen::Pc pc = NewPc();
    const auto end = RunOn(pc, c.keys);
    EXPECT_EQ(end.status, 3) << c.wait;
    EXPECT_EQ(pc.CursorRow(), c.row) << c.wait;
    EXPECT_EQ(pc.CursorColumn(), c.column) << c.wait;
  }
}

// ---- DrawWorldMap as the first-run preparation uses it ----

TEST(DrawWorldMap, SameMapAsTheProgramAndNothingElse) {
  screen::Pc pc;
  pc.SetGraphicsMode();
  pc.Out(screen::kColorSelectPort, 9);
  // Centre 90 (cut 270, bases 477 and 1105): L 0 -> 477, 270 -> 6, 270.5 -> 633.
  station_setup::DrawWorldMap(pc, {{0, 0}, {-45, 270}, {60, 270.5f}, {90, 90}},
                              files::MapSettings{270, 477, 1105});
  files::MapBuffer buffer = pc.videoBuffer();
  EXPECT_EQ(files::MapImageBytes(buffer), MapWith({{477, 93}, {6, 128}, {633, 42}}));
  EXPECT_EQ(pc.colorSelect(), 9);
}

TEST(DrawWorldMap, NoPointsOrOnePointDrawNothing) {
  for (const std::vector<files::LatLongPoint>& points :
       {std::vector<files::LatLongPoint>{}, std::vector<files::LatLongPoint>{{0, 0}}}) {
    screen::Pc pc;
    pc.SetGraphicsMode();
    station_setup::DrawWorldMap(pc, points, files::MapSettings{});
    EXPECT_EQ(files::MapImageBytes(pc.videoBuffer()), MapWith({}));
  }
}

}  // namespace
