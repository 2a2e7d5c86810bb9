// Damaged and hostile inputs run through the real programs headless: each row places
// files in a fresh folder, types its keys and checks what the user gets (the message
// naming the file or the field, then the way on: the program's own re-ask or the menu),
// that the program ends by itself (a hang is killed and fails the row) and that no data
// file changed, byte for byte, unless the row says which one the program writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/element_file.h"
#include "format/cga_layout.h"
#include "files/map_image.h"
#include "files/station_file.h"
#include "files/station_pair.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

constexpr int kTimeoutSeconds = 60;
const char* const kClock = "11-25-2026 12:00:00";

// ---- Files ----

// OSCAR 7 as published for 25 November 2026 (a set the model takes), under `name`.
files::ElementRecord Oscar7(const std::string& name = "AO7") {
  return {name, 26, 328.55633844, 101.9864f, 343.4523f, 0.0012238f, 184.2864f, 327.4930f,
          12.53700728, -2.0E-7, 610, 145.9775f};
}

std::string Record(const files::ElementRecord& r) {
  files::Result<files::RawRecord> raw = files::EncodeElementRecord(r);
  if (!raw) {
    ADD_FAILURE() << raw.message;
    return std::string(files::kRecordSize, '\0');
  }
  return std::string(reinterpret_cast<const char*>(raw->data()), raw->size());
}

std::string Records(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += Record(Oscar7(std::string("S").append(std::to_string(i))));
  return bytes;
}

// Bytes of a fixed pseudo-random sequence (the same in every run).
std::string RandomBytes(std::size_t n, std::uint32_t seed) {
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes += static_cast<char>(seed >> 24);
  }
  return bytes;
}

// A satellite record of random bytes; the first byte is a letter so that the slot is
// not empty, and `epochYear26` puts 26 into the epoch year so the set reaches the model.
std::string RandomRecord(std::uint32_t seed, bool epochYear26) {
  std::string bytes = RandomBytes(files::kRecordSize, seed);
  bytes[0] = 'R';
  if (epochYear26) {
    bytes[files::element_layout::kEpochYear] = 26;
    bytes[files::element_layout::kEpochYear + 1] = 0;
  }
  return bytes;
}

const std::string kQth = files::StationFileText(test_support::GreenwichStation());
const std::string kMap = files::MapImageBytes(files::MapBuffer{});
// Maps that record the map values they were drawn for (QTH.DAT's are those of centre 0).
const std::string kMapFor0 = files::MapImageBytes(files::WithPairRecord({}, *files::MapSettingsForCentre(0)));
const std::string kMapFor90 = files::MapImageBytes(files::WithPairRecord({}, *files::MapSettingsForCentre(90)));
// The screen breaks the message into lines; its first and last words.
const std::string kPairRefused = "MAP.DAT was drawn for the map values 270,477,1105, but QTH.DAT holds";

// A folder the predictor and the tracker run in, with `changes` over the good files
// (an empty name removes nothing; every file named is written as given).
Files StationFolder(Files changes) {
  Files f = {{"ELEMENTS.DAT", Record(Oscar7())}, {"QTH.DAT", kQth}, {"MAP.DAT", kMap}};
  for (auto& [name, bytes] : changes) f[name] = bytes;
  return f;
}

// ---- Runs ----

struct Row {
  std::string name;
  std::string program;                // the binary
  Files files;                        // placed in the fresh folder
  std::string keys;
  std::vector<std::string> onScreen;  // each must be on the final screen
  std::vector<std::string> offScreen; // none of these may be
  std::string handOver = "ORBHOME";   // the menu the program ends with ("" : none expected)
  int status = 0;
  std::set<std::string> written = {}; // the files the program may write
  std::function<void(const fs::path&)> check = {};  // more checks of the folder afterwards
};

// Contents that stand for what is not a regular file at a data file's name.
const std::string kAFolder = "<a folder>";
const std::string kAFifo = "<a FIFO nobody writes>";
const std::string kADevice = "<a link to /dev/zero>";

void Place(const fs::path& path, const std::string& bytes) {
  if (bytes == kAFolder) {
    fs::create_directory(path);
  } else if (bytes == kAFifo) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  } else if (bytes == kADevice) {
    fs::create_symlink("/dev/zero", path);
  } else {
    test_support::WriteFile(path, bytes);
  }
}

std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) out += (c >= 0x20 && c < 0x7F) || c == '\n' ? c : '.';
  return out;
}

void RunRow(const Row& row) {
  SCOPED_TRACE(row.name);
  const fs::path dir = test_support::FreshFolder("bad-input/" + row.name);
  for (const auto& [name, bytes] : row.files) Place(dir / name, bytes);
  const Files before = test_support::FolderFiles(dir);

  const test_support::Run run =
      test_support::RunHeadlessFor(kTimeoutSeconds, row.program, dir, row.keys, {{"ORBIT_CLOCK", kClock}});

  ASSERT_FALSE(run.timedOut) << "still running after " << kTimeoutSeconds << " s";
  EXPECT_EQ(run.status, row.status) << run.stderrText << "\n" << Printable(run.screen);
  if (!row.handOver.empty()) {
    EXPECT_EQ(run.stderrText, "hand-over: " + row.handOver + "\n");
  }
  for (const std::string& text : row.onScreen)
    EXPECT_NE(run.screen.find(text), std::string::npos) << "missing: " << text << "\n" << Printable(run.screen);
  for (const std::string& text : row.offScreen)
    EXPECT_EQ(run.screen.find(text), std::string::npos) << "unexpected: " << text << "\n" << Printable(run.screen);

  const Files after = test_support::FolderFiles(dir);
  for (const auto& [name, bytes] : before) {
    if (row.written.count(name)) continue;
    auto found = after.find(name);
    ASSERT_NE(found, after.end()) << name << " was removed";
    EXPECT_TRUE(found->second == bytes) << name << " was changed";
  }
  for (const auto& [name, bytes] : after)
    if (!before.count(name) && !row.written.count(name)) ADD_FAILURE() << name << " was created";
  if (row.check) row.check(dir);
  for (const auto& [name, bytes] : row.files) {
    if (bytes == kAFolder || bytes == kAFifo || bytes == kADevice) {
      EXPECT_FALSE(fs::is_regular_file(dir / name)) << name << " was replaced by a file";
    }
  }
}

// The predictor's run dialog for the 25th of November 2026, 12:00 for an hour at
// 10-minute steps, to the screen; then entry 1, the stored frequency, the table, a key.
const std::string kPredictorRun = "26\n11\n25\n12\n0\n1\n0\n10\nS1\n0\n<Idle 1000000>x";
// The tracker: Enter keeps the clock's date and its time; a while of tracking; Esc.
const std::string kTrackerRun = "\n\n<Idle 200><Esc>";

const std::string kElementsCut = Record(Oscar7()).substr(0, 61);
const std::string kElementsAndAByte = Record(Oscar7()) + "X";
const std::string kElements2000 = Records(32) + RandomBytes(2000 - 32 * 62, 7);

std::string WithEccentricity(float e) {
  files::ElementRecord r = Oscar7();
  r.Eccentricity = e;
  return Record(r);
}
std::string WithMeanMotion(double n) {
  files::ElementRecord r = Oscar7();
  r.MeanMotion = n;
  return Record(r);
}

std::string WithDecay(double decay) {
  files::ElementRecord r = Oscar7();
  r.DecayRate = decay;
  return Record(r);
}
std::string WithEpochDay(double day) {
  files::ElementRecord r = Oscar7();
  r.EpochDay = day;
  return Record(r);
}

const std::string kCall200 = std::string(200, 'K');
const std::string kQthCall200 = "51.5,0,45,\"" + kCall200 + "\",180,320,948,2\r\n";

TEST(BadInput, Predictor) {
  const std::string p = PREDICTOR_BINARY;
  // The line is longer than the screen: it goes on in column 1 of the next row.
  const std::string cannotUse = "CANNOT BE USED: ECCENTRICITY MUST BE FROM 0 TO BELOW\n1 AND MEAN MOTION ABOVE 0.";
  const std::string notFinite = "CANNOT BE USED AT THE TIMES ASKED: THE ORBIT WORKED O\nUT FROM THEM IS NOT A FINITE NUMBER.";
  const std::vector<Row> rows = {
      {"predictor-elements-0", p, StationFolder({{"ELEMENTS.DAT", ""}}), kPredictorRun,
       {"NO SATELLITES IN FILE ELEMENTS.DAT. USE THE ELEMENT EDITOR TO ADD SOME.",
        "DEPRESS ANY KEY TO RETURN TO MENU."}},
      // The last byte, the beacon's exponent, is cut off: the missing byte reads as 0,
      // so the stored beacon reads as 0 MHz, which the user sees and may change.
      {"predictor-elements-61", p, StationFolder({{"ELEMENTS.DAT", kElementsCut}}), kPredictorRun,
       {"Freq.,MHz           0\n", "END OF JOB.", "DEPRESS ANY KEY TO RETURN TO MENU."}},
      // One byte after the first record is a satellite "X" whose other bytes read as 0
      // (its name is X and nine NULs, which the PC shows as blanks).
      {"predictor-elements-63", p, StationFolder({{"ELEMENTS.DAT", kElementsAndAByte}}), kPredictorRun,
       {"ELEMENTS FOR SATELLITE X" + std::string(9, '\0') + " NOT FROM INQUIRY YEAR OR PRECEEDING YEAR.",
        "DEPRESS ANY KEY TO RETURN TO MENU."}},
      // 32 records and 16 bytes: slots 1 to 20 are the satellites, the rest is never read.
      {"predictor-elements-2000-menu", p, StationFolder({{"ELEMENTS.DAT", kElements2000}}),
       "26\n11\n25\n12\n0\n1\n0\n10\nS", {"Entry #  1  for S1\n", "Entry #  20  for S20\nSelect Entry #"},
       {"S21"}, "", 3},
      {"predictor-elements-2000", p, StationFolder({{"ELEMENTS.DAT", kElements2000}}),
       "26\n11\n25\n12\n0\n1\n0\n10\nS20\n0\n<Idle 1000000>x", {"END OF JOB."}},
      {"predictor-eccentricity-1.5", p, StationFolder({{"ELEMENTS.DAT", WithEccentricity(1.5f)}}),
       kPredictorRun, {"ELEMENTS FOR SATELLITE AO7 " + cannotUse, "DEPRESS ANY KEY TO RETURN TO MENU."},
       {"Orbital Elements", "END OF JOB."}},
      {"predictor-mean-motion-0", p, StationFolder({{"ELEMENTS.DAT", WithMeanMotion(0)}}), kPredictorRun,
       {"ELEMENTS FOR SATELLITE AO7 " + cannotUse}, {"Orbital Elements", "END OF JOB."}},
      // Sets the model takes whose orbit overflows at the asked time: refused before
      // anything is printed, never a row of every step as if the satellite were up.
      {"predictor-mean-motion-1.69e38", p, StationFolder({{"ELEMENTS.DAT", WithMeanMotion(1.69e38)}}),
       kPredictorRun, {"ELEMENTS FOR SATELLITE AO7 " + notFinite, "DEPRESS ANY KEY TO RETURN TO MENU."},
       {"Orbital Elements", "END OF JOB."}},
      {"predictor-decay-1e38", p, StationFolder({{"ELEMENTS.DAT", WithDecay(1e38)}}), kPredictorRun,
       {"ELEMENTS FOR SATELLITE AO7 " + notFinite}, {"Orbital Elements", "END OF JOB."}},
      {"predictor-epoch-day-1.69e38", p, StationFolder({{"ELEMENTS.DAT", WithEpochDay(1.69e38)}}), kPredictorRun,
       {"ELEMENTS FOR SATELLITE AO7 " + notFinite}, {"Orbital Elements", "END OF JOB."}},
      {"predictor-start-1e30-minutes", p, StationFolder({}), "26\n11\n25\n12\n1E30\n1\n0\n10\nS1\n0\n<Idle 1000000>x",
       {"ELEMENTS FOR SATELLITE AO7 " + notFinite}, {"Orbital Elements", "END OF JOB."}},
      {"predictor-random-record", p, StationFolder({{"ELEMENTS.DAT", RandomRecord(1, false)}}),
       kPredictorRun, {"NOT FROM INQUIRY YEAR OR PRECEEDING YEAR.", "DEPRESS ANY KEY TO RETURN TO MENU."}},
      {"predictor-random-record-of-this-year", p,
       StationFolder({{"ELEMENTS.DAT", RandomRecord(2, true)}}), kPredictorRun,
       {"CANNOT BE USED: ECCENTRICITY MUST BE FROM 0 TO", "DEPRESS ANY KEY TO RETURN TO MENU."}},
      // MAP.DAT drawn for the map centred on 90 beside a QTH.DAT of the map on 0: a
      // station set-up stopped between its two files.
      {"predictor-map-of-another-centre", p, StationFolder({{"MAP.DAT", kMapFor90}}), kPredictorRun,
       {kPairRefused, "Depress any key to return to the menu."}, {"Orbital Elements"}},
      {"predictor-map-of-this-centre", p, StationFolder({{"MAP.DAT", kMapFor0}}), kPredictorRun, {"END OF JOB."}},
      // What is not a regular file at a data file's name: refused by name, never read.
      {"predictor-elements-fifo", p, StationFolder({{"ELEMENTS.DAT", kAFifo}}), kPredictorRun,
       {"ELEMENTS.DAT cannot be read: it is a FIFO (named pipe), not a regular\n"}},
      {"predictor-elements-device", p, StationFolder({{"ELEMENTS.DAT", kADevice}}), kPredictorRun,
       {"ELEMENTS.DAT cannot be read: it is a device, not a regular file"}},
      {"predictor-qth-fifo", p, StationFolder({{"QTH.DAT", kAFifo}}), kPredictorRun,
       {"QTH.DAT is a FIFO (named pipe), not a regular file", "Depress any key to return to the menu."}},
      {"predictor-qth-folder", p, StationFolder({{"QTH.DAT", kAFolder}}), kPredictorRun,
       {"QTH.DAT is a folder, not a file", "Depress any key to return to the menu."}},
      {"predictor-qth-empty", p, StationFolder({{"QTH.DAT", ""}}), kPredictorRun,
       {"QTH.DAT holds 0 values; 4 are needed", "Depress any key to return to the menu."}},
      {"predictor-qth-three-values", p, StationFolder({{"QTH.DAT", "51.5,0,45\r\n"}}), kPredictorRun,
       {"QTH.DAT holds 3 values; 4 are needed", "Depress any key to return to the menu."}},
      {"predictor-qth-latitude-abc", p, StationFolder({{"QTH.DAT", "abc,0,45,\"G0ABC\",180,320,948,2\r\n"}}),
       kPredictorRun,
       {"QTH.DAT: the station latitude \"abc\" is not a number", "Depress any key to return to the menu."}},
      // The call sign is cut to its first 10 characters, as the program holds it.
      {"predictor-qth-latitude-91", p, StationFolder({{"QTH.DAT", "91,0,45,\"G0ABC\",180,320,948,2\r\n"}}),
       kPredictorRun, {"QTH.DAT: the station latitude \"91\" is outside -90 to 90", "Depress any key"},
       {"Orbital Elements"}},
      {"predictor-qth-longitude-1e30", p,
       StationFolder({{"QTH.DAT", "51.5,1e30,45,\"G0ABC\",180,320,948,2\r\n"}}), kPredictorRun,
       {"QTH.DAT: the station longitude \"1e30\" is outside 0 to 360", "Depress any key"}, {"Orbital Elements"}},
      // A height no station has: every row would show as visible with %NaN.
      {"predictor-qth-height-1e38", p, StationFolder({{"QTH.DAT", "51.5,0,1E+38,\"G0ABC\",180,320,948,2\r\n"}}),
       kPredictorRun, {"QTH.DAT: the station height \"1E+38\" is outside -1000 to 10000", "Depress any key"},
       {"Orbital Elements", "NaN"}},
      {"predictor-qth-call-200", p, StationFolder({{"QTH.DAT", kQthCall200}}), kPredictorRun,
       {"\nKKKKKKKKKK  Lat.= 51.5", "END OF JOB."}, {"KKKKKKKKKKK"}},
      // The year's line input takes 255 characters (beeping for more); the number they
      // make does not fit, so the question is asked again.
      {"predictor-line-of-10000-reasked", p, StationFolder({}), std::string(10000, '1') + "\n",
       {"\nStart: Year = " + std::string(66, '1') + "\n" + std::string(80, '1') + "\n" +
        std::string(80, '1') + "\n" + std::string(29, '1') + "\n?Redo from start\nStart: Year =\n"},
       {}, "", 3},
      {"predictor-line-of-10000", p, StationFolder({}), std::string(10000, '1') + "\n" + kPredictorRun,
       {"END OF JOB."}},
  };
  for (const Row& row : rows) RunRow(row);
}

TEST(BadInput, Tracker) {
  const std::string t = TRACKER_BINARY;
  const std::string menu = "ORBHOME.BAS";
  std::string wrongHeader = kMap;
  wrongHeader[0] = '\xFE';
  const std::string row1 = "      AO7       7    10     3631     1450    78.0   344.7       622      189\n";
  const std::string stale = " NOT FROM CURRENT OR PRECEEDING YEAR.\n";
  const std::string back = "Depress any key to return to the menu.";
  const std::vector<Row> rows = {
      // No satellites: the table stands empty until Esc.
      {"tracker-elements-0", t, StationFolder({{"ELEMENTS.DAT", ""}}), kTrackerRun,
       {"  ----------  ---   ---   ------   ------   -----   -----    ------    -----\n"}, {"AO7"}, menu},
      // The tracker does not read the beacon, so the cut-off byte changes nothing.
      {"tracker-elements-61", t, StationFolder({{"ELEMENTS.DAT", kElementsCut}}), kTrackerRun, {row1}, {}, menu},
      {"tracker-elements-63", t, StationFolder({{"ELEMENTS.DAT", kElementsAndAByte}}), kTrackerRun,
       {"ELEMENTS FOR SATELLITE X" + std::string(9, '\0') + stale, "DEPRESS ANY KEY TO CONTINUE."}, {}, menu},
      // Only the first eight satellites are tracked.
      {"tracker-elements-2000", t, StationFolder({{"ELEMENTS.DAT", kElements2000}}), kTrackerRun,
       {"\n      S1        7    10", "\n      S8        7    10"}, {"S9"}, menu},
      {"tracker-eccentricity-1.5", t, StationFolder({{"ELEMENTS.DAT", WithEccentricity(1.5f)}}), kTrackerRun,
       {"ELEMENTS FOR SATELLITE AO7 CANNOT BE USED.\n", "DEPRESS ANY KEY TO CONTINUE."}, {}, menu},
      {"tracker-mean-motion-0", t, StationFolder({{"ELEMENTS.DAT", WithMeanMotion(0)}}), kTrackerRun,
       {"ELEMENTS FOR SATELLITE AO7 CANNOT BE USED.\n", "DEPRESS ANY KEY TO CONTINUE."}, {}, menu},
      // Sets the model takes whose orbit overflows at the clock's time: the notice, never
      // a row of "%NaN".
      {"tracker-mean-motion-1.69e38", t, StationFolder({{"ELEMENTS.DAT", WithMeanMotion(1.69e38)}}), kTrackerRun,
       {"ELEMENTS FOR SATELLITE AO7 CANNOT BE USED.\n", "DEPRESS ANY KEY TO CONTINUE."}, {"%"}, menu},
      {"tracker-decay-1e38", t, StationFolder({{"ELEMENTS.DAT", WithDecay(1e38)}}), kTrackerRun,
       {"ELEMENTS FOR SATELLITE AO7 CANNOT BE USED.\n", "DEPRESS ANY KEY TO CONTINUE."}, {"%"}, menu},
      {"tracker-epoch-day-1.69e38", t, StationFolder({{"ELEMENTS.DAT", WithEpochDay(1.69e38)}}), kTrackerRun,
       {"ELEMENTS FOR SATELLITE AO7 CANNOT BE USED.\n", "DEPRESS ANY KEY TO CONTINUE."}, {"%"}, menu},
      // A name with the bytes printing acts on: shown as '?', in its place on the row,
      // and in the notices; the cursor is never moved.
      {"tracker-name-control-bytes", t, StationFolder({{"ELEMENTS.DAT", Record(Oscar7("A\a\b\r\n7"))}}),
       kTrackerRun, {"\n    A????7      7    10     3631     1450    78.0   344.7       622      189\n"}, {}, menu},
      {"tracker-name-control-bytes-notice", t,
       StationFolder({{"ELEMENTS.DAT", Record([] { auto r = Oscar7("A\a\b\r\n7"); r.Eccentricity = 1.5f; return r; }())}}),
       kTrackerRun, {"ELEMENTS FOR SATELLITE A????7 CANNOT BE USED.\n"}, {}, menu},
      {"tracker-random-record", t, StationFolder({{"ELEMENTS.DAT", RandomRecord(1, false)}}), kTrackerRun,
       {stale}, {}, menu},
      {"tracker-random-record-of-this-year", t, StationFolder({{"ELEMENTS.DAT", RandomRecord(2, true)}}),
       kTrackerRun, {" CANNOT BE USED.\n"}, {}, menu},
      {"tracker-qth-empty", t, StationFolder({{"QTH.DAT", ""}}), kTrackerRun,
       {"QTH.DAT holds 0 values; 8 are needed", back}, {}, menu},
      {"tracker-qth-three-values", t, StationFolder({{"QTH.DAT", "51.5,0,45\r\n"}}), kTrackerRun,
       {"QTH.DAT holds 3 values; 8 are needed", back}, {}, menu},
      {"tracker-qth-latitude-abc", t, StationFolder({{"QTH.DAT", "abc,0,45,\"G0ABC\",180,320,948,2\r\n"}}),
       kTrackerRun, {"QTH.DAT: the station latitude \"abc\" is not a number", back}, {}, menu},
      {"tracker-qth-latitude-91", t, StationFolder({{"QTH.DAT", "91,0,45,\"G0ABC\",180,320,948,2\r\n"}}),
       kTrackerRun, {"QTH.DAT: the station latitude \"91\" is outside -90 to 90", back}, {}, menu},
      {"tracker-qth-height-1e38", t, StationFolder({{"QTH.DAT", "51.5,0,1E+38,\"G0ABC\",180,320,948,2\r\n"}}),
       kTrackerRun, {"QTH.DAT: the station height \"1E+38\" is outside -1000 to 10000", back}, {"CANNOT BE USED"}, menu},
      {"tracker-qth-color-16", t, StationFolder({{"QTH.DAT", "51.5,0,45,\"G0ABC\",180,320,948,16\r\n"}}),
       kTrackerRun, {"QTH.DAT: the map color \"16\" is outside 1 to 15", back}, {}, menu},
      {"tracker-qth-call-200", t, StationFolder({{"QTH.DAT", kQthCall200}}), kTrackerRun,
       {std::string(34, ' ') + std::string(10, 'K') + "\n", row1}, {std::string(11, 'K')}, menu},
      {"tracker-map-of-another-centre", t, StationFolder({{"MAP.DAT", kMapFor90}}), kTrackerRun,
       {kPairRefused, back}, {}, menu},
      {"tracker-map-of-this-centre", t, StationFolder({{"MAP.DAT", kMapFor0}}), kTrackerRun, {row1}, {}, menu},
      {"tracker-elements-fifo", t, StationFolder({{"ELEMENTS.DAT", kAFifo}}), kTrackerRun,
       {"ELEMENTS.DAT cannot be read: it is a FIFO (named pipe), not a regular", back}, {}, menu},
      {"tracker-qth-device", t, StationFolder({{"QTH.DAT", kADevice}}), kTrackerRun,
       {"QTH.DAT is a device, not a regular file", back}, {}, menu},
      {"tracker-map-fifo", t, StationFolder({{"MAP.DAT", kAFifo}}), kTrackerRun,
       {"MAP.DAT is a FIFO (named pipe), not a regular file", back}, {}, menu},
      {"tracker-map-device", t, StationFolder({{"MAP.DAT", kADevice}}), kTrackerRun,
       {"MAP.DAT is a device, not a regular file", back}, {}, menu},
      {"tracker-map-16390", t, StationFolder({{"MAP.DAT", kMap.substr(0, 16390)}}), kTrackerRun,
       {"MAP.DAT is 16390 bytes long; a map image is 16391", back}, {}, menu},
      {"tracker-map-wrong-header", t, StationFolder({{"MAP.DAT", wrongHeader}}), kTrackerRun,
       {"MAP.DAT does not begin with the map image header FD 00 B8 00 00 00 40", back}, {}, menu},
      // The clock's date is a line input too: 255 characters, refused by the clock, asked
      // again; Enter then keeps the date.
      {"tracker-line-of-10000", t, StationFolder({}), std::string(10000, '1') + "\n" + kTrackerRun,
       {row1}, {}, menu},
  };
  for (const Row& row : rows) RunRow(row);
}

TEST(BadInput, ElementEditor) {
  const std::string e = EDITOR_BINARY;
  const std::string menu = "Do you wish to Add (A), Change/View (C) or Delete (D)\n";
  // Deleting S1 from the file of 2000 bytes moves S2..S20 up one slot, empties slot 20
  // and keeps the 760 bytes beyond slot 20 as they were.
  auto deleted = [](const fs::path& dir) {
    const std::string after = test_support::ReadFile(dir / "ELEMENTS.DAT");
    ASSERT_EQ(after.size(), kElements2000.size());
    EXPECT_TRUE(after.compare(0, 19 * 62, kElements2000, 62, 19 * 62) == 0) << "slots 2..20 not moved up";
    EXPECT_EQ(after.substr(19 * 62, 10), std::string(10, ' '));
    EXPECT_EQ(after.substr(19 * 62 + 10, 52), std::string(52, '\0'));
    EXPECT_TRUE(after.compare(20 * 62, std::string::npos, kElements2000, 20 * 62) == 0)
        << "bytes beyond slot 20 changed";
  };
  const std::vector<Row> rows = {
      {"editor-elements-0", e, {{"ELEMENTS.DAT", ""}}, "E",
       {"Elements for the following satellites are in the file:\n\n\n" + menu}},
      // The view of the cut-off record: the beacon reads as 0; N leaves the file alone.
      {"editor-elements-61-view", e, {{"ELEMENTS.DAT", kElementsCut}}, "CAO7\n",
       {"Satellite       =  AO7\n", "Beacon Freq.    =  0\n",
        "Do you wish to update elements for this satellite (Y/N)?"}, {}, "", 3},
      {"editor-elements-61", e, {{"ELEMENTS.DAT", kElementsCut}}, "CAO7\nNE", {"AO7\n", menu}},
      {"editor-elements-63", e, {{"ELEMENTS.DAT", kElementsAndAByte}}, "E",
       {"\nAO7\nX" + std::string(9, '\0') + "\n\n" + menu}},
      {"editor-elements-2000", e, {{"ELEMENTS.DAT", kElements2000}}, "E", {"\nS1\n", "\nS20\n\n" + menu}, {"S21"}},
      {"editor-elements-2000-delete", e, {{"ELEMENTS.DAT", kElements2000}}, "DS1\nYE",
       {"in the file:\n\nS2\n", "\nS20\n\n" + menu}, {"\nS1\n", "S21"}, "ORBHOME", 0, {"ELEMENTS.DAT"}, deleted},
      {"editor-elements-fifo", e, {{"ELEMENTS.DAT", kAFifo}}, "x",
       {"ELEMENTS.DAT cannot be read: it is a FIFO (named pipe), not a regular file", "Depress any key"}},
      {"editor-elements-folder", e, {{"ELEMENTS.DAT", kAFolder}}, "x",
       {"ELEMENTS.DAT cannot be read: it is a folder, not a file", "Depress any key"}},
      {"editor-random-record", e, {{"ELEMENTS.DAT", RandomRecord(1, false)}}, "E", {menu}},
  };
  for (const Row& row : rows) RunRow(row);
}

// The station set-up, answering 10 N, 20 W, 5 m, call sign AB, the map on 0, green.
const std::string kSetupRun = "y10\n20\n5\nAB\n0\n2\nx";

bool MapPixel(const std::string& mapFile, int x, int y) {
  const std::size_t byte = files::kMapHeaderSize + static_cast<std::size_t>(format::CgaPixelByte(x, y));
  return (static_cast<unsigned char>(mapFile.at(byte)) >> format::CgaPixelBit(x)) & 1;
}

// The pixels set on the map: the bytes the screen shows (8000 from 0, 8000 from 2000h).
int MapPixelCount(const std::string& mapFile) {
  int n = 0;
  for (std::size_t band : {0x0000u, 0x2000u})
    for (std::size_t i = 0; i < 8000; ++i)
      n += __builtin_popcount(static_cast<unsigned char>(mapFile.at(files::kMapHeaderSize + band + i)));
  return n;
}

TEST(BadInput, StationSetup) {
  const std::string s = STATION_SETUP_BINARY;
  const Files old = {{"QTH.DAT", kQth}, {"MAP.DAT", kMap}};
  auto with = [&](const std::string& latlong) {
    Files f = old;
    f["LATLONG.DAT"] = latlong;
    return f;
  };
  // 0 N 90 W is drawn at (163, 93). The point of latitude 1E30 lies far outside the map
  // and is not drawn, but its longitude, 10 W, gives the column 303 all the same; the
  // point of longitude -720 then keeps that column and is drawn at (303, 58). The last
  // pair is never drawn.
  auto twoPoints = [](const fs::path& dir) {
    const std::string map = test_support::ReadFile(dir / "MAP.DAT");
    ASSERT_EQ(map.size(), static_cast<std::size_t>(files::kMapFileSize));
    EXPECT_TRUE(MapPixel(map, 163, 93));
    EXPECT_TRUE(MapPixel(map, 303, 58));
    EXPECT_EQ(MapPixelCount(map), 2);
    EXPECT_EQ(test_support::ReadFile(dir / "QTH.DAT"), "10,20,5,\"AB\",180,320,948,2\r\n");
  };
  const std::string unusable = "The input file LATLONG.DAT cannot be used:";
  const std::vector<Row> rows = {
      {"setup-latlong-odd-count", s, with("10,20\n30\n"), kSetupRun,
       {unusable, "LATLONG.DAT holds an odd count of numbers (3): the last, on line 2, is",
        "Depress any key to return to the menu."}},
      {"setup-latlong-not-a-number", s, with("10,20\n30,x\n1,2\n"), kSetupRun,
       {unusable, "LATLONG.DAT line 2: \"x\" is not a number"}},
      {"setup-latlong-1e30-and-minus-720", s, with("0,90\n1E30,10\n45,-720\n0,0\n"), kSetupRun,
       {"STATION PARAMETER UPDATE COMPLETED AND SAVED"}, {}, "ORBHOME", 0, {"QTH.DAT", "MAP.DAT"},
       twoPoints},
      {"setup-latlong-fifo", s, with(kAFifo), kSetupRun,
       {unusable, "LATLONG.DAT is a FIFO (named pipe), not a regular file"}},
      {"setup-latlong-device", s, with(kADevice), kSetupRun,
       {unusable, "LATLONG.DAT is a device, not a regular file"}},
      // A line of 10,000 characters for the call sign: 255 are taken, and a call sign of
      // more than 10 characters is refused and asked again.
      {"setup-line-of-10000", s, with("0,90\n0,0\n"),
       "y10\n20\n5\n" + std::string(10000, 'K') + "\nAB\n0\n2\nx",
       {"STATION PARAMETER UPDATE COMPLETED AND SAVED"}, {}, "ORBHOME", 0, {"QTH.DAT", "MAP.DAT"}},
  };
  for (const Row& row : rows) RunRow(row);
}

}  // namespace

// A QTH.DAT that is there but cannot be read is named as such, not taken for a missing
// file: the user is not told to set the station up again.
TEST(BadInput, AStationFileThatIsAFolderIsNamed) {
  struct Case {
    const char* program;
    std::string keys;
    std::string menu;  // the name each program hands over with
  } cases[] = {{PREDICTOR_BINARY, kPredictorRun, "ORBHOME"}, {TRACKER_BINARY, kTrackerRun, "ORBHOME.BAS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const fs::path dir = test_support::FreshFolder("bad-input/qth-folder");
    for (const auto& [name, bytes] : StationFolder({})) test_support::WriteFile(dir / name, bytes);
    fs::remove(dir / "QTH.DAT");
    fs::create_directory(dir / "QTH.DAT");
    const test_support::Run run =
        test_support::RunHeadlessFor(kTimeoutSeconds, c.program, dir, c.keys + "x", {{"ORBIT_CLOCK", kClock}});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.stderrText, "hand-over: " + c.menu + "\n");
    EXPECT_NE(run.screen.find("QTH.DAT is a folder, not a file"), std::string::npos) << Printable(run.screen);
    EXPECT_EQ(run.screen.find("missing"), std::string::npos) << Printable(run.screen);
    EXPECT_TRUE(fs::is_directory(dir / "QTH.DAT"));
    fs::remove_all(dir);
  }
}
