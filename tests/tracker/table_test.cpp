// The columns and texts of a table row.
#include <gtest/gtest.h>

#include <string>

#include "tracker/table.h"

namespace tracker {
namespace {

TEST(TableLayout, NameIsCentredOnColumnsThreeToTwelve) {
  struct Case {
    const char* name;
    int column;
  } cases[] = {
      {"ABCDEFGHIJ", 3}, {"AO10", 6}, {"RS", 7}, {"AO7", 7},  // 6.5 rounds up
      {"FO-29", 6},      {"", 8},     {"X", 8},  // 7.5 rounds up
  };
  for (const Case& c : cases) EXPECT_EQ(NameColumn(c.name), c.column) << '"' << c.name << '"';
}

TEST(TableLayout, CallSignIsCentredOnTheMiddleOfRowOne) {
  struct Case {
    const char* call;
    int column;
  } cases[] = {{"DL1ABC", 37}, {"G0ABC", 38}, {"", 40}, {"ABCDEFGHIJ", 35}};
  for (const Case& c : cases) EXPECT_EQ(CallSignColumn(c.call), c.column) << '"' << c.call << '"';
}

TEST(TableLayout, SatelliteRowsAreTheOddRowsFromNine) {
  EXPECT_EQ(SatelliteRow(1), 9);
  EXPECT_EQ(SatelliteRow(8), 23);
}

TEST(TableLayout, HeadingsLieOverTheFieldsOfTheRow) {
  // Both headings start in column 3; the row's fields start in column 15.
  const std::string heading = std::string(2, ' ') + std::string(kHeaderLine2);
  const std::string row = std::string(14, ' ') + std::string(kRowTemplate);
  ASSERT_EQ(kRowTemplate.size(), 62u);
  // Every '#' of the template lies under a '-' of the second heading.
  for (std::size_t i = 0; i < row.size(); ++i)
    if (row[i] == '#') {
      EXPECT_EQ(heading.at(i), '-') << "column " << i + 1;
    }
}

// The eight values of a table row, as an evaluation holds them.
struct Values {
  orbit::SecularState secular;
  orbit::Evaluation look;
};
Values Model(float az, float el, float range, float radius, float lat, float lon, float orbit, float phase) {
  Values v;
  v.look.Azimuth = az;
  v.look.Elevation = el;
  v.look.Range = range;
  v.look.OrbitRadius = radius;
  v.look.SubLat = lat;
  v.look.SubLong = lon;
  v.secular.OrbitNumber = orbit;
  v.secular.Phase = phase;
  return v;
}

TEST(TableRow, ValuesFillTheirFields) {
  struct Case {
    Values model;
    const char* text;
  } cases[] = {
      // Height is the orbit radius less 6378.16 km; an azimuth above 359.5 shows as 360.
      {Model(359.7f, 10.2f, 1234.4f, 7828.16f, 45.25f, 1.04f, 123, 7),
       "360    10     1234     1450    45.3     1.0       123        7"},
      // Minus signs take a place inside the field.
      {Model(0, -12, 9999, 6800, -65.2f, 360, 0, 255),
       "  0   -12     9999      422   -65.2   360.0         0      255"},
      // Too wide: printed whole with '%', the rest of the row pushed right.
      {Model(90, 45, 123456, 6378.16f + 100000, 0, 180, 1234567, 0),
       " 90    45    %123456    %100000     0.0   180.0    %1234567        0"},
  };
  for (const Case& c : cases) EXPECT_EQ(RowText(c.model.secular, c.model.look), c.text);
}

TEST(TableRow, RememberedTextFollowsEveryChangeOfAValue) {
  RowTextMemo memo;
  Values m = Model(10, 20, 3000, 7000, 45, 100, 5, 7);
  auto same = [&] { return memo.Text(m.secular, m.look) == RowText(m.secular, m.look); };
  EXPECT_TRUE(same());
  float* const fields[] = {&m.look.Azimuth,  &m.look.Elevation, &m.look.Range,          &m.look.OrbitRadius,
                           &m.look.SubLat,   &m.look.SubLong,   &m.secular.OrbitNumber, &m.secular.Phase};
  for (float* field : fields) {
    *field += 1;
    EXPECT_TRUE(same());
  }
  // A latitude of -0 against one of +0: the bits differ, so the text is made anew.
  m.look.SubLat = 0.0f;
  EXPECT_TRUE(same());
  m.look.SubLat = -0.0f;
  EXPECT_TRUE(same());
}

}  // namespace
}  // namespace tracker
