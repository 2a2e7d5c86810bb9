// The tracker on a virtual PC in the test, for what a screen dump cannot show: the
// colours of the cells and the beeps.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "files/satellite_table.h"
#include "files/satellite_table.h"
#include "orbit/orbit_model.h"
#include "pass_search/pass_search.h"
#include "screen/headless_frontend.h"
#include "screen/pc.h"
#include "tests/support/key_script.h"
#include "tests/support/run_program.h"
#include "tests/tracker/station_folder.h"
#include "tracker/tracker.h"

namespace {

using tracker_test::Oscar7;
using tracker_test::Rising;

struct RunOnPc {
  screen::Pc pc;
  std::unique_ptr<screen::Frontend> frontend;
  screen::ProgramEnd end;

  // The tracker on a PC whose data folder is `folder`: it reads its files there.
  RunOnPc(const std::filesystem::path& folder, const std::string& keys) : pc(Frozen(), InFolder(folder)) {
    std::vector<screen::ScriptItem> items = test_support::KeyScript(keys);
    frontend = screen::MakeHeadlessFrontend(std::move(items));
    pc.SetFrontend(frontend.get());
    tracker::Tracker program(pc);
    try {
      program.Run();
    } catch (const screen::ProgramEnd& e) {
      end = e;
    }
  }
  static screen::Settings InFolder(const std::filesystem::path& folder) {
    screen::Settings settings;
    settings.dataFolder = folder;
    return settings;
  }
  static screen::Clock Frozen() {
    std::int64_t t = 0;
    EXPECT_TRUE(screen::Clock::ParseInstant(tracker_test::kClock, t));
    return screen::Clock::Frozen(t);
  }
};

// The colour of every cell of a row from column `from` to `to`.
void ExpectRowColour(const screen::Pc& pc, int row, int from, int to, int colour) {
  for (int c = from; c <= to; ++c) EXPECT_EQ(static_cast<int>(pc.CellAt(row, c).fg), colour) << "row " << row << " column " << c;
}

TEST(RiseAlert, ARowJustAboveTheHorizonBlinksAndBeepsAtEachStep) {
  auto folder = test_support::FreshFolder("core-rise-alert");
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Oscar7(), Rising()});

  // Two passes over both satellites, then Esc.
  RunOnPc run(folder, "\n\n<Idle 4><Esc>");
  ASSERT_EQ(run.end.handOver, "ORBHOME.BAS");
  ASSERT_NE(run.pc.RowText(11).find("RISING"), std::string::npos);
  // The cleared columns, the name and the values are all bright white blinking.
  ExpectRowColour(run.pc, 11, 15, 79, 31);
  ExpectRowColour(run.pc, 11, 5, 10, 31);  // "RISING" in columns 5 to 10
  // The other satellite, the heading and the clock texts stay white.
  ExpectRowColour(run.pc, 9, 7, 79, 7);
  ExpectRowColour(run.pc, 3, 44, 53, 7);
  ExpectRowColour(run.pc, 4, 37, 44, 7);
  EXPECT_EQ(run.pc.beepCount(), 2);  // once per step of the rising satellite
}

// Where the tracker sees RISING at the start: azimuth and elevation, degrees.
std::pair<float, float> RisingSeen() {
  orbit::OrbitModel model;
  const files::StationParameters g = tracker_test::Greenwich();
  model.station = orbit::SetupStationTracker(g.StationLat, g.StationLong, g.StationHeightSingle);
  model.BuildYearTable();
  model.LookupYearAngle(26);
  orbit::Satellite sat = files::ToSatellite(files::ListedSatellite{1, "RISING", Rising()});
  const double t = orbit::TrackerDayNumber("11-25-2026", "12:00:00", 26);
  const orbit::Evaluation look = model.ComputeLookAngles(sat, model.UpdateSecular(sat, t), t);
  return {look.Azimuth, look.Elevation};
}

TEST(RiseAlert, FollowsTheStationsOwnHorizon) {
  const auto [azimuth, elevation] = RisingSeen();
  ASSERT_GT(elevation, 0.2f);
  ASSERT_LT(elevation, 0.8f);
  auto degrees = [](double d) { return std::to_string(d); };
  const double a = azimuth;
  struct Case {
    const char* what;
    std::string horizon;  // empty: no file
    int beeps;
  } cases[] = {
      {"no file: the 0-degree horizon", "", 2},
      {"a horizon just below it", "0 " + degrees(elevation - 0.2), 2},
      {"a horizon just above it", "0 " + degrees(elevation + 0.05), 0},
      {"a wall in its direction", degrees(std::fmod(a + 350, 360)) + " 0\n" + degrees(std::fmod(a + 355, 360)) +
                                      " 5\n" + degrees(std::fmod(a + 5, 360)) + " 5\n" +
                                      degrees(std::fmod(a + 10, 360)) + " 0\n",
       0},
      {"a wall elsewhere", degrees(std::fmod(a + 90, 360)) + " 0\n" + degrees(std::fmod(a + 95, 360)) + " 5\n" +
                               degrees(std::fmod(a + 100, 360)) + " 0\n",
       2},
      {"a file that cannot be used: the 0-degree horizon", "0 low\n", 2},
      // Less than a degree above the horizon counts, a degree or more does not.
      {"a horizon a degree below it", "0 " + degrees(elevation - 1.0f + 0.01f), 2},
  };
  for (const Case& c : cases) {
    auto folder = test_support::FreshFolder("core-rise-horizon");
    tracker_test::WriteStation(folder);
    tracker_test::WriteElements(folder, {Oscar7(), Rising()});
    if (!c.horizon.empty()) test_support::WriteFile(folder / "HORIZON.TXT", c.horizon);
    RunOnPc run(folder, "\n\n<Idle 4><Esc>");
    ASSERT_EQ(run.end.handOver, "ORBHOME.BAS") << c.what;
    EXPECT_EQ(run.pc.beepCount(), c.beeps) << c.what;
    ExpectRowColour(run.pc, 11, 15, 79, c.beeps > 0 ? 31 : 7);
  }
}

TEST(RiseAlert, AHorizonFileThatCannotBeUsedIsNamedAtTheStart) {
  auto folder = test_support::FreshFolder("core-rise-bad-horizon");
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Rising()});
  test_support::WriteFile(folder / "HORIZON.TXT", "0 5\n90\n");
  RunOnPc run(folder, "");  // ends at the clock's first question
  // The line as far as it fits from column 4.
  const std::string problem = (folder / "HORIZON.TXT").string() + " line 2: needs 2 fields (azimuth, elevation), not 1";
  auto trimmed = [](std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  EXPECT_EQ(trimmed(run.pc.RowText(16)), trimmed("   " + problem.substr(0, 76)));
  EXPECT_EQ(trimmed(run.pc.RowText(17)), "   HORIZON.TXT is not used: the rise alert keeps the 0-degree horizon.");
}

TEST(RiseAlert, NoAlertOnTheMap) {
  auto folder = test_support::FreshFolder("core-rise-map");
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Oscar7(), Rising()});

  RunOnPc run(folder, "\n\n<F9><Idle 4><Esc>");
  ASSERT_TRUE(run.pc.graphicsMode());
  EXPECT_EQ(run.pc.beepCount(), 0);
  EXPECT_NE(run.pc.RowText(25).find("RISING"), std::string::npos) << run.pc.RowText(25);
  ExpectRowColour(run.pc, 25, 1, 79, 7);
}

TEST(MapScreen, MapShownInItsColourWithTheVideoOn) {
  auto folder = test_support::FreshFolder("core-map-colour");
  files::StationParameters station = tracker_test::Greenwich();
  station.MapColor = 13.4f;  // rounded to 13
  tracker_test::WriteStation(folder, station);
  tracker_test::WriteElements(folder, {Oscar7()});

  RunOnPc run(folder, "\n\n<F9><Idle 2><Esc>");
  ASSERT_TRUE(run.pc.graphicsMode());
  EXPECT_EQ(run.pc.colorSelect(), 13);
  EXPECT_TRUE(run.pc.videoOn());
}

TEST(MapScreen, OnlyTheStationCircleAndTheMarkersAreMarked) {
  // The front-ends show marked pixels in a colour of their own: the map itself is not
  // marked, the station circle and each satellite's marker are.
  auto folder = test_support::FreshFolder("core-map-marks");
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Oscar7()});

  RunOnPc run(folder, "\n\n<F9><Idle 3><Esc>");
  ASSERT_TRUE(run.pc.graphicsMode());
  int mapPixels = 0, marks = 0, marksOff = 0;
  for (int y = 0; y < screen::kPixelHeight; ++y)
    for (int x = 0; x < screen::kPixelWidth; ++x) {
      const auto byte = static_cast<std::size_t>(screen::PixelByte(x, y));
      const bool set = (run.pc.videoBuffer()[byte] >> screen::PixelBit(x)) & 1;
      const bool marked = (run.pc.markPlane()[byte] >> screen::PixelBit(x)) & 1;
      mapPixels += set ? 1 : 0;
      marks += marked ? 1 : 0;
      marksOff += marked && !set ? 1 : 0;
    }
  EXPECT_GT(mapPixels, 1000);
  // The circle of radius 2 (at most 5x3 pixels) and one cross of 13 pixels, some of
  // which may invert map pixels.
  EXPECT_GE(marks, 13 + 4);
  EXPECT_LE(marks, 13 + 15);
  EXPECT_LE(marksOff, 13);
}

// Types Enter at each wait (the clock dialog), and at the given event test the keys Esc
// and F9 together, as a fast typist would; ends the program after `keyTests` key tests.
class TypeAheadFrontend : public screen::Frontend {
 public:
  TypeAheadFrontend(int eventTest, int keyTests) : eventTest_(eventTest), keyTests_(keyTests) {}
  void Feed(screen::Pc& pc, Poll why) override {
    if (why == Poll::Wait) pc.Type(screen::kEnter);
    if (why == Poll::EventTest && ++events_ == eventTest_) {
      pc.Type(screen::kEsc);
      pc.Type(screen::kF9);
    }
    if (why == Poll::KeyTest && ++tests_ > keyTests_) throw screen::ProgramEnd{3, "", "done"};
  }
  void Changed(const screen::Pc&) override {}
  void Beep() override {}

 private:
  int eventTest_, keyTests_;
  int events_ = 0, tests_ = 0;
};

TEST(ViewSwitch, KeysTypedAheadAreLostWhenF9IsServed) {
  auto folder = test_support::FreshFolder("core-type-ahead");
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Oscar7(), Rising()});
  screen::Pc pc(RunOnPc::Frozen());
  TypeAheadFrontend keys(3, 6);
  pc.SetFrontend(&keys);
  tracker::Tracker program(pc, {(folder / "ELEMENTS.DAT").string(), (folder / "QTH.DAT").string(),
                                (folder / "MAP.DAT").string()});
  screen::ProgramEnd end;
  try {
    program.Run();
  } catch (const screen::ProgramEnd& e) {
    end = e;
  }
  // The Esc typed with F9 was thrown away: no hand-over, the map still shown.
  EXPECT_EQ(end.status, 3);
  EXPECT_EQ(end.handOver, "");
  EXPECT_TRUE(pc.graphicsMode());
  EXPECT_NE(pc.RowText(23).find("NAME      AZ"), std::string::npos);
}

// ---- The overlay the front-ends draw over the map ----

bool Marked(const screen::Pc& pc, int x, int y) {
  return (pc.markPlane()[static_cast<std::size_t>(screen::PixelByte(x, y))] >> screen::PixelBit(x) & 1) != 0;
}

TEST(MapOverlay, NamesEachMarkerWhereThePcDrewIt) {
  auto folder = test_support::FreshFolder("core-overlay-names");
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Oscar7(), Rising()});
  RunOnPc run(folder, "\n\n<F9><Idle 3><Esc>");
  const screen::Overlay& overlay = run.pc.overlay();
  ASSERT_TRUE(overlay.shown);
  ASSERT_EQ(overlay.markers.size(), 3u);
  const screen::OverlayMarker& station = overlay.markers[0];
  EXPECT_EQ(station.kind, screen::OverlayMarker::Kind::Station);
  EXPECT_EQ(station.label, "G0ABC");
  // The circle of radius 2 around its centre.
  EXPECT_TRUE(Marked(run.pc, static_cast<int>(station.at.x) + 2, static_cast<int>(station.at.y)));
  EXPECT_TRUE(Marked(run.pc, static_cast<int>(station.at.x) - 2, static_cast<int>(station.at.y)));
  const char* const names[] = {"AO7", "RISING"};
  for (int i = 0; i < 2; ++i) {
    const screen::OverlayMarker& m = overlay.markers[static_cast<std::size_t>(i + 1)];
    EXPECT_EQ(m.kind, screen::OverlayMarker::Kind::Satellite);
    EXPECT_EQ(m.label, names[i]);
    EXPECT_EQ(m.slot, i);
    // The centre of the cross, its arms' ends four pixels either side.
    const int x = static_cast<int>(m.at.x), y = static_cast<int>(m.at.y);
    EXPECT_TRUE(Marked(run.pc, x - 4, y) && Marked(run.pc, x + 4, y) && Marked(run.pc, x, y - 2) && Marked(run.pc, x, y + 2))
        << names[i] << " at " << x << "," << y;
  }
  EXPECT_TRUE(overlay.paths.empty());  // nothing chosen
  EXPECT_FALSE(overlay.night.bits.empty());
  EXPECT_NE(overlay.keys.find("L"), std::string::npos);
}

TEST(MapOverlay, TheChosenSatelliteHasItsFootprintAndTrack) {
  auto folder = test_support::FreshFolder("core-overlay-chosen");
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Oscar7(), Rising()});
  RunOnPc run(folder, "\n\n<F9><F10>AO7\n<Idle 3><Esc>");
  const screen::Overlay& overlay = run.pc.overlay();
  ASSERT_EQ(overlay.markers.size(), 3u);
  const screen::OverlayMarker& chosen = overlay.markers[1];
  EXPECT_EQ(chosen.kind, screen::OverlayMarker::Kind::Chosen);
  EXPECT_EQ(overlay.markers[2].kind, screen::OverlayMarker::Kind::Satellite);
  ASSERT_EQ(overlay.paths.size(), 2u);
  const screen::OverlayPath& track = overlay.paths[0];
  const screen::OverlayPath& footprint = overlay.paths[1];
  EXPECT_EQ(track.kind, screen::OverlayPath::Kind::Track);
  EXPECT_EQ(footprint.kind, screen::OverlayPath::Kind::Footprint);
  EXPECT_EQ(track.slot, 0);
  ASSERT_FALSE(track.runs.empty());
  ASSERT_FALSE(track.runs[0].empty());
  // The track starts under the satellite (the marker stands on the rounded pixel).
  EXPECT_NEAR(track.runs[0][0].x, chosen.at.x, 0.51);
  EXPECT_NEAR(track.runs[0][0].y, chosen.at.y, 0.51);
  // One orbit of AO-7 (12.5 a day): 115 minutes in steps of a minute.
  std::size_t points = 0;
  for (const auto& r : track.runs) points += r.size();
  EXPECT_GE(points, 115u);
  EXPECT_LE(points, 117u + 2 * track.runs.size());
  std::size_t ring = 0;
  for (const auto& r : footprint.runs) ring += r.size();
  EXPECT_GE(ring, 73u);
}

TEST(MapOverlay, ItsKeysSwitchItsPartsAndLeaveThePictureAsItIs) {
  auto folder = test_support::FreshFolder("core-overlay-keys");
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Oscar7(), Rising()});
  // The same key tests, with keys that mean nothing and with the overlay's keys.
  RunOnPc plain(folder, "\n\n<F9><F10>AO7\n<Idle 2>x<Idle 2>x<Idle 2>x<Idle 1><Esc>");
  RunOnPc keys(folder, "\n\n<F9><F10>AO7\n<Idle 2>L<Idle 2>n<Idle 2>S<Idle 1><Esc>");
  EXPECT_EQ(keys.pc.videoBuffer(), plain.pc.videoBuffer());
  EXPECT_EQ(keys.pc.markPlane(), plain.pc.markPlane());
  EXPECT_EQ(keys.pc.TextDump(), plain.pc.TextDump());
  EXPECT_EQ(keys.pc.PbmDump(), plain.pc.PbmDump());
  EXPECT_TRUE(plain.pc.overlay().shown);
  EXPECT_FALSE(keys.pc.overlay().shown);
  EXPECT_FALSE(plain.pc.overlay().night.bits.empty());
  EXPECT_TRUE(keys.pc.overlay().night.bits.empty());
  // L again: shown again; the table is text and has none.
  RunOnPc again(folder, "\n\n<F9><Idle 2>L<Idle 2>l<Idle 1><Esc>");
  EXPECT_TRUE(again.pc.overlay().shown);
  RunOnPc table(folder, "\n\n<Idle 2>L<Idle 1><Esc>");
  RunOnPc tablePlain(folder, "\n\n<Idle 2>x<Idle 1><Esc>");
  EXPECT_EQ(table.pc.TextDump(), tablePlain.pc.TextDump());
  EXPECT_EQ(table.pc.overlay(), screen::Overlay{});
}

// L, N and S act on the map only: typed in the table (by mistake, or for nothing) they
// leave the map's overlay as it comes, whichever way the map is shown.
TEST(MapOverlay, ItsKeysTypedInTheTableLeaveTheMapsOverlayAsItComes) {
  auto folder = test_support::FreshFolder("core-overlay-table-keys");
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Oscar7(), Rising()});
  const struct {
    const char* what;
    const char* onMap;  // typed on the map first, then again in the table
  } cases[] = {{"as at the start", ""}, {"switched on the map", "L<Idle 2>S<Idle 2>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string start = std::string("\n\n<F9><Idle 2>") + c.onMap + "<F9><Idle 2>";
    RunOnPc plain(folder, start + "x<Idle 2>x<Idle 2>x<Idle 2><F9><Idle 3><Esc>");
    RunOnPc typed(folder, start + "L<Idle 2>n<Idle 2>S<Idle 2><F9><Idle 3><Esc>");
    ASSERT_TRUE(plain.pc.graphicsMode());
    EXPECT_EQ(typed.pc.overlay(), plain.pc.overlay());
    EXPECT_EQ(typed.pc.TextDump(), plain.pc.TextDump());
  }
  RunOnPc fresh(folder, "\n\n<Idle 2>L<Idle 2>N<Idle 2><F9><Idle 3><Esc>");
  EXPECT_TRUE(fresh.pc.overlay().shown);
  EXPECT_FALSE(fresh.pc.overlay().night.bits.empty());
}

TEST(MapOverlay, TheSkyViewShowsThePassOfTheChosenSatelliteAndWhereItIsNow) {
  auto folder = test_support::FreshFolder("core-overlay-sky");
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Oscar7(), Rising()});
  // AO7 is 10 degrees up at the clock's instant: its pass is in progress.
  RunOnPc run(folder, "\n\n<F9><F10>AO7\n<Idle 2>S<Idle 3><Esc>");
  const screen::Overlay& overlay = run.pc.overlay();
  ASSERT_TRUE(overlay.sky.has_value());
  const screen::SkyPlot& sky = *overlay.sky;
  EXPECT_EQ(sky.title, "AO7  IN VIEW");
  EXPECT_EQ(sky.slot, 0);
  // The pass as the pass search finds it with the tracker's model, rise and set on the
  // horizon, the highest point between.
  orbit::OrbitModel model;
  model.station = orbit::SetupStationTracker(51.5f, 0.0f, 45.0f);
  model.BuildYearTable();
  orbit::Satellite sat = files::ToSatellite(files::ListedSatellite{1, "AO7", Oscar7()});
  const double t = orbit::TrackerDayNumber("11-25-2026", "12:00:00", sat.EpochYear);
  const pass_search::SearchResult found = pass_search::FindPasses(model, sat, t - 0.1, t + 0.1);
  const auto pass = std::find_if(found.passes.begin(), found.passes.end(),
                                 [&](const pass_search::Pass& p) { return p.aos <= t && t <= p.los; });
  ASSERT_NE(pass, found.passes.end());
  ASSERT_GE(sky.track.size(), 13u);
  model.LookupYearAngle(sat.EpochYear);
  const std::size_t steps = sky.track.size() - 1;
  for (std::size_t k = 0; k <= steps; k += steps / 4) {
    const double tk = pass->aos + (pass->los - pass->aos) * static_cast<double>(k) / static_cast<double>(steps);
    const orbit::Evaluation look2 = model.ComputeLookAngles(sat, model.UpdateSecular(sat, tk), tk);
    EXPECT_NEAR(sky.track[k].azimuth, look2.Azimuth, 1e-3) << k;
    EXPECT_NEAR(sky.track[k].elevation, look2.Elevation, 1e-3) << k;
  }
  ASSERT_EQ(sky.marks.size(), 3u);
  EXPECT_NEAR(sky.marks[1].at.elevation, pass->maxElevation, 1e-3);
  // Where it stands now: the step's azimuth and elevation, as row 25 shows them.
  ASSERT_TRUE(sky.now.has_value());
  const orbit::Evaluation look3 = model.ComputeLookAngles(sat, model.UpdateSecular(sat, t), t);
  EXPECT_FLOAT_EQ(sky.now->azimuth, look3.Azimuth);
  EXPECT_FLOAT_EQ(sky.now->elevation, look3.Elevation);
  const std::string row = run.pc.RowText(25);
  EXPECT_EQ(std::stoi(row.substr(14, 3)), static_cast<int>(std::lround(look3.Azimuth))) << row;
  // A minute later the point has moved on along the track.
  RunOnPc later(folder, "\n\n<F9><F10>AO7\n<Idle 2>S<Idle 2><Advance 60><Idle 3><Esc>");
  ASSERT_TRUE(later.pc.overlay().sky.has_value() && later.pc.overlay().sky->now.has_value());
  const double minute = orbit::TrackerDayNumber("11-25-2026", "12:01:00", sat.EpochYear);
  orbit::Satellite copy = sat;
  const orbit::Evaluation look4 = model.ComputeLookAngles(copy, model.UpdateSecular(copy, minute), minute);
  EXPECT_FLOAT_EQ(later.pc.overlay().sky->now->azimuth, look4.Azimuth);
  EXPECT_FLOAT_EQ(later.pc.overlay().sky->now->elevation, look4.Elevation);
  EXPECT_NE(later.pc.overlay().sky->now, sky.now);
  // AOS, TCA and LOS timed below the plot.
  ASSERT_EQ(sky.lines.size(), 3u);
  EXPECT_EQ(sky.lines[0].rfind("AOS 11:54:", 0), 0u) << sky.lines[0];
  EXPECT_EQ(sky.lines[1].rfind("TCA 12:02:", 0), 0u) << sky.lines[1];
  EXPECT_EQ(sky.lines[2].rfind("LOS 12:09:", 0), 0u) << sky.lines[2];
  // S again: no sky view; without a choice, a panel that says how to get one.
  RunOnPc off(folder, "\n\n<F9><F10>AO7\n<Idle 2>S<Idle 2>s<Idle 2><Esc>");
  EXPECT_FALSE(off.pc.overlay().sky.has_value());
  RunOnPc none(folder, "\n\n<F9>S<Idle 3><Esc>");
  ASSERT_TRUE(none.pc.overlay().sky.has_value());
  EXPECT_TRUE(none.pc.overlay().sky->track.empty());
  EXPECT_FALSE(none.pc.overlay().sky->lines.empty());
}

}  // namespace
