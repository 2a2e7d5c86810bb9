// The predictor run headless with key scripts: the dialog on the screen, the element
// summary and the table in the printer file, and every way out of the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <algorithm>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/element_file.h"
#include "files/station_file.h"
#include "predictor/predictor.h"
#include "screen/headless_frontend.h"
#include "screen/pc.h"
#include "tests/support/key_script.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using files::ElementRecord;
using test_support::ReadFile;
using test_support::ScreenRow;
using test_support::WriteFile;

// ---- Element sets, converted by hand from two-line element sets ----
// Fields: name, epoch year, epoch day, inclination, RAAN, eccentricity, argument of
// perigee, mean anomaly, mean motion, decay (the TLE's first derivative / 2), epoch
// orbit, beacon frequency (our choice).

// PHASE 3B (AO-10), TLE epoch 26328.07876512 (celestrak-amateur-2026-11-25.txt).
ElementRecord Ao10() {
  return {"AO-10", 26, 328.07876512, 26.0103f, 193.6298f, 0.5964937f, 159.2832f, 241.9464f,
          2.05871000, -0.00000030, 29878, 145.81f};
}
// UOSAT 2 (UO-11), TLE epoch 26329.15533646 (same file).
ElementRecord Uo11() {
  return {"UO-11", 26, 329.15533646, 97.8298f, 293.1773f, 0.0008111f, 22.9840f, 337.1739f,
          14.91170453, 0.00000594, 28111, 145.826f};
}
// ISS (ZARYA), TLE epoch 98324.28472222 (historical-1980-1999.txt).
ElementRecord Iss1998() {
  return {"ISS", 98, 324.28472222, 51.5908f, 168.3788f, 0.0125362f, 86.4185f, 359.7454f,
          16.05064833, -0.00003657, 0, 145.8f};
}
// NOAA 15, TLE epoch 99341.00000000 (historical-1980-1999.txt).
ElementRecord Noaa15() {
  return {"NOAA-15", 99, 341.0, 98.6601f, 8.2003f, 0.0011401f, 112.4684f, 42.5140f,
          14.23047277, 0.00000376, 8138, 137.62f};
}
// MIR, TLE epoch 86053.30522506 (historical-1980-1999.txt), with the epoch year set to 83
// so that a run in 1983 accepts it: the data holds no element set of 1982 or 1983.
ElementRecord Mir1983() {
  return {"MIR", 83, 53.30522506, 51.6129f, 108.0599f, 0.0012107f, 160.8295f, 196.0076f,
          15.79438158, 0.00057349, 39, 145.55f};
}

std::string ElementBytes(const std::vector<ElementRecord>& records) {
  std::string bytes;
  for (const ElementRecord& r : records) {
    files::Result<files::RawRecord> raw = files::EncodeElementRecord(r);
    if (!raw) ADD_FAILURE() << raw.message;
    else bytes.append(reinterpret_cast<const char*>(raw->data()), raw->size());
  }
  return bytes;
}

std::string StationText(float lat, float westLong) {
  files::StationParameters p;
  p.StationLat = lat;
  p.StationLong = westLong;
  p.StationHeight = 1600;
  p.StationCall = "N0CALL TEST";
  p.MapSplitLong = 180;
  p.MapColor = 3;
  return files::StationFileText(p);
}

// A folder with QTH.DAT and ELEMENTS.DAT.
fs::path Folder(const std::string& name, const std::vector<ElementRecord>& records,
                float lat = 40.0f, float westLong = 105.0f) {
  fs::path dir = test_support::FreshFolder("predictor/" + name);
  WriteFile(dir / "QTH.DAT", StationText(lat, westLong));
  WriteFile(dir / "ELEMENTS.DAT", ElementBytes(records));
  return dir;
}

// The replies of the run dialog, one line each, then the device key.
std::string Dialog(const std::string& year, const std::string& month, const std::string& day,
                   const std::string& hours, const std::string& minutes, const std::string& durHours,
                   const std::string& durMinutes, const std::string& step, char device) {
  return year + "\n" + month + "\n" + day + "\n" + hours + "\n" + minutes + "\n" + durHours + "\n" +
         durMinutes + "\n" + step + "\n" + device;
}

// Key tests of the table find no key; the key after them ends the wait for a key.
const std::string kTableThenKey = "<Idle 1000000>x";

test_support::Run RunPredictor(const fs::path& dir, const std::string& keys,
                               std::map<std::string, std::string> env = {}) {
  if (env.find("ORBIT_PRINTER") == env.end()) env["ORBIT_PRINTER"] = (dir / "printer.prn").string();
  return test_support::RunHeadless(PREDICTOR_BINARY, dir, keys, env);
}

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = text.find(end, pos);
    if (next == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, next - pos));
    pos = next + end.size();
  }
  return lines;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Compares with a committed fixture; on a difference the output is kept beside the run.
void ExpectFixture(const std::string& actual, const std::string& fixture, const fs::path& dir) {
  const fs::path path = test_support::FixturePath("predictor", fixture);
  if (!fs::exists(path) || actual != ReadFile(path)) {
    WriteFile(dir / ("actual-" + fixture), actual);
    ADD_FAILURE() << fixture << " differs; the output is in " << (dir / ("actual-" + fixture));
  }
}

// ---- The dialog ----

TEST(PredictorDialog, InquiryYearIsTheLastTwoDigits) {
  const struct {
    float typed;
    float year;
  } cases[] = {{83, 83}, {1983, 83}, {2083, 83}, {1905, 5}, {2000, 0}, {2026, 26}, {1999, 99}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(predictor::InquiryYearOf(c.typed), c.year) << c.typed;
}

// 7 May 1983, 12 h 5 min: day 127, the From line, and the start text in the summary.
TEST(PredictorDialog, MayExampleOf1983) {
  fs::path dir = Folder("may1983", {Mir1983()});
  auto run = RunPredictor(dir, Dialog("83", "5", "7", "12", "5", "0", "30", "10", 'P') + "1\n0\n" + kTableThenKey);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_EQ(run.stderrText, "hand-over: ORBHOME\n");
  // The dialog begins on row 10 below the banner, but has scrolled up by then: find it.
  const std::string& s = run.screen;
  EXPECT_TRUE(Contains(s, "\nStart: Year = 83   Month (1-12) = 5   Day = 7     Day # 127\n\n"
                          "Start: UTC Hours = 12    Min. = 5\n"
                          "Duration:   Hours = 0    Min. = 30\n"
                          "Time Step:   Min. = 10     From 127.5034722 to 127.5243056\n\n"
                          "Output to Printer (P) or Screen (S)?\n"
                          "SATELLITE SELECTION MENU\n\n"
                          "Entry #  1  for MIR\n"
                          "Select Entry # 1\n\n"
                          "Doppler calculated for freq. =  145.55  MHz\n"
                          " Change frequency to (0 for default). 0\n\n"
                          "END OF JOB.\n" + std::string("The table went to ") + (dir / "printer.prn").string() +
                          "\n\nDEPRESS ANY KEY TO RETURN TO MENU.\n"))
      << s;
  const std::vector<std::string> printed = Lines(ReadFile(dir / "printer.prn"), "\r\n");
  ASSERT_GE(printed.size(), 6u);
  EXPECT_EQ(printed[1], "Orbital Elements for MIR");
  EXPECT_EQ(printed[3], "Reference Epoch =  83  + 53.30522506 ");
  EXPECT_EQ(printed[4], "Starting  Epoch =  83  + 127.5034722222481  = 83/05/07 at 1205:00");
}

// The banner fills rows 1 to 9 and the first question starts row 10.
TEST(PredictorDialog, BannerAboveTheFirstQuestion) {
  fs::path dir = Folder("banner", {Mir1983()});
  auto run = RunPredictor(dir, "83\n");  // the script ends at the month question
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(Contains(ScreenRow(run.screen, 1), "ORBITAL PREDICTION PROGRAM"));
  EXPECT_EQ(ScreenRow(run.screen, 5), "");
  EXPECT_EQ(ScreenRow(run.screen, 9), "");
  EXPECT_EQ(ScreenRow(run.screen, 10), "Start: Year = 83   Month (1-12) =");
}

// Month 13 and day 0: the screen is cleared and the question stands alone on row 1.
TEST(PredictorDialog, MonthAndDayOutOfRangeAreAskedAgainOnAClearedScreen) {
  fs::path dir = Folder("reask", {Mir1983()});
  auto month = RunPredictor(dir, "1983\n13\n3\n");
  EXPECT_EQ(month.status, 3);
  EXPECT_EQ(ScreenRow(month.screen, 1), "   Month (1-12) = 3   Day =");
  EXPECT_EQ(ScreenRow(month.screen, 2), "");

  auto day = RunPredictor(dir, "84\n3\n0\n1\n");
  EXPECT_EQ(day.status, 3);
  EXPECT_EQ(ScreenRow(day.screen, 1), "   Day = 1     Day # 61");
  EXPECT_EQ(ScreenRow(day.screen, 3), "Start: UTC Hours =");
}

// A reply that is not a number, empty or too large for its width: "?Redo from start"
// on the next row, and the same question again on the row after it.
TEST(PredictorDialog, ReplyThatIsNotANumberIsAskedAgain) {
  fs::path dir = Folder("redo", {Mir1983()});
  auto run = RunPredictor(dir, "83x\n83\n\n5\n7\n12\n1e39\n5\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(ScreenRow(run.screen, 10), "Start: Year = 83x");
  EXPECT_EQ(ScreenRow(run.screen, 11), "?Redo from start");
  EXPECT_EQ(ScreenRow(run.screen, 12), "Start: Year = 83   Month (1-12) =");
  EXPECT_EQ(ScreenRow(run.screen, 13), "?Redo from start");
  EXPECT_EQ(ScreenRow(run.screen, 14), "   Month (1-12) = 5   Day = 7     Day # 127");
  EXPECT_EQ(ScreenRow(run.screen, 16), "Start: UTC Hours = 12    Min. = 1e39");
  EXPECT_EQ(ScreenRow(run.screen, 17), "?Redo from start");  // a next-row question: no empty row
  EXPECT_EQ(ScreenRow(run.screen, 18), "    Min. = 5");
  EXPECT_EQ(ScreenRow(run.screen, 19), "Duration:   Hours =");
}

// Runs the program in this process, to see what a screen dump does not show (beeps,
// keys left in the keyboard queue).
struct InProcess {
  int status = -1;
  std::string handOver;
  int beeps = 0;
  std::size_t keysLeft = 0;
  std::string screen;
};

// Keys typed ahead of the program, which a headless script cannot do: `early` lie in
// the keyboard queue before the program starts, `atFirstTableTest` are typed all at
// once just before the first key test of the table. The script's keys follow as usual.
struct TypedAhead {
  std::string early;
  std::string atFirstTableTest;
};

class TypeAheadFrontend : public screen::Frontend {
 public:
  TypeAheadFrontend(std::unique_ptr<screen::Frontend> script, std::string atFirstTableTest)
      : script_(std::move(script)), pending_(std::move(atFirstTableTest)) {}
  void Feed(screen::Pc& pc, Poll why) override {
    if (why == Poll::KeyTest && !pending_.empty()) {
      for (char ch : pending_) pc.Type(static_cast<unsigned char>(ch));
      pending_.clear();
    }
    script_->Feed(pc, why);
  }
  void Changed(const screen::Pc& pc) override { script_->Changed(pc); }
  void Beep() override { script_->Beep(); }

 private:
  std::unique_ptr<screen::Frontend> script_;
  std::string pending_;
};

InProcess RunHere(const fs::path& dir, const std::string& keys, const TypedAhead& ahead = {}) {
  std::vector<screen::ScriptItem> items = test_support::KeyScript(keys);
  screen::Settings settings;
  settings.dataFolder = dir;
  settings.printer = "printer.prn";
  InProcess result;
  {
    screen::Pc pc(screen::Clock::Frozen(0), settings);
    TypeAheadFrontend frontend(screen::MakeHeadlessFrontend(std::move(items)), ahead.atFirstTableTest);
    pc.SetFrontend(&frontend);
    for (char ch : ahead.early) pc.Type(static_cast<unsigned char>(ch));
    try {
      predictor::Predictor program(pc);
      program.Run();
    } catch (const screen::ProgramEnd& end) {
      result.status = end.status;
      result.handOver = end.handOver;
    }
    pc.SetFrontend(nullptr);
    result.beeps = pc.beepCount();
    result.keysLeft = pc.keysWaiting();
    result.screen = pc.TextDump();
  }
  return result;
}

TEST(PredictorDialog, BeepsForARangeErrorAndAWrongDeviceKey) {
  fs::path dir = Folder("beeps", {Mir1983()});
  const struct {
    const char* keys;
    int beeps;
  } ranges[] = {{"83\n0\n", 1}, {"83\n13\n", 1}, {"83\n12.5\n", 1}, {"83\n5\n0\n", 1},
                {"83\n5\n32\n", 1}, {"83\n0\n13\n5\n0\n31.5\n", 4}, {"83\n1\n31\n", 0}};
  for (const auto& c : ranges) {
    auto asked = RunHere(dir, c.keys);
    EXPECT_EQ(asked.status, 3) << c.keys;  // the script ends inside the dialog
    EXPECT_EQ(asked.beeps, c.beeps) << c.keys;
  }
  auto device = RunHere(dir, Dialog("83", "5", "7", "12", "5", "0", "0", "1", 'x') + "q?S1\n0\n" + kTableThenKey);
  EXPECT_EQ(device.status, 0);
  EXPECT_EQ(device.beeps, 3);
  EXPECT_TRUE(Contains(device.screen, "Orbital Elements for MIR\n")) << device.screen;
}

// Entries outside 1..LoadedCount list the menu again; a reply between two entries
// takes the nearest; the list stops at a record named END, and what follows it is
// neither listed nor checked (NOAA-15 of 1999 would be refused in 2026).
TEST(PredictorDialog, SatelliteMenuRelistsAndStopsAtEnd) {
  ElementRecord end = Ao10();
  end.SatName = "END";
  fs::path dir = Folder("menu", {Uo11(), Ao10(), end, Noaa15()});
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "0", "0", "0", "0", "1", 'P') + "0\n3\n1.6\n435.1\n" +
                                   kTableThenKey);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_TRUE(Contains(run.screen, "SATELLITE SELECTION MENU\n\n"
                                   "Entry #  1  for UO-11\nEntry #  2  for AO-10\nSelect Entry # 0\n"
                                   "Entry #  1  for UO-11\nEntry #  2  for AO-10\nSelect Entry # 3\n"
                                   "Entry #  1  for UO-11\nEntry #  2  for AO-10\nSelect Entry # 1.6\n\n"
                                   "Doppler calculated for freq. =  145.81  MHz\n"))
      << run.screen;
  const std::string printed = ReadFile(dir / "printer.prn");
  EXPECT_TRUE(Contains(printed, "Orbital Elements for AO-10\r\n"));
  EXPECT_TRUE(Contains(printed, "\r\nFreq.,MHz           435.1 \r\n"));
}

// Twenty satellites are all listed; slot 21 is never read, so its stale set is not refused.
TEST(PredictorDialog, TwentySatellitesAndNoMore) {
  std::vector<ElementRecord> sets;
  for (int i = 1; i <= 21; ++i) {
    ElementRecord set = Uo11();
    set.SatName = std::string("S").append(std::to_string(i));
    if (i == 21) set.EpochYear = 50;
    sets.push_back(set);
  }
  fs::path dir = Folder("twenty", sets);
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "0", "0", "0", "0", "1", 'P') + "20\n0\n" + kTableThenKey);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_TRUE(Contains(run.screen, "Entry #  19  for S19\nEntry #  20  for S20\nSelect Entry # 20\n")) << run.screen;
  EXPECT_TRUE(Contains(ReadFile(dir / "printer.prn"), "Orbital Elements for S20\r\n"));
}

// ---- The table ----

// A pass of AO-10 across midnight seen from 21.3 N, 157.8 W, every 30 minutes from
// 26 November 2026 22:00 for 3 hours: the row at 0000:00 comes after a new page header
// (day 331, page 2), the headings and a separator repeating orbit 29884.
TEST(PredictorTable, PassAcrossMidnightOnThePrinter) {
  fs::path dir = Folder("midnight", {Ao10()}, 21.3f, 157.8f);
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "22", "0", "3", "0", "30", 'p') + "1\n0\n" + kTableThenKey);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  ExpectFixture(ReadFile(dir / "printer.prn"), "midnight_pass.prn", dir);
  // The row below "END OF JOB." names the printer file: its folder differs from run to run.
  std::string screen = run.screen;
  const std::string folder = dir.string();
  for (std::size_t at; (at = screen.find(folder)) != std::string::npos;) screen.replace(at, folder.size(), "<folder>");
  ExpectFixture(screen, "midnight_pass.screen", dir);

  // Every table row has its fields in the columns of the layout.
  const std::vector<std::string> lines = Lines(ReadFile(dir / "printer.prn"), "\r\n");
  int rows = 0;
  for (const std::string& line : lines) {
    if (line.size() != 64 || line[4] != ':') continue;
    ++rows;
    for (int col : {8, 9, 10, 14, 15, 16, 20, 21, 27, 28, 29, 30, 36, 37, 38, 39, 45, 46, 52, 53, 59, 60, 61})
      EXPECT_EQ(line[static_cast<std::size_t>(col - 1)], ' ') << "column " << col << " of " << line;
    EXPECT_EQ(line[50 - 1], '.') << line;  // latitude, one decimal
    EXPECT_EQ(line[57 - 1], '.') << line;  // longitude, one decimal
  }
  EXPECT_EQ(rows, 7);
}

// Elements of 1998 for a run on 5 January 1999: the page header counts the day on the
// epoch year (370), the From line and the summary show the start as typed (day 5).
// The second pass of the day, another orbit, gets a separator line alone.
TEST(PredictorTable, ElementsOfTheYearBefore) {
  fs::path dir = Folder("yearbefore", {Iss1998()});
  auto run = RunPredictor(dir, Dialog("1999", "1", "5", "1", "10", "1", "45", "2", 'P') + "1\n0\n" + kTableThenKey);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_TRUE(Contains(run.screen, "Time Step:   Min. = 2     From   5.0486111 to   5.1215278\n")) << run.screen;
  ExpectFixture(ReadFile(dir / "printer.prn"), "year_before.prn", dir);
}

// A step of 0 repeats the start for ever: the first row shows "(N/A)", every later one
// the Doppler shift of a repeated time with "%"; Esc ends the run at once.
TEST(PredictorTable, StepOfZeroEndedByEsc) {
  fs::path dir = Folder("stepzero", {Ao10()}, 21.3f, 157.8f);
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "22", "0", "1", "0", "0", 'P') + "1\n0\n<Idle 3><Esc>");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_EQ(run.stderrText, "hand-over: ORBHOME\n");
  const std::string printed = ReadFile(dir / "printer.prn");
  const std::string first = "2200:00   251    14  (N/A)    39596    35271   -8.0  219.3   131\r\n";
  const std::string again = "2200:00   251    14  %4377326911488    39596    35271   -8.0  219.3   131\r\n";
  // Four evaluations: the start, then one after each of the three empty key tests;
  // nothing after the rows (no page break), and no "END OF JOB." on the screen.
  EXPECT_TRUE(printed.size() > first.size() + 3 * again.size());
  EXPECT_EQ(printed.substr(printed.size() - first.size() - 3 * again.size()), first + again + again + again);
  EXPECT_FALSE(Contains(run.screen, "END OF JOB."));
  EXPECT_FALSE(Contains(run.screen, "DEPRESS ANY KEY"));
}

// Keys typed together during the table are taken one per step: two other keys and
// then Esc, typed at once, let two more steps run before Esc ends the run.
TEST(PredictorTable, OneKeyTakenPerStep) {
  fs::path dir = Folder("onekey", {Ao10()}, 21.3f, 157.8f);
  auto run = RunHere(dir, Dialog("2026", "11", "26", "22", "0", "1", "0", "0", 'P') + "1\n0\n",
                     {"", "ab\x1b"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.handOver, "ORBHOME");
  EXPECT_EQ(run.keysLeft, 0u);
  const std::vector<std::string> lines = Lines(ReadFile(dir / "printer.prn"), "\r\n");
  int rows = 0;
  for (const std::string& line : lines) rows += line.rfind("2200:00 ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(rows, 3);  // the start, then one step after 'a' and one after 'b'
  EXPECT_EQ(lines.back().substr(0, 8), "2200:00 ");  // nothing after the last row
}

// On the screen the pages are four empty rows apart, and the end moves on four rows.
TEST(PredictorTable, TableOnTheScreen) {
  fs::path dir = Folder("screen", {Ao10()}, 21.3f, 157.8f);
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "23", "0", "1", "0", "30", 's') + "1\n0\n" + kTableThenKey);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  ExpectFixture(run.screen, "screen_table.screen", dir);
  EXPECT_FALSE(fs::exists(dir / "printer.prn"));
}

// Pause and Ctrl-S hold the table until the next key; Esc at that key stops it. With a
// step of 0 every key test is one more row, so the rows count the tests the table made.
TEST(PredictorTable, PauseAndCtrlSHoldUntilTheNextKey) {
  const struct {
    const char* name;
    std::string keys;  // after the satellite and the frequency
    int status;
    std::size_t rows;
  } cases[] = {
      // Held at the third test: the script ends in the wait, no row after it.
      {"Ctrl-S, then no key", "<Idle 2>\x13", 3, 3},
      {"Pause, then no key", "<Idle 2><Pause>", 3, 3},
      // Held, then Esc: the table stops there.
      {"Ctrl-S, then Esc", "<Idle 2>\x13<Esc>", 0, 3},
      {"Pause, then Esc", "<Idle 2><Pause><Esc>", 0, 3},
      // Held, then any key goes on: a row for it, a row for the empty test, Esc.
      {"Ctrl-S, then x", "<Idle 2>\x13x<Idle 1><Esc>", 0, 5},
      {"Pause, then Ctrl-S", "<Idle 2><Pause>\x13<Idle 1><Esc>", 0, 5},
      // Not held: an ordinary key is taken and ignored, the table goes on at once.
      {"x alone", "<Idle 2>x<Idle 1><Esc>", 0, 5},
  };
  for (const auto& c : cases) {
    fs::path dir = Folder("hold", {Ao10()}, 21.3f, 157.8f);
    fs::remove(dir / "printer.prn");
    auto run = RunPredictor(dir, Dialog("2026", "11", "26", "22", "0", "1", "0", "0", 'P') + "1\n0\n" + c.keys);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.stderrText;
    const std::vector<std::string> lines = Lines(ReadFile(dir / "printer.prn"), "\r\n");
    const auto rows = static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("2200:00", 0) == 0; }));
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_FALSE(Contains(run.screen, "END OF JOB.")) << c.name;
  }
}

TEST(PredictorEnd, WhereThePrintedTableWent) {
  EXPECT_EQ(predictor::PrinterDestinationText("|lp -d desk"), "The table went to the command: lp -d desk");
  EXPECT_EQ(predictor::PrinterDestinationText("/var/spool/table.txt"), "The table went to /var/spool/table.txt");
  EXPECT_EQ(predictor::PrinterDestinationText("LPT1.TXT"), "The table went to " + (fs::current_path() / "LPT1.TXT").string());
  // A table on the screen names no destination.
  fs::path dir = Folder("screen-destination", {Ao10()}, 21.3f, 157.8f);
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "23", "0", "1", "0", "30", 's') + "1\n0\n" + kTableThenKey);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_TRUE(Contains(run.screen, "END OF JOB.\n\nDEPRESS ANY KEY TO RETURN TO MENU.\n")) << run.screen;
  EXPECT_FALSE(Contains(run.screen, "The table went to"));
  // A print command is named as such.
  auto piped = RunPredictor(dir, Dialog("2026", "11", "26", "23", "0", "1", "0", "30", 'p') + "1\n0\n" + kTableThenKey,
                            {{"ORBIT_PRINTER", "|cat > piped.txt"}});
  ASSERT_EQ(piped.status, 0) << piped.stderrText;
  EXPECT_TRUE(Contains(piped.screen, "END OF JOB.\nThe table went to the command: cat > piped.txt\n\nDEPRESS"))
      << piped.screen;
  EXPECT_TRUE(Contains(ReadFile(dir / "piped.txt"), "2300:00"));
}

// Less than half a second before midnight the row shows 2400:00 under the day ending.
TEST(PredictorTable, InstantJustBeforeMidnight) {
  fs::path dir = Folder("before-midnight", {Ao10()}, 21.3f, 157.8f);
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "23", "59.9995", "0", "0", "1", 'P') + "1\n0\n" + kTableThenKey);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const std::string printed = ReadFile(dir / "printer.prn");
  EXPECT_TRUE(Contains(printed, "- - - DAY # 330 - - -\r\n")) << printed;
  EXPECT_TRUE(Contains(printed, "\r\n2400:00   ")) << printed;
  EXPECT_FALSE(Contains(printed, "DAY # 331"));
}

// ---- Ways out ----

TEST(PredictorEnd, StaleElementSetIsRefusedNamingTheFirst) {
  const struct {
    const char* year;
    float epochYear;
    bool refused;
  } cases[] = {{"1983", 82, false}, {"1983", 81, true}, {"1983", 84, true}, {"2000", 99, true},
               {"1999", 98, false}, {"2026", 26, false}};
  for (const auto& c : cases) {
    const float inquiryYear = predictor::InquiryYearOf(std::stof(c.year));
    ElementRecord first = Uo11();  // always of the inquiry year
    first.EpochYear = inquiryYear;
    ElementRecord set = Iss1998();
    set.SatName = "TESTSAT";
    set.EpochYear = c.epochYear;
    ElementRecord later = Noaa15();  // never of the inquiry year or the year before
    later.SatName = "LATER";
    later.EpochYear = 50;
    fs::path dir = Folder("stale", {first, set, later});
    auto run = RunPredictor(dir, Dialog(c.year, "1", "5", "0", "0", "0", "0", "1", 'P') + "x");
    EXPECT_EQ(run.status, 0) << c.year << " " << c.epochYear;
    const std::string named = c.refused ? "TESTSAT" : "LATER";
    EXPECT_TRUE(Contains(run.screen, "Output to Printer (P) or Screen (S)?\nELEMENTS FOR SATELLITE " + named +
                                         " NOT FROM INQUIRY YEAR OR PRECEEDING YEAR.\n"
                                         "(Fresh element sets: element-import, or the element editor.)\n"
                                         "\nDEPRESS ANY KEY TO RETURN TO MENU.\n"))
        << c.year << " " << c.epochYear << "\n" << run.screen;
    EXPECT_EQ(ReadFile(dir / "printer.prn"), "");  // nothing on the output device
  }
}

TEST(PredictorEnd, MissingStationFile) {
  fs::path dir = test_support::FreshFolder("predictor/noqth");
  auto run = RunPredictor(dir, "x");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderrText, "hand-over: ORBHOME\n");
  std::string expected(7, '\n');
  expected += "         File QTH.DAT is missing. You must setup ground station\n"
              "         parameters by selecting that option from the menu in order\n"
              "         to build file QTH.DAT.\n\n"
              "         Depress any key to return to the menu.\n";
  expected += std::string(13, '\n');
  EXPECT_EQ(run.screen, expected);
  EXPECT_TRUE(fs::exists(dir / "ELEMENTS.DAT"));  // the element file is opened (created) first
  EXPECT_EQ(fs::file_size(dir / "ELEMENTS.DAT"), 0u);
}

// Keys typed before the station-file screen are not thrown away: one typed before
// the program starts ends the wait (the script has no key left to give).
TEST(PredictorEnd, MissingStationFileTakesAKeyTypedBefore) {
  fs::path dir = test_support::FreshFolder("predictor/noqth-typed");
  auto run = RunHere(dir, "", {"a", ""});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.handOver, "ORBHOME");
  EXPECT_EQ(run.keysLeft, 0u);
  EXPECT_EQ(ScreenRow(run.screen, 12), "         Depress any key to return to the menu.");
}

// The return to the menu throws away the keys typed during the table and waits for a
// new one: the three keys typed at the table's only key test (one taken there) are
// gone, and the script's "x" ends the wait.
TEST(PredictorEnd, ReturnToMenuDiscardsKeysTypedBefore) {
  fs::path dir = Folder("discard", {Ao10()}, 21.3f, 157.8f);
  auto run = RunHere(dir, Dialog("2026", "11", "26", "22", "0", "0", "30", "30", 'P') + "1\n0\nx", {"", "kkk"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.handOver, "ORBHOME");
  EXPECT_EQ(run.keysLeft, 0u);
  EXPECT_TRUE(Contains(run.screen, "\nEND OF JOB.\nThe table went to " + (dir / "printer.prn").string() +
                                       "\n\nDEPRESS ANY KEY TO RETURN TO MENU.\n"))
      << run.screen;
  EXPECT_TRUE(Contains(ReadFile(dir / "printer.prn"), "\r\n2230:00 "));  // two steps were evaluated
}

TEST(PredictorEnd, UnusableStationFile) {
  fs::path dir = test_support::FreshFolder("predictor/badqth");
  WriteFile(dir / "QTH.DAT", "40,105\r\n");
  auto run = RunPredictor(dir, "x");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderrText, "hand-over: ORBHOME\n");
  const std::string row8 = ScreenRow(run.screen, 8);
  EXPECT_EQ(row8.substr(0, 9), std::string(9, ' '));
  EXPECT_TRUE(Contains(row8, "QTH.DAT")) << run.screen;
  EXPECT_EQ(ScreenRow(run.screen, 12), "         Depress any key to return to the menu.");
}

// An element file that cannot be opened (here a folder of that name) gets the same
// kind of message screen, before QTH.DAT is looked at.
TEST(PredictorEnd, ElementFileThatCannotBeOpened) {
  fs::path dir = test_support::FreshFolder("predictor/elementsdir");
  fs::create_directory(dir / "ELEMENTS.DAT");
  auto run = RunPredictor(dir, "x");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderrText, "hand-over: ORBHOME\n");
  EXPECT_TRUE(Contains(ScreenRow(run.screen, 8), "         ELEMENTS.DAT")) << run.screen;
  EXPECT_EQ(ScreenRow(run.screen, 12), "         Depress any key to return to the menu.");
}

TEST(PredictorEnd, NoSatellitesInTheFile) {
  fs::path dir = Folder("nosat", {});
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "0", "0", "1", "0", "1", 'P') + "x");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Contains(run.screen, "Output to Printer (P) or Screen (S)?\n"
                                   "NO SATELLITES IN FILE ELEMENTS.DAT. USE THE ELEMENT EDITOR TO ADD SOME.\n"
                                   "(Or element-import: fetch fresh element sets, see element-import --help.)\n\n"
                                   "DEPRESS ANY KEY TO RETURN TO MENU.\n"))
      << run.screen;
}

TEST(PredictorEnd, ElementSetTheModelCannotEvaluate) {
  const struct {
    float eccentricity;
    double meanMotion;
  } cases[] = {{1.0f, 2.05871}, {1.5f, 2.05871}, {-0.1f, 2.05871}, {0.5964937f, 0.0}, {0.5964937f, -3.0}};
  for (const auto& c : cases) {
    ElementRecord bad = Ao10();
    bad.Eccentricity = c.eccentricity;
    bad.MeanMotion = c.meanMotion;
    fs::path dir = Folder("badset", {bad});
    auto run = RunPredictor(dir, Dialog("2026", "11", "26", "0", "0", "1", "0", "1", 'P') + "1\nx");
    EXPECT_EQ(run.status, 0) << c.eccentricity << " " << c.meanMotion;
    EXPECT_TRUE(Contains(run.screen, "ELEMENTS FOR SATELLITE AO-10 CANNOT BE USED: ECCENTRICITY MUST BE FROM 0 TO"))
        << run.screen;
    EXPECT_TRUE(Contains(run.screen, "DEPRESS ANY KEY TO RETURN TO MENU.\n"));
    EXPECT_EQ(ReadFile(dir / "printer.prn"), "");
  }
}

// A printer that cannot be opened or written: the error on the screen, back to the menu.
TEST(PredictorEnd, PrinterFailure) {
  const struct {
    const char* destination;
    const char* message;
  } cases[] = {
      {"/dev/full", "PRINTER ERROR: cannot write to printer file /dev/full: No space left on device\n"},
      {"/nonexistent-folder/lpt1.txt", "PRINTER ERROR: cannot open printer file /nonexistent-folder/lpt1.txt"},
      {"|cat >/dev/null; exit 4", "PRINTER ERROR: print command 'cat >/dev/null; exit 4' failed (exit status 4)\n"},
  };
  for (const auto& c : cases) {
    fs::path dir = Folder("printerfail", {Ao10()}, 21.3f, 157.8f);
    auto run = RunPredictor(dir, Dialog("2026", "11", "26", "22", "0", "1", "0", "30", 'P') + "1\n0\n" + kTableThenKey,
                            {{"ORBIT_PRINTER", c.destination}});
    EXPECT_EQ(run.status, 0) << c.destination << run.stderrText;
    EXPECT_TRUE(Contains(run.screen, c.message)) << run.screen;
    EXPECT_TRUE(Contains(run.screen, "\n\nDEPRESS ANY KEY TO RETURN TO MENU.\n")) << run.screen;
    EXPECT_FALSE(Contains(run.screen, "END OF JOB."));
  }
}

// A printer FIFO that no program reads would block the predictor for ever: refused.
TEST(PredictorEnd, PrinterFifoThatNobodyReads) {
  fs::path dir = Folder("printer-fifo", {Ao10()}, 21.3f, 157.8f);
  const fs::path fifo = dir / "lpt1.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "22", "0", "1", "0", "30", 'P') + "1\n0\n" + kTableThenKey,
                          {{"ORBIT_PRINTER", fifo.string()}});
  EXPECT_EQ(run.status, 0) << run.stderrText;
  // The long path wraps at column 80.
  const std::string message =
      "PRINTER ERROR: cannot open printer file " + fifo.string() + ": it is a FIFO that no program reads";
  const std::string shown = message.size() > 80 ? message.substr(0, 80) + "\n" + message.substr(80) : message;
  EXPECT_TRUE(Contains(run.screen, "\n" + shown + "\n")) << run.screen;
  EXPECT_TRUE(Contains(run.screen, "DEPRESS ANY KEY TO RETURN TO MENU.\n")) << run.screen;
}

// Esc at one of the table's key tests while the printer still had rows to take, which it
// then does not take (a FIFO whose reader has stopped, its pipe full): the table ends
// with the notice that printing stopped, without a second Esc for the rows left over.
TEST(PredictorEnd, EscAtTheTableWhileThePrinterStopsTakingRows) {
  fs::path dir = Folder("printer-stops", {Ao10()}, 21.3f, 157.8f);
  const fs::path fifo = dir / "lpt1.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The test holds the FIFO open as its reader and never reads; the pipe is full.
  const int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(held, 0);
  const int size = fcntl(held, F_SETPIPE_SZ, 4096);
  ASSERT_GT(size, 0);
  const std::string fill(static_cast<std::size_t>(size), 'x');
  ASSERT_EQ(write(held, fill.data(), fill.size()), static_cast<ssize_t>(fill.size()));
  // The Esc comes at the first key test: the first row is the printer's to take.
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "22", "0", "1", "0", "1", 'P') + "1\n0\n<Esc><Idle 5>x",
                          {{"ORBIT_PRINTER", fifo.string()}});
  close(held);
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_TRUE(Contains(run.screen, "printing stopped by Esc")) << run.screen;
  EXPECT_TRUE(Contains(run.screen, "DEPRESS ANY KEY TO RETURN TO MENU.\n")) << run.screen;
}

// Starts the predictor headless in `dir` with the key script `keys`, printing to
// `printer`, without waiting for it.
pid_t StartPredictor(const fs::path& dir, const std::string& keys, const fs::path& printer) {
  const std::string keysFile = (dir / (".keys-" + std::to_string(std::hash<std::string>{}(keys)))).string();
  WriteFile(keysFile, keys);
  const std::string binary = PREDICTOR_BINARY;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("ORBIT_MENU", "none", 1);
    setenv("ORBIT_PRINTER", printer.c_str(), 1);
    setenv("ORBIT_CLOCK", test_support::kSampleSetsClock, 1);
    execl(binary.c_str(), binary.c_str(), "--keys", keysFile.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Two predictors printing to one printer file at once: the file holds each table whole,
// one after the other, as each prints alone. Each table (a few days of AO-10 at 1-minute
// steps) is many of the blocks the printer file is written in.
TEST(PredictorEnd, TwoPredictorsPrintingToOneFileDoNotMixLines) {
  fs::path dir = Folder("two-printing", {Ao10()}, 21.3f, 157.8f);
  const std::string keysA = Dialog("2026", "11", "26", "0", "0", "72", "0", "1", 'P') + "1\n0\n" + kTableThenKey;
  const std::string keysB = Dialog("2026", "11", "27", "0", "0", "96", "0", "1", 'P') + "1\n0\n" + kTableThenKey;
  auto alone = [&](const std::string& keys, const std::string& name) {
    const pid_t pid = StartPredictor(dir, keys, dir / name);
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return ReadFile(dir / name);
  };
  const std::string tableA = alone(keysA, "alone-a.prn");
  const std::string tableB = alone(keysB, "alone-b.prn");
  ASSERT_GT(tableA.size(), 100000u);
  ASSERT_GT(tableB.size(), 100000u);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path shared = dir / ("shared-" + std::to_string(round) + ".prn");
    const pid_t a = StartPredictor(dir, keysA, shared);
    const pid_t b = StartPredictor(dir, keysB, shared);
    for (pid_t pid : {a, b}) {
      int status = -1;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string printed = ReadFile(shared);
    EXPECT_TRUE(printed == tableA + tableB || printed == tableB + tableA)
        << "the tables are mixed (" << printed.size() << " bytes)";
  }
}

// What reached the printer before a failure stays there, and the file is appended to.
TEST(PredictorEnd, PrinterFileIsAppendedTo) {
  fs::path dir = Folder("append", {Ao10()}, 21.3f, 157.8f);
  WriteFile(dir / "printer.prn", "EARLIER\r\n");
  auto run = RunPredictor(dir, Dialog("2026", "11", "26", "22", "0", "0", "0", "1", 'P') + "1\n0\n" + kTableThenKey);
  ASSERT_EQ(run.status, 0);
  const std::string printed = ReadFile(dir / "printer.prn");
  EXPECT_EQ(printed.substr(0, 11), "EARLIER\r\n\r\n");
  // A duration of 0 evaluates the start only: one row, then the last sheet ejected.
  EXPECT_TRUE(Contains(printed, "<256>\r\n                    - - - ORBIT # 29884 - - -\r\n"
                                "2200:00   251    14  (N/A)    39596    35271   -8.0  219.3   131\r\n\f\a\r\n"));
}

TEST(PredictorHelp, NamesFilesChoicesAndSettings) {
  fs::path dir = test_support::FreshFolder("predictor/help");
  const std::string out = dir / "help.txt";
  const std::string command = std::string(PREDICTOR_BINARY) + " --help > " + out;
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string help = ReadFile(out);
  for (const char* part : {"ELEMENTS.DAT", "QTH.DAT", "ORBIT_PRINTER", "LPT1.TXT", "?Redo from start", "ORBIT_MENU"})
    EXPECT_TRUE(Contains(help, part)) << part;
}

}  // namespace
