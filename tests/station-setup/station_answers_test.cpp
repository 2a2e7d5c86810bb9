// The position answers: each form against the value the dialog stores, and the centres
// of Maidenhead locator squares.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <string>

#include "files/station_file.h"
#include "format/format.h"
#include "station-setup/station_answers.h"

namespace {

using station_setup::LatitudeFromAnswer;
using station_setup::LocatorCentre;
using station_setup::WestLongitudeFromAnswer;

// An answer and what QTH.DAT then holds for it ("" for refused).
struct AnswerCase {
  const char* typed;
  const char* stored;
};

std::string Stored(std::optional<float> value) {
  return value ? format::PlainNumber(*value) : std::string();
}

TEST(LatitudeAnswer, FormsAndRanges) {
  for (const AnswerCase c : {
           // Bare numbers, the suite's own form: the longest leading number, -90..90.
           AnswerCase{"35.68", "35.68"}, {"-33.5", "-33.5"}, {"", "0"}, {"1.2.3", "1.2"},
           {"90", "90"}, {"-90", "-90"}, {"90.01", ""}, {"-90.01", ""},
           // N and S in either case.
           {"35.68N", "35.68"}, {"35.68n", "35.68"}, {"33.5S", "-33.5"}, {"33.5s", "-33.5"},
           {"90S", "-90"}, {"90N", "90"}, {"0S", "0"}, {".5N", ".5"},
           {"90.01N", ""}, {"91s", ""},
           // The number before the letter is the whole rest, unsigned.
           {"-35S", ""}, {"-35N", ""}, {"N", ""}, {"N35", ""}, {"35NN", ""}, {"3N5", ""},
           {"1.2.3N", ""}, {"35E", ""}, {"35W", ""},
       })
    EXPECT_EQ(Stored(LatitudeFromAnswer(c.typed)), c.stored) << '"' << c.typed << '"';
}

TEST(LongitudeAnswer, FormsAndRanges) {
  for (const AnswerCase c : {
           // Bare 0..360 stays west.
           AnswerCase{"139.77", "139.77"}, {"0", "0"}, {"-0", "0"}, {"360", "360"}, {"", "0"},
           {"360.1", ""},
           // A negative bare number is east: 360 minus it, west.
           {"-139.77", "220.23"}, {"-.5", "359.5"}, {"-75.5", "284.5"}, {"-360", "0"},
           {"-180", "180"}, {"-360.5", ""},
           // E and W in either case.
           {"139.77E", "220.23"}, {"139.77e", "220.23"}, {"75.5W", "75.5"}, {"75.5w", "75.5"},
           {"0E", "0"}, {"0W", "0"}, {"180E", "180"}, {"200E", "160"}, {"360W", "360"},
           {"360.5E", ""}, {"400W", ""},
           // The number before the letter is the whole rest, unsigned.
           {"-75W", ""}, {"-75E", ""}, {"E", ""}, {"E75", ""}, {"75EE", ""}, {"7E5", ""},
           {"75N", ""}, {"75S", ""},
       })
    EXPECT_EQ(Stored(WestLongitudeFromAnswer(c.typed)), c.stored) << '"' << c.typed << '"';
}

// The stored values in words again: what the dialog shows after the longitude.
TEST(LongitudeAnswer, PositionWordsGiveTheTypedPositionBack) {
  for (const auto& [lat, lon, words] : {
           std::tuple{"35.68N", "139.77E", "35.68 N 139.77 E"},
           std::tuple{"-33.5", "-70.25", "33.5 S 70.25 E"},
           std::tuple{"40.7n", "74w", "40.7 N 74 W"},
           std::tuple{"51.5", "0", "51.5 N 0 W"},
           std::tuple{"0", "180", "0 N 180 W"},
           std::tuple{"12S", "180.5", "12 S 179.5 E"},
           std::tuple{"33.9S", "18.4E", "33.9 S 18.4 E"},
           std::tuple{"64", "-22.0001", "64 N 22.0001 E"},
       })
    EXPECT_EQ(files::PositionWords(*LatitudeFromAnswer(lat), *WestLongitudeFromAnswer(lon)), words)
        << lat << " " << lon;
}

struct LocatorCase {
  const char* locator;
  double lat;       // degrees north
  double westLong;  // degrees west
};

TEST(Locator, CentreOfTheSquare) {
  // Centres worked out by hand: a field is 20 x 10 degrees from 180 W 90 S, a square
  // 2 x 1, a subsquare 5' x 2.5'; the centre lies half a step further.
  for (const LocatorCase c : {
           LocatorCase{"JO01", 51.5, 359.0},                    // 1 E
           {"jo01", 51.5, 359.0},
           {"PM95", 35.5, 360.0 - 139.0},                       // 139 E
           {"PM95vq", 35.0 + 16 * 2.5 / 60 + 1.25 / 60, 360.0 - (138.0 + 21 * 5.0 / 60 + 2.5 / 60)},
           {"pm95VQ", 35.0 + 16 * 2.5 / 60 + 1.25 / 60, 360.0 - (138.0 + 21 * 5.0 / 60 + 2.5 / 60)},
           {"FN31pr", 41.0 + 17 * 2.5 / 60 + 1.25 / 60, 180.0 - (100.0 + 6.0 + 15 * 5.0 / 60 + 2.5 / 60)},
           {"AA00aa", -90.0 + 1.25 / 60, 180.0 - 2.5 / 60},    // the south-west corner
           {"RR99xx", 90.0 - 1.25 / 60, 360.0 - (180.0 - 2.5 / 60)},  // the north-east one
           {"II99", -0.5, 1.0},                                 // just west of 0, south of the equator
       }) {
    const auto centre = LocatorCentre(c.locator);
    ASSERT_TRUE(centre) << c.locator;
    EXPECT_EQ(centre->lat, static_cast<float>(c.lat)) << c.locator;
    EXPECT_EQ(centre->westLong, static_cast<float>(c.westLong)) << c.locator;
  }
}

TEST(Locator, RefusesWhatIsNoLocator) {
  for (const char* bad : {"", "J", "JO0", "JO011", "JO01a", "JO01aaa", "SO01", "JS01", "JOA1",
                          "JO0A", "JO01ya", "JO01ay", "JO01a1", "0O01", "JO 1"})
    EXPECT_FALSE(LocatorCentre(bad)) << '"' << bad << '"';
}

}  // namespace
