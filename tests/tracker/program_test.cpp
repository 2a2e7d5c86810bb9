// The tracker program run headless: start-up screens, the table, the map, F9 and F10.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/map_projection.h"
#include "files/satellite_table.h"
#include "orbit/orbit_model.h"
#include "tests/support/run_program.h"
#include "tests/tracker/station_folder.h"

namespace {

using test_support::ScreenRow;
using tracker_test::Oscar7;
using tracker_test::Rising;

const std::string kHandOver = "hand-over: ORBHOME.BAS";

test_support::Run Track(const std::filesystem::path& folder, const std::string& keys,
                        const std::string& clock = tracker_test::kClock) {
  return test_support::RunHeadless(TRACKER_BINARY, folder, keys, {{"ORBIT_CLOCK", clock}});
}

// A folder with the Greenwich station, the pattern map and these satellites.
std::filesystem::path Station(const std::string& name, const std::vector<files::ElementRecord>& sats) {
  auto folder = test_support::FreshFolder("tracker-" + name);
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, sats);
  return folder;
}

void ExpectHandOver(const test_support::Run& run) {
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find(kHandOver), std::string::npos) << run.stderrText;
}

// A plain PBM picture, one flag per pixel.
struct Picture {
  int width = 0, height = 0;
  std::vector<bool> pixels;
  bool at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
Picture ReadPbm(const std::string& text) {
  Picture p;
  std::size_t pos = text.find("P1");
  EXPECT_NE(pos, std::string::npos) << "no plain PBM";
  if (pos == std::string::npos) return p;
  std::vector<long> numbers;
  std::string digits;
  for (std::size_t i = pos + 2; i < text.size() && numbers.size() < 2; ++i) {
    if (text[i] == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      digits += text[i];
    } else if (!digits.empty()) {
      numbers.push_back(std::stol(digits));
      digits.clear();
    }
    pos = i + 1;
  }
  p.width = static_cast<int>(numbers.at(0));
  p.height = static_cast<int>(numbers.at(1));
  for (std::size_t i = pos; i < text.size(); ++i)
    if (text[i] == '0' || text[i] == '1') p.pixels.push_back(text[i] == '1');
  EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width * p.height));
  return p;
}

// The pixels where two pictures differ, with their bounding box.
struct Difference {
  int count = 0;
  int left = 640, top = 200, right = -1, bottom = -1;
};
Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y)) {
        ++d.count;
        d.left = std::min(d.left, x);
        d.right = std::max(d.right, x);
        d.top = std::min(d.top, y);
        d.bottom = std::max(d.bottom, y);
      }
  return d;
}

// ---- Start-up ----

TEST(TrackerStartup, ClockDialogShowsTheClockAndAsksForTheDate) {
  auto folder = Station("dialog", {Oscar7()});
  test_support::Run run = Track(folder, "");  // ends at the first question
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.screen, test_support::Fixture("tracker", "clock_dialog.txt"));
  EXPECT_FALSE(run.picture.empty()) << "the dialog is text on the graphics screen";
}

TEST(TrackerStartup, RefusedDateOrTimeIsErasedAndAskedAgain) {
  auto folder = Station("refused", {Oscar7()});
  struct Case {
    const char* keys;
    const char* prompt;
  } cases[] = {
      {"13-45-26\n", "  ENTER NEW UTC DATE (MM-DD-YY)?.. IF NOT PRESS ENTER KEY."},
      {"tomorrow\n", "  ENTER NEW UTC DATE (MM-DD-YY)?.. IF NOT PRESS ENTER KEY."},
      {"\n25:00:00\n", "  ENTER NEW UTC TIME (HH:MM:SS)?.. IF NOT PRESS ENTER KEY."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test_support::Run run = Track(folder, c.keys);
    EXPECT_EQ(run.status, 3);  // waiting for the second answer
    EXPECT_EQ(ScreenRow(run.screen, 20), c.prompt);
    EXPECT_EQ(ScreenRow(run.screen, 12), "                             UTC DATE= 11-25-2026");
  }
}

TEST(TrackerStartup, TypedDateAndTimeSetTheProgramsClock) {
  auto folder = Station("set-clock", {Oscar7()});
  struct Case {
    const char* keys;
    const char* date;
    const char* time;
  } cases[] = {
      {"\n\n<Idle 1><Esc>", "11-25-2026", "12:00:00"},                      // Enter keeps both
      {"13-45-26\n12-01-26\n\n<Idle 1><Esc>", "12-01-2026", "12:00:00"},    // asked again
      {"\n99:99\n07:30\n<Idle 1><Esc>", "11-25-2026", "07:30:00"},
      {"01-02-2027\n23:59:58\n<Idle 1><Advance 3><Idle 1><Esc>", "01-03-2027", "00:00:01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test_support::Run run = Track(folder, c.keys);
    ExpectHandOver(run);
    EXPECT_EQ(ScreenRow(run.screen, 3), std::string("                            COORDINATES ON ") + c.date);
    EXPECT_EQ(ScreenRow(run.screen, 4), std::string("                                 AT ") + c.time + " UTC");
  }
}

TEST(TrackerStartup, MissingStationFileOrMapGivesTheSameScreen) {
  for (const char* missing : {"QTH.DAT", "MAP.DAT"}) {
    SCOPED_TRACE(missing);
    auto folder = Station(std::string("missing-") + missing, {Oscar7()});
    std::filesystem::remove(folder / missing);
    test_support::Run run = Track(folder, "x");
    ExpectHandOver(run);
    EXPECT_EQ(run.screen, test_support::Fixture("tracker", "missing_files.txt"));
  }
}

TEST(TrackerStartup, UnusableStationFileOrMapIsNamed) {
  struct Case {
    const char* file;
    const char* content;
    const char* named;
  } cases[] = {
      {"QTH.DAT", "51.5,0,45,\"G0ABC\"\r\n", "QTH.DAT"},
      {"QTH.DAT", "51.5,0,45,\"G0ABC\",180,320,x,2\r\n", "QTH.DAT"},
      {"MAP.DAT", "\xFD\x00\xB8\x00\x00\x00\x40short", "MAP.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    auto folder = Station("unusable", {Oscar7()});
    test_support::WriteFile(folder / c.file, c.content);
    test_support::Run run = Track(folder, "x");
    ExpectHandOver(run);
    EXPECT_NE(ScreenRow(run.screen, 8).find(c.named), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("         Depress any key to return to the menu."), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("UTC DATE"), std::string::npos) << "no dialog after the message";
  }
}

TEST(TrackerStartup, ElementFileThatCannotBeReadIsNamed) {
  auto folder = test_support::FreshFolder("tracker-elements-dir");
  tracker_test::WriteStation(folder);
  std::filesystem::create_directory(folder / "ELEMENTS.DAT");
  test_support::Run run = Track(folder, "x");
  ExpectHandOver(run);
  EXPECT_NE(ScreenRow(run.screen, 8).find("ELEMENTS.DAT"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("         Depress any key to return to the menu."), std::string::npos);
}

TEST(TrackerStartup, StaleElementsNoticeNamesTheSatellite) {
  files::ElementRecord old = Oscar7("OLD SAT");  // held as "OLD"
  old.EpochYear = 24;
  auto folder = Station("stale", {Oscar7("S1"), Oscar7("S2"), Rising("S3"), old, Oscar7("S5")});
  test_support::Run run = Track(folder, "\n\nx");
  ExpectHandOver(run);
  EXPECT_EQ(run.screen, test_support::Fixture("tracker", "stale_notice.txt"));
}

TEST(TrackerStartup, EpochMustBeFromTheClocksYearOrTheYearBefore) {
  struct Case {
    const char* clock;
    float epochYear;
    bool accepted;
  } cases[] = {
      {"11-25-2026 12:00:00", 26, true},  {"11-25-2026 12:00:00", 25, true},
      {"11-25-2026 12:00:00", 24, false}, {"11-25-2026 12:00:00", 27, false},
      {"06-01-1984 12:00:00", 84, true},  {"06-01-1984 12:00:00", 83, true},
      {"06-01-1984 12:00:00", 82, false}, {"01-01-2000 00:00:10", 0, true},
      {"01-01-2000 00:00:10", 99, false},  // 00 - 1 is -1, not 99
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clock) + " epoch " + std::to_string(c.epochYear));
    files::ElementRecord sat = Oscar7();
    sat.EpochYear = c.epochYear;
    auto folder = Station("epoch", {sat});
    test_support::Run run = Track(folder, "\n\n<Idle 1><Esc>", c.clock);
    ExpectHandOver(run);
    const bool notice = ScreenRow(run.screen, 1).find("NOT FROM CURRENT OR PRECEEDING YEAR.") != std::string::npos;
    EXPECT_EQ(!notice, c.accepted) << run.screen;
    if (c.accepted) {
      EXPECT_EQ(ScreenRow(run.screen, 9).substr(0, 9), "      AO7");
    }
  }
}

TEST(TrackerStartup, ElementsTheModelCannotUseAreNamed) {
  files::ElementRecord bad = Oscar7("BAD");
  bad.Eccentricity = 1.25f;
  auto folder = Station("cannot-use", {Oscar7(), bad});
  test_support::Run run = Track(folder, "\n\nx");
  ExpectHandOver(run);
  EXPECT_EQ(ScreenRow(run.screen, 1), "ELEMENTS FOR SATELLITE BAD CANNOT BE USED.");
  EXPECT_EQ(ScreenRow(run.screen, 2), "(Fresh element sets: element-import, or the element editor.)");
  EXPECT_EQ(ScreenRow(run.screen, 3), "");
  EXPECT_EQ(ScreenRow(run.screen, 4), "DEPRESS ANY KEY TO CONTINUE.");
}

// ---- The table ----

TEST(TrackerTable, RowsForAFixedInstant) {
  auto folder = Station("table", {Oscar7(), Rising()});
  test_support::Run run = Track(folder, "\n\n<Idle 2><Esc>");
  ExpectHandOver(run);
  EXPECT_TRUE(run.picture.empty()) << "the table is on the text screen";
  EXPECT_EQ(run.screen, test_support::Fixture("tracker", "table_two_satellites.txt"));
}

TEST(TrackerTable, CallSignIsCutAndCentredOnRowOne) {
  struct Case {
    const char* stored;
    const char* row1;
  } cases[] = {
      {"DL1ABC", "                                    DL1ABC"},        // columns 37 to 42
      {"DL ABC", "                                      DL"},          // cut at the blank
      {"ABCDEFGHIJKL", "                                  ABCDEFGHIJ"},  // the first 10
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    auto folder = test_support::FreshFolder("tracker-call");
    files::StationParameters station = tracker_test::Greenwich();
    station.StationCall = c.stored;
    tracker_test::WriteStation(folder, station);
    tracker_test::WriteElements(folder, {Oscar7()});
    test_support::Run run = Track(folder, "\n\n<Idle 1><Esc>");
    ExpectHandOver(run);
    EXPECT_EQ(ScreenRow(run.screen, 1), c.row1);
  }
}

TEST(TrackerTable, OnlyTheFirstEightSatellitesAreLoaded) {
  std::vector<files::ElementRecord> sats;
  for (int i = 1; i <= 12; ++i) sats.push_back(Oscar7("SAT" + std::to_string(i)));
  auto folder = Station("twelve", sats);
  test_support::Run run = Track(folder, "\n\n<Idle 16><Esc>");
  ExpectHandOver(run);
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ(ScreenRow(run.screen, 2 * i + 7).substr(0, 9), "     SAT" + std::to_string(i)) << run.screen;
  EXPECT_EQ(ScreenRow(run.screen, 24), "");
  EXPECT_EQ(ScreenRow(run.screen, 25), "");
  EXPECT_EQ(run.screen.find("SAT9"), std::string::npos);
}

TEST(TrackerTable, LoadingStopsAtAnEmptyNameOrEnd) {
  struct Case {
    std::vector<files::ElementRecord> sats;
    int loaded;
  } cases[] = {
      {{Oscar7("END"), Oscar7("S2")}, 0},
      {{Oscar7("S1"), Oscar7("S2"), Oscar7(" S3"), Oscar7("S4")}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loaded);
    auto folder = Station("stops", c.sats);
    // With no satellite the loop still takes one key per pass, so Esc ends it.
    test_support::Run run = Track(folder, "\n\n<Idle 8><Esc>");
    ExpectHandOver(run);
    for (int i = 1; i <= 4; ++i) {
      const bool shown = ScreenRow(run.screen, 2 * i + 7).find(std::string("S").append(std::to_string(i))) != std::string::npos;
      EXPECT_EQ(shown, i <= c.loaded) << run.screen;
    }
    EXPECT_EQ(ScreenRow(run.screen, 2), "                           REALTIME SATELLITE TRACKING");
  }
}

// ---- F9: table and map ----

TEST(TrackerViews, F9ShowsTheMapAndF9AgainTheTableFromSatelliteOne) {
  auto folder = Station("f9", {Oscar7(), Rising()});
  test_support::Run map = Track(folder, "\n\n<Idle 3><F9><Idle 2><Esc>");
  ExpectHandOver(map);
  ASSERT_FALSE(map.picture.empty()) << "Esc leaves the map shown";
  EXPECT_EQ(ScreenRow(map.screen, 23), "     NAME      AZ    EL   RNG Km   HGT Km    LAT.   LONG.     ORBIT    PHASE");
  EXPECT_EQ(ScreenRow(map.screen, 24), "  ----------  ---   ---   ------   ------   -----   -----    ------    -----");
  EXPECT_EQ(ScreenRow(map.screen, 25).substr(0, 12), "    RISING  ");  // the last step's satellite

  // Back on the table after one step: only satellite 1 has its row again.
  test_support::Run table = Track(folder, "\n\n<Idle 3><F9><Idle 2><F9><Idle 1><Esc>");
  ExpectHandOver(table);
  EXPECT_TRUE(table.picture.empty());
  EXPECT_EQ(ScreenRow(table.screen, 2), "                           REALTIME SATELLITE TRACKING");
  EXPECT_EQ(ScreenRow(table.screen, 9).substr(0, 9), "      AO7");
  EXPECT_EQ(ScreenRow(table.screen, 11), "");
}

TEST(TrackerViews, MapShowsTheImageTheStationAndOneCrossPerSatellite) {
  auto folder = Station("map-picture", {Oscar7()});
  test_support::Run run = Track(folder, "\n\n<F9><Idle 1><Esc>");
  ExpectHandOver(run);
  const Picture pic = ReadPbm(run.picture);
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 200);
  const files::MapBuffer map = tracker_test::PatternMap();

  // The map's own pixels, except for the station circle, the marker and the text rows.
  files::MapProjection projection(files::MapSettings{180, 320, 948});
  const int sx = static_cast<int>(projection.MapColumnFromLong(0));
  const int sy = static_cast<int>(projection.MapRowFromLat(51.5f));
  EXPECT_EQ(sx, 320);
  EXPECT_EQ(sy, 51);
  // The station circle: radius 2 across, 1 up and down (5/12 of 2, rounded).
  EXPECT_TRUE(pic.at(sx - 2, sy) && pic.at(sx + 2, sy) && pic.at(sx, sy - 1) && pic.at(sx, sy + 1));

  // Above the heading rows (pixel rows 176 on) the picture is the map, the station
  // circle and AO7's cross, which lies far from Greenwich at this instant.
  Picture mapOnly = pic;
  for (int y = 0; y < 176; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool nearStation = std::abs(x - sx) <= 2 && std::abs(y - sy) <= 1;
      if (!nearStation) mapOnly.pixels[static_cast<std::size_t>(y * 640 + x)] = test_support::MapPixel(map, x, y);
    }
  const Difference d = Compare(pic, mapOnly);
  ASSERT_EQ(d.count, 13) << "a plus sign of 9 + 5 - 1 pixels";
  ASSERT_EQ(d.right - d.left, 8);
  ASSERT_EQ(d.bottom - d.top, 4);
  for (int x = 0; x < 9; ++x) EXPECT_NE(pic.at(d.left + x, d.top + 2), mapOnly.at(d.left + x, d.top + 2));
  for (int y = 0; y < 5; ++y) EXPECT_NE(pic.at(d.left + 4, d.top + y), mapOnly.at(d.left + 4, d.top + y));

  // Its centre is AO7's sub-satellite point at this instant.
  orbit::OrbitModel model;
  model.station = orbit::SetupStationTracker(51.5f, 0, 45);
  model.BuildYearTable();
  files::Result<files::RawRecord> raw = files::EncodeElementRecord(Oscar7());
  ASSERT_TRUE(raw);
  orbit::Satellite sat = files::ToSatellite({1, "AO7", files::DecodeElementRecord(*raw)});
  const double t = orbit::TrackerDayNumber("11-25-2026", "12:00:00", sat.EpochYear);
  model.LookupYearAngle(sat.EpochYear);
  const orbit::Evaluation look = model.ComputeLookAngles(sat, model.UpdateSecular(sat, t), t);
  EXPECT_EQ(d.left + 4, static_cast<int>(projection.MapColumnFromLong(look.SubLong)));
  EXPECT_EQ(d.top + 2, static_cast<int>(projection.MapRowFromLat(look.SubLat)));
}

TEST(TrackerViews, AMarkerThatMovesRestoresTheMapExactly) {
  // Every marker drawn at noon and moved ten minutes later must leave the same picture
  // as the markers drawn straight away at ten past twelve.
  std::vector<files::ElementRecord> sats = {Oscar7(), Rising(), Oscar7("AO7B"), Rising("RISINGB")};
  sats[2].MeanAnomaly = 10;
  sats[3].MeanAnomaly = 200;
  auto folder = Station("moved", sats);
  test_support::Run moved = Track(folder, "\n\n<F9><Idle 4><Advance 600><Idle 4><Esc>");
  test_support::Run fresh = Track(folder, "\n\n<F9><Idle 4><Esc>", "11-25-2026 12:10:00");
  ExpectHandOver(moved);
  ExpectHandOver(fresh);
  ASSERT_FALSE(moved.picture.empty());
  EXPECT_EQ(moved.picture, fresh.picture);
  EXPECT_EQ(moved.screen, fresh.screen);
  // And they did move: the picture at noon is another one.
  test_support::Run noon = Track(folder, "\n\n<F9><Idle 4><Esc>");
  EXPECT_NE(noon.picture, fresh.picture);
}

TEST(TrackerViews, EveryReturnToTheMapStartsAfresh) {
  // A choice, markers and a disc on the map, the table, and the map again: the picture
  // after one pass is that of a first visit to the map at the same instant.
  auto folder = Station("map-again", {Oscar7(), Rising()});
  test_support::Run again = Track(folder, "\n\n<F9><F10>AO7\n<Idle 3><F9><Idle 2><F9><Idle 2><Esc>");
  test_support::Run first = Track(folder, "\n\n<F9><Idle 2><Esc>");
  ExpectHandOver(again);
  ExpectHandOver(first);
  ASSERT_FALSE(first.picture.empty());
  EXPECT_EQ(again.picture, first.picture);
  EXPECT_EQ(again.screen, first.screen);
}

// ---- F10: choosing a satellite on the map ----

TEST(TrackerChoice, KnownNameTurnsItsMarkerIntoADisc) {
  auto folder = Station("f10-known", {Oscar7(), Rising()});
  // The choice is made during AO7's step; at its next step the disc is drawn.
  test_support::Run chosen = Track(folder, "\n\n<F9><F10>AO7\n<Idle 3><Esc>");
  test_support::Run plain = Track(folder, "\n\n<F9><Idle 4><Esc>");
  ExpectHandOver(chosen);
  ExpectHandOver(plain);
  // Only AO7's line is shown on row 25, although RISING had the last step.
  EXPECT_EQ(ScreenRow(chosen.screen, 25).substr(0, 12), "      AO7   ");
  EXPECT_EQ(ScreenRow(plain.screen, 25).substr(0, 12), "    RISING  ");

  // Above the text rows the pictures differ by the disc in the place of the cross:
  // a flat ellipse 9 pixels wide less the plus sign.
  const Picture a = ReadPbm(chosen.picture), b = ReadPbm(plain.picture);
  Picture aTop = a, bTop = b;
  for (std::size_t i = 176 * 640; i < aTop.pixels.size(); ++i) aTop.pixels[i] = bTop.pixels[i] = false;
  const Difference d = Compare(aTop, bTop);
  ASSERT_EQ(d.right - d.left + 1, 7);  // the ellipse's ends lie on the plus sign
  ASSERT_EQ(d.bottom - d.top + 1, 5);
  const char* const ring[] = {"..##.##..", ".###.###.", ".........", ".###.###.", "..##.##.."};
  const int left = d.left - 1;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(a.at(left + x, d.top + y) != b.at(left + x, d.top + y), ring[y][x] == '#')
          << "at " << x << "," << y;
}

TEST(TrackerChoice, EnterAloneTurnsTheDiscBackIntoACross) {
  auto folder = Station("f10-clear", {Oscar7(), Rising()});
  // Cleared during AO7's step; AO7 then has two more steps, the second of which erases
  // the cross drawn by the first.
  test_support::Run cleared = Track(folder, "\n\n<F9><F10>AO7\n<Idle 3><F10>\n<Idle 5><Esc>");
  test_support::Run plain = Track(folder, "\n\n<F9><Idle 4><Esc>");
  ExpectHandOver(cleared);
  ASSERT_FALSE(plain.picture.empty());
  EXPECT_EQ(cleared.picture, plain.picture);
  EXPECT_EQ(cleared.screen, plain.screen);
}

TEST(TrackerChoice, TheQuestionAndItsAnswers) {
  auto folder = Station("f10-question", {Oscar7(), Rising()});
  struct Case {
    const char* keys;
    int status;
    const char* row25;
  } cases[] = {
      // The question, typing from column 43.
      {"\n\n<F9><F10>", 3, "WHICH SATELLITE. (DEPRESS ENTER TO EXIT)?"},
      {"\n\n<F9><F10>RIS", 3, "WHICH SATELLITE. (DEPRESS ENTER TO EXIT)? RIS"},
      // Backspace edits the reply; a reply stops at column 79, so that row 25 never
      // scrolls the map.
      {"\n\n<F9><F10>RIX<BS>S", 3, "WHICH SATELLITE. (DEPRESS ENTER TO EXIT)? RIS"},
      {"\n\n<F9><F10>abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH", 3,
       "WHICH SATELLITE. (DEPRESS ENTER TO EXIT)? abcdefghijklmnopqrstuvwxyz0123456789A"},
      {"\n\n<F9><F10>abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH\n", 3,
       "SATELLITE abcdefghijklmnopqrstuvwxyz0123456789A NOT FOUND. DEPRESS ANY KEY TO CO"},
      // Names are compared whole and in their letter case.
      {"\n\n<F9><F10>X\n", 3, "SATELLITE X NOT FOUND. DEPRESS ANY KEY TO CONTINUE."},
      {"\n\n<F9><F10>ao7\n", 3, "SATELLITE ao7 NOT FOUND. DEPRESS ANY KEY TO CONTINUE."},
      {"\n\n<F9><F10>END\n", 3, "SATELLITE END NOT FOUND. DEPRESS ANY KEY TO CONTINUE."},
      // Any key, and the question again.
      {"\n\n<F9><F10>X\nk", 3, "WHICH SATELLITE. (DEPRESS ENTER TO EXIT)?"},
      // A known name: the notice beside the answer, until RISING's step writes its line.
      {"\n\n<F9><F10>RISING\n", 3, "WHICH SATELLITE. (DEPRESS ENTER TO EXIT)? RISING  SELECTED. PLEASE WAIT."},
      // Enter alone: no choice, every satellite's line in turn again.
      {"\n\n<F9><F10>X\nk\n<Idle 1><Esc>", 0, "    RISING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test_support::Run run = Track(folder, c.keys);
    EXPECT_EQ(run.status, c.status) << run.stderrText;
    EXPECT_EQ(ScreenRow(run.screen, 25).substr(0, std::string(c.row25).size()), c.row25) << run.screen;
    EXPECT_EQ(ScreenRow(run.screen, 23).substr(0, 9), "     NAME") << "the map has not scrolled";
    ASSERT_FALSE(run.picture.empty()) << "still on the map";
  }
}

TEST(TrackerChoice, SelectedPleaseWaitStaysUntilTheChosenSatellitesStep) {
  auto folder = Station("f10-wait", {Oscar7(), Rising()});
  // Chosen during AO7's step: its own line follows at once.
  test_support::Run now = Track(folder, "\n\n<F9><F10>AO7\n<Idle 1><Esc>");
  EXPECT_EQ(ScreenRow(now.screen, 25).substr(0, 9), "      AO7");
  // RISING chosen during AO7's step: AO7's line is not written, the notice stays ...
  test_support::Run later = Track(folder, "\n\n<F9><F10>RISING\n<Esc>");
  EXPECT_EQ(ScreenRow(later.screen, 25),
            "WHICH SATELLITE. (DEPRESS ENTER TO EXIT)? RISING  SELECTED. PLEASE WAIT.");
  // ... until RISING's step writes its line.
  test_support::Run after = Track(folder, "\n\n<F9><F10>RISING\n<Idle 2><Esc>");
  EXPECT_EQ(ScreenRow(after.screen, 25).substr(0, 10), "    RISING");
}

TEST(TrackerChoice, F9IsIgnoredWhileTheQuestionIsShown) {
  auto folder = Station("f10-f9", {Oscar7(), Rising()});
  test_support::Run run = Track(folder, "\n\n<F9><F10>AO<F9>7\n<Idle 3><Esc>");
  ExpectHandOver(run);
  ASSERT_FALSE(run.picture.empty()) << "the map is still shown";
  EXPECT_EQ(ScreenRow(run.screen, 25).substr(0, 9), "      AO7");
  EXPECT_EQ(ScreenRow(run.screen, 23).substr(0, 9), "     NAME");
}

TEST(TrackerChoice, F10OnTheTableIsServedOnTheMap) {
  auto folder = Station("f10-held", {Oscar7(), Rising()});
  test_support::Run table = Track(folder, "\n\n<F10><Idle 4><Esc>");
  ExpectHandOver(table);
  EXPECT_TRUE(table.picture.empty()) << "F10 does nothing on the table";
  test_support::Run map = Track(folder, "\n\n<F10><Idle 4><F9><Idle 1>");
  EXPECT_EQ(map.status, 3);  // waiting for the answer
  EXPECT_EQ(ScreenRow(map.screen, 25), "WHICH SATELLITE. (DEPRESS ENTER TO EXIT)?");
}

}  // namespace
