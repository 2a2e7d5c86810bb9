// The other station of --with: Maidenhead locators and LAT,LON, and the windows the
// two stations share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/calendar.h"
#include "passes/mutual.h"
#include "passes/pass_list.h"
#include "tests/passes/sample_satellites.h"

namespace passes {
namespace {

// JO01 worked through: J is index 9, so 9 * 20 - 180 = 0 degrees east, plus 0 * 2, plus half of
// the 2 degree width makes 1.0; O is index 14, so 14 * 10 - 90 = 50, plus 1, plus half a degree
// makes 51.5.
TEST(Mutual, LocatorsGiveTheMiddleOfTheirSquare) {
  struct Case {
    const char* locator;
    double lat, east;
  } cases[] = {
      {"JO", 55.0, 10.0},
      {"JO01", 51.5, 1.0},
      {"io91wm", 51.0 + 30.0 / 60 + 1.25 / 60, -(2.0 - 110.0 / 60 - 2.5 / 60)},  // London
      {"FN20xr", 40.0 + 42.5 / 60 + 1.25 / 60, -76.0 + 115.0 / 60 + 2.5 / 60},   // New York
      {"JO01dh14", 51.0 + 17.5 / 60 + 1.0 / 60 + 0.125 / 60, 15.0 / 60 + 0.5 / 60 + 0.25 / 60},
      {"AA00aa", -90.0 + 1.25 / 60, -180.0 + 2.5 / 60},
      {"RR99xx", 90.0 - 1.25 / 60, 180.0 - 2.5 / 60},
  };
  for (const Case& c : cases) {
    const std::optional<Station> s = LocatorPlace(c.locator);
    ASSERT_TRUE(s.has_value()) << c.locator;
    EXPECT_NEAR(s->lat, c.lat, 1e-5) << c.locator;
    // A Station counts longitude westward from 0 to 360, so 10 east becomes 350, while a place
    // west of Greenwich only loses its sign.
    const double west = c.east <= 0 ? -c.east : 360.0 - c.east;
    EXPECT_NEAR(s->westLong, west, 1e-4) << c.locator;
    EXPECT_EQ(s->height, 0.0);
  }
  // These fail for an unfinished pair, a field letter past R, a subsquare letter past X, a letter
  // where a digit belongs or the reverse, or a ninth character.
  for (const char* bad : {"", "J", "JO0", "JS01", "SO01", "JO01yy", "1O01", "JOAA", "JO01dh1", "JO01dh1x", "JO01dh145"})
    EXPECT_FALSE(LocatorPlace(bad).has_value()) << bad;
}

TEST(Mutual, PlacesAsLocatorsOrLatitudeAndLongitude) {
  struct Case {
    const char* text;
    double lat, west;
    const char* call;
  } cases[] = {
      {"40.7N,74.0W", 40.7, 74.0, "40.70 N 74.00 W"},
      {"51.5,0.1", 51.5, 0.1, "51.50 N 0.10 W"},     // west positive, as QTH.DAT holds it
      {"51.5,-0.1", 51.5, 359.9, "51.50 N 0.10 E"},
      {"33.9S,151.2E", -33.9, 208.8, "33.90 S 151.20 E"},
      {"-33.9, 208.8", -33.9, 208.8, "33.90 S 151.20 E"},
      {"io91WM", 51.5208333, 0.125, "IO91wm"},
      {"-16.8,180E", -16.8, 180.0, "16.80 S 180.00 W"},  // the date line from either side
      {"-16.8,180W", -16.8, 180.0, "16.80 S 180.00 W"},
  };
  for (const Case& c : cases) {
    const outcome::Result<Station> s = ParsePlace(c.text);
    ASSERT_TRUE(s) << c.text << ": " << s.message;
    EXPECT_NEAR(s->lat, c.lat, 1e-4) << c.text;
    EXPECT_NEAR(s->westLong, c.west, 1e-4) << c.text;
    EXPECT_EQ(s->call, c.call);
  }
  struct Bad {
    const char* text;
    const char* problem;
  } bad[] = {
      {"XX99", "--with \"XX99\" is neither a Maidenhead locator (JO01, IO91wm) nor LAT,LON"},
      {"91,0", "--with \"91,0\": the latitude is not a number of degrees from 90 S to 90 N"},
      {"north,0", "--with \"north,0\": the latitude is not a number of degrees from 90 S to 90 N"},
      {"-40N,5", "--with \"-40N,5\": the latitude is not a number of degrees from 90 S to 90 N"},
      {"40,74Q", "--with \"40,74Q\": the longitude is not a number of degrees west (or with E or W)"},
      {"40,1e2", "--with \"40,1e2\": the longitude is not a number of degrees west (or with E or W)"},
      {"40,400", "--with \"40,400\": the longitude is not a number of degrees west (or with E or W)"},
      {"40,180.5E", "--with \"40,180.5E\": the longitude is not a number of degrees west (or with E or W)"},
  };
  // The refusals cover a sign together with a hemisphere letter, an exponent, an unknown letter,
  // and numbers out of range: 180.5 is too much with E, 400 without a letter. The whole message is
  // compared, so a change of wording has to be made here too.
  for (const Bad& b : bad) {
    const outcome::Result<Station> s = ParsePlace(b.text);
    EXPECT_FALSE(s) << b.text;
    EXPECT_EQ(s.message, b.problem);
  }
}

TEST(Mutual, WindowsLieInsideBothStationsPassesWithBothAboveTheirHorizons) {
  const Station here{51.5f, 0.0f, 45.0, "G0ABC"};
  const Station there = *LocatorPlace("JN58");
  const std::vector<orbit::Satellite> sats = test_support::SampleSatellites();
  const UnixTime from = format::UnixSeconds(2026, 12, 1, 0, 0, 0);
  // Only this station gets a raised horizon; the other list is made with 0.
  ListChoice mine;
  mine.horizon = sky::Horizon({{0, 5}, {180, 10}});
  const PassList a = ListPasses(here, sats, from, 2, mine);
  const PassList b = ListPasses(there, sats, from, 2, 0);
  // Each list goes with its own station, a with here and b with there; the checks below rely on
  // that order.
  const std::vector<MutualWindow> windows = MutualWindows(a, b, here, there, ModelSeenAt(sats));
  // The loop below proves nothing on an empty or tiny list, hence a least number of windows.
  ASSERT_GT(windows.size(), 20u);
  for (const MutualWindow& w : windows) {
    const std::string what = w.satellite + " " + format::UtcText(w.begin, "%m-%d %H:%M:%S");
    EXPECT_LT(w.begin, w.end) << what;
    // Inside a pass of each list, beginning where the later of the two begins.
    int inA = 0, inB = 0;
    // The window must lie wholly within the pass. A count of 0 means it sticks out of every pass,
    // 2 that passes of one satellite overlap in the list.
    for (const ListedPass& p : a.passes)
      if (p.satellite == w.satellite && p.aos <= w.begin && w.end <= p.los) ++inA;
    for (const ListedPass& p : b.passes)
      if (p.satellite == w.satellite && p.aos <= w.begin && w.end <= p.los) ++inB;
    EXPECT_EQ(inA, 1) << what;
    EXPECT_EQ(inB, 1) << what;
    // At the middle both see the satellite over their horizons.
    EXPECT_GE(w.here.elevation, mine.horizon.ElevationAt(w.here.azimuth) - 0.05) << what;
    // The list for this station was made with 0, so 0 is the bar here; 0.05 degrees are allowed
    // below it, as for the other station.
    EXPECT_GE(w.there.elevation, -0.05) << what;
  }
}

}  // namespace
}  // namespace passes
