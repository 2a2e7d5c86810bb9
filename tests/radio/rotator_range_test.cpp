// The rotator's range: the station's setting, rotctld's \dump_caps reply, and the text
// the status row shows; the lead time, the park position and the floor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/rotator_range.h"
#include "radio/rotator_settings.h"

namespace radio {
namespace {

// Checks how the rotator's limits and pointing settings are read from text, and how the resulting
// range is written back as text. ParseRotatorLimits and RangeFromCaps reach the same RotatorRange
// by two routes, a colon-separated setting and a capabilities dump, and both refuse with a message
// instead of returning a partial range. The lead, park and floor parsers answer in the same way,
// with either a value or a message. RulesFor then joins parsed settings and a range into the rules
// that a pass plan works by.
TEST(RotatorLimits, TheSettingsFourValues) {
  struct Case {
    const char* text;
    RotatorRange range;
  } cases[] = {
      {"0:450:0:90", {0, 450, 0, 90}},     {"0:360:0:180", {0, 360, 0, 180}},
      {"-180:180:0:90", {-180, 180, 0, 90}}, {" -180 : 450 : 0 : 90 ", {-180, 450, 0, 90}},
      {"0:359.5:-5:85", {0, 359.5, -5, 85}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const outcome::Result<RotatorRange> r = ParseRotatorLimits(c.text);
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(*r, c.range);
  }
}

// Messages are searched for a fragment, so their remaining wording is free. The table covers too
// few and too many values, an empty field, a minimum equal to its maximum (45:45), a number too
// large for a double (1e999) and hexadecimal, which is refused although C's own number parsing
// would take it.
TEST(RotatorLimits, RefusedWithWhatIsWrong) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"", "\"\" where a number"},           {"0:450:0", "3 values, not 4"},
      {"0:450:0:90:5", "more than 4"},       {"0:east:0:90", "\"east\" where a number"},
      {"0:450::90", "\"\" where a number"},  {"450:0:0:90", "azimuth's minimum is not below"},
      {"0:360:90:0", "elevation's minimum is not below"}, {"0:360:45:45", "elevation's minimum"},
      {"-400:360:0:90", "azimuth is not from -360 to 720"}, {"0:360:0:190", "elevation is not from -90 to 180"},
      {"0:1e999:0:90", "\"1e999\" where a number"}, {"0x10:360:0:90", "\"0x10\" where"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const outcome::Result<RotatorRange> r = ParseRotatorLimits(c.text);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  }
}

// The tail of rotctld -m 1's reply (Hamlib 4.5), and the same damaged.
std::vector<std::string> Caps(const std::vector<std::string>& middle, const std::string& end = "RPRT 0") {
  std::vector<std::string> lines = {"Caps dump for model:\t1", "Model name:\t\tDummy", "Rot type:\t\tAz-El"};
  // The lines under test go between fixed ones that hold no limits, so the reader has to find them
  // by label, and the report stays last.
  lines.insert(lines.end(), middle.begin(), middle.end());
  lines.push_back("Has priv data:\t\tN");
  lines.push_back("Overall backend warnings: 0");
  lines.push_back(end);
  return lines;
}

TEST(RotatorCaps, TheFourValuesOfTheDump) {
  // Order matters below: the damaged dumps pick these lines by index, 0 and 1 for azimuth, 2 and 3
  // for elevation.
  const std::vector<std::string> dummy = {"Min Azimuth:\t\t-180.00", "Max Azimuth:\t\t450.00",
                                          "Min Elevation:\t\t0.00", "Max Elevation:\t\t90.00"};
  const auto range = RangeFromCaps(Caps(dummy));
  ASSERT_TRUE(range) << range.message;
  EXPECT_EQ(*range, (RotatorRange{-180, 450, 0, 90}));

  // The last two cases hold all four good values and are still refused: one lacks the closing RPRT
  // line, the other closes with an error code. A range counts only when the reply is complete and
  // reports success.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* says;
  } cases[] = {
      {"a refusal", {"RPRT -4"}, "answered \\dump_caps with RPRT -4"},
      {"no values", Caps({}), "gives no Min Azimuth"},
      {"one missing", Caps({dummy[0], dummy[1], dummy[2]}), "gives no Max Elevation"},
      {"not a number", Caps({dummy[0], "Max Azimuth:\t\tlots", dummy[2], dummy[3]}), "Max Azimuth: is no number"},
      {"empty value", Caps({dummy[0], dummy[1], "Min Elevation:", dummy[3]}), "Min Elevation: is no number"},
      {"no range", Caps({"Min Azimuth:\t0", "Max Azimuth:\t0", dummy[2], dummy[3]}), "azimuth's minimum"},
      {"cut short", {dummy[0], dummy[1], dummy[2], dummy[3]}, "has no end"},
      {"refused at the end", Caps(dummy, "RPRT -1"), "with RPRT -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto refused = RangeFromCaps(c.lines);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.message.find(c.says), std::string::npos) << refused.message;
  }
}

TEST(RotatorRangeText, AsTheStatusRowShowsIt) {
  EXPECT_EQ(RangeText({}), "0..360/0..90");
  EXPECT_EQ(RangeText({-180, 450, 0, 180}), "-180..450/0..180");
  // Trailing zeros are dropped, and -0.001 rounds to a plain 0 without a minus sign.
  EXPECT_EQ(RangeText({0, 359.5, -0.001, 85.25}), "0..359.5/0..85.25");
}

TEST(RotatorSettings, LeadParkAndFloor) {
  struct Number {
    const char* text;
    std::optional<double> value;  // none: refused
  };
  // Both ends, 0 and 60, are allowed, and blanks around the number are ignored.
  const Number leads[] = {{"2", 2},   {"0", 0},   {"60", 60},  {" 0.5 ", 0.5},
                          {"61", {}}, {"-1", {}}, {"two", {}}, {"", {}}};
  for (const Number& c : leads) {
    SCOPED_TRACE(c.text);
    const outcome::Result<double> minutes = ParseLeadMinutes(c.text);
    // Comparing the optionals themselves checks acceptance and value at once: a refused text must
    // leave the value empty.
    EXPECT_EQ(minutes.value, c.value);
    EXPECT_EQ(minutes.message, c.value ? "" : "is not a number of minutes from 0 to 60");
  }
  const Number floors[] = {{"0", 0}, {"5.5", 5.5}, {"-3", -3}, {"90", 90}, {"91", {}}, {"-91", {}}, {"low", {}}};
  for (const Number& c : floors) {
    SCOPED_TRACE(c.text);
    const outcome::Result<double> degrees = ParseFloor(c.text);
    EXPECT_EQ(degrees.value, c.value);
    EXPECT_EQ(degrees.message, c.value ? "" : "is not an elevation from -90 to 90 degrees");
  }
  struct Park {
    const char* text;
    // Needed beside the park field because "stay" succeeds with no position, which would otherwise
    // look like a refusal.
    bool taken;
    std::optional<Pointing> park;
    const char* says;
  } parks[] = {
      {"stay", true, std::nullopt, ""},   {" stay ", true, std::nullopt, ""},
      {"180:90", true, Pointing{180, 90}, ""}, {"-90.5:0", true, Pointing{-90.5, 0}, ""},
      {"0:180", true, Pointing{0, 180}, ""},
      {"0:181", false, {}, "is beyond azimuth -360..720 or elevation -90..180"},
      {"800:0", false, {}, "is beyond azimuth -360..720 or elevation -90..180"},
      {"180", false, {}, "is neither AZ:EL in degrees nor \"stay\""},
      {"180:", false, {}, "is neither AZ:EL in degrees nor \"stay\""},
      {"north:0", false, {}, "is neither AZ:EL in degrees nor \"stay\""},
  };
  for (const Park& c : parks) {
    SCOPED_TRACE(c.text);
    const outcome::Result<std::optional<Pointing>> park = ParsePark(c.text);
    EXPECT_EQ(static_cast<bool>(park), c.taken);
    // A marker that no row of the table uses. The result is an optional inside an optional: a
    // refusal has no outer value and yields this marker, while "stay" yields an empty inner one,
    // so the two stay distinct.
    const std::optional<Pointing> none{Pointing{-1, -1}};
    EXPECT_EQ(park.value.value_or(none), c.taken ? c.park : none);
    EXPECT_EQ(park.message, c.says);
  }

  const RotatorRules rules = RulesFor({std::nullopt, 3, Pointing{10, 20}, 4}, {0, 450, 0, 90});
  EXPECT_EQ(rules.range, (RotatorRange{0, 450, 0, 90}));
  // The setting is in minutes and the rule in days: 3 minutes are stored as 3/1440, about 0.00208.
  EXPECT_DOUBLE_EQ(rules.lead * 1440, 3);
  EXPECT_EQ(rules.park, (Pointing{10, 20}));
  EXPECT_EQ(rules.floor, 4);
  EXPECT_FALSE(rules.horizon);
}

}  // namespace
}  // namespace radio
