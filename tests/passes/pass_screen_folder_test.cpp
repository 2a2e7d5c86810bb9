// The menu's pass screen in the test process, on a PC whose data folder is the test's
// own: it lists the passes of that folder's satellites over that folder's station.
#include <gtest/gtest.h>

#include <string>

#include "format/calendar.h"
#include "passes/pass_screen.h"
#include "screen/pc.h"
#include "tests/passes/sample_satellites.h"
#include "tests/screen/test_frontend.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_clock.h"
#include "tests/support/station_folder.h"

namespace {

TEST(PassScreenInAFolder, ListsTheFoldersPasses) {
  std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
  sats.resize(2);
  files::StationParameters station = test_support::GreenwichStation();
  station.StationCall = "JA1XYZ";
  const auto folder = test_support::StationFolder("pass-screen-folder", sats, station);
  std::int64_t now = 0;
  ASSERT_TRUE(format::ParseInstant(test_support::kSampleSetsClock, now));
  screen::Settings settings;
  settings.dataFolder = folder;
  screen::Pc pc(screen::Clock::Frozen(now), settings);
  screen_test::QueueFrontend keys;
  keys.Add("0");
  pc.SetFrontend(&keys);
  try {
    passes::PassScreen(pc).Run();
    FAIL() << "the pass screen did not hand over";
  } catch (const screen::ProgramEnd& end) {
    EXPECT_EQ(end.handOver, "ORBHOME");
  }
  const std::string screen = pc.TextDump();
  EXPECT_EQ(test_support::ScreenRow(screen, 1).rfind("PASSES FOR JA1XYZ", 0), 0u) << screen;
  // The first line is a pass of one of the folder's two satellites, under way or next.
  const std::string first = test_support::ScreenRow(screen, 5);
  ASSERT_GT(first.size(), 2u) << screen;
  EXPECT_TRUE(first[0] == '*' || first[0] == '>') << screen;
  const std::string name = first.substr(2, first.find(' ', 2) - 2);
  EXPECT_TRUE(name == sats[0].SatName || name == sats[1].SatName) << screen;
}

}  // namespace
