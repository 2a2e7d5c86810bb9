// The shipped data/LATLONG.DAT: its line format, and a world map drawn from it that has
// coast where the world has coast and none in the open sea or the desert.
#include <gtest/gtest.h>

#include <string>

#include "files/latlong_file.h"
#include "files/map_projection.h"
#include "screen/pc.h"
#include "station-setup/station_setup.h"
#include "tests/support/run_program.h"

namespace {

// Checks the shipped coastline first as raw text, line by line, and then as the points
// ReadLatLongFile makes of it. The second test passes those points through DrawWorldMap for four
// map centres and probes the pixels around known places, using the same projection settings for
// the drawing and the probing. Both tests stop if the reader's outcome is not Ok, since there are
// then no points to judge.
const std::string kShipped = std::string(SUITE_SOURCE_DIR) + "/data/LATLONG.DAT";

TEST(ShippedCoastline, LinesAreLatCommaWestLongWithCrLf) {
  const std::string text = test_support::ReadFile(kShipped);
  ASSERT_FALSE(text.empty());
  EXPECT_LT(text.size(), 2u * 1024 * 1024);
  std::size_t lines = 0, start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "line " << lines + 1 << " has no CR LF";
    const std::string line = text.substr(start, end - start);
    const std::size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    // Two decimals on each value.
    EXPECT_EQ(line.size() - line.find('.', comma), 3u) << line;
    // Counts the point and its two digits: in "36.11,5.35" the comma is at 5 and the first point
    // at 2, which gives 3.
    EXPECT_EQ(comma - line.find('.'), 3u) << line;
    // Steps over CR and LF together; the last line needs its line end too, or the search above
    // fails.
    start = end + 2;
    ++lines;
  }
  const files::LatLongRead read = files::ReadLatLongFile(kShipped);
  ASSERT_EQ(read.outcome, files::LatLongRead::Outcome::Ok) << read.message;
  EXPECT_EQ(read.points.size(), lines);
  for (const auto& p : read.points) {
    ASSERT_TRUE(p.lat >= -90 && p.lat <= 90) << p.lat;
    ASSERT_TRUE(p.westLong >= 0 && p.westLong < 360) << p.westLong;
  }
}

struct Place {
  const char* name;
  float lat;       // degrees north
  float westLong;  // degrees west, 0..360
  bool coast;      // a map pixel within one pixel of it
};

TEST(ShippedCoastline, DrawsCoastWhereTheWorldHasIt) {
  const files::LatLongRead read = files::ReadLatLongFile(kShipped);
  ASSERT_EQ(read.outcome, files::LatLongRead::Outcome::Ok) << read.message;
  for (const float centre : {0.0f, 90.0f, 180.0f, 270.0f}) {
    const files::MapSettings settings = *files::MapSettingsForCentre(centre);
    // A new screen for each centre, or coast left from the map before could light the pixels
    // probed here.
    screen::Pc pc;
    pc.SetGraphicsMode();
    station_setup::DrawWorldMap(pc, read.points, settings);
    // East longitudes are given as 360 minus the degrees east: Cape Agulhas at 20 E is 340.
    for (const Place& place : {
             Place{"Gibraltar, Europa Point", 36.11f, 5.35f, true},
             Place{"Cape Agulhas", -34.83f, 340.0f, true},
             Place{"Cape Horn", -55.98f, 67.27f, true},
             Place{"Cape Lopatka, Kamchatka", 50.87f, 203.33f, true},
             Place{"Cape York", -10.69f, 217.47f, true},
             Place{"Sahara", 23.0f, 347.0f, false},
             Place{"South-east Pacific", -10.0f, 110.0f, false},
             Place{"Central Siberia", 62.0f, 260.0f, false},
         }) {
      files::MapProjection projection(settings);
      const int y = static_cast<int>(projection.MapRowFromLat(place.lat));
      const int x = static_cast<int>(projection.MapColumnFromLong(place.westLong));
      bool lit = false;
      // The casts drop the fractions of row and column, so the eight neighbours count as well.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) lit = lit || pc.Point(x + dx, y + dy);
      EXPECT_EQ(lit, place.coast) << place.name << " at column " << x << ", row " << y
                                  << " on the map centred on " << centre;
    }
  }
}

}  // namespace
