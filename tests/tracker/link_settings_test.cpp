// The daemons of ORBIT_ROTATOR and ORBIT_RIG and the rotator's settings, taken from the
// settings' text.
#include "tracker/link_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds settings from the listed pairs alone; Links passes them to the reader. A name not listed
// stays as a default-made Settings has it, and of a name listed twice the later value counts.
screen::Settings WithText(std::initializer_list<std::pair<const char*, const char*>> values) {
  screen::Settings settings;
  for (const auto& [name, value] : values) settings.text[name] = value;
  return settings;
}

// Settings that can be used: the test stops at one that cannot.
struct Read {
  tracker::LinkSettings links;
  // The pointer is into this object, so a test keeps the Read in a local for as long as it looks
  // through it.
  const tracker::LinkSettings* operator->() const { return &links; }
};
// A refused text fails the check with the reader's own message, but EXPECT_TRUE does not end the
// function. Default settings are then returned, so that the failed result is not dereferenced.
Read Links(const screen::Settings& settings) {
  const outcome::Result<tracker::LinkSettings> read = tracker::ReadLinkSettings(settings);
  EXPECT_TRUE(read) << read.message;
  return {read ? *read : tracker::LinkSettings{}};
}

// HOST[:PORT], each with its daemon's default port; unset, no link.
TEST(LinkSettings, EachDaemonWithItsDefaultPort) {
  const Read none = Links(screen::Settings{});
  EXPECT_FALSE(none->rotator);
  EXPECT_FALSE(none->rig);
  const Read links = Links(WithText({{"ORBIT_ROTATOR", "shack"}, {"ORBIT_RIG", "127.0.0.1:4600"}}));
  // ASSERT, because the Text() calls below go through both links and an absent one must end the
  // test first.
  ASSERT_TRUE(links->rotator);
  ASSERT_TRUE(links->rig);
  EXPECT_EQ(links->rotator->Text(), "shack:4533");
  EXPECT_EQ(links->rig->Text(), "127.0.0.1:4600");
  // The brackets keep the address's own colons apart from the one before a port. With no port
  // given the radio gets 4532, not the rotator's 4533.
  const Read rigOnly = Links(WithText({{"ORBIT_RIG", "[::1]"}}));
  EXPECT_FALSE(rigOnly->rotator);
  ASSERT_TRUE(rigOnly->rig);
  EXPECT_EQ(rigOnly->rig->Text(), "[::1]:4532");
}

TEST(LinkSettings, TheRotatorsRangeLeadParkAndFloor) {
  const Read plain = Links(screen::Settings{});
  EXPECT_FALSE(plain->rotatorSettings.limits);
  EXPECT_EQ(plain->rotatorSettings.leadMinutes, 2);
  EXPECT_FALSE(plain->rotatorSettings.park);
  EXPECT_EQ(plain->rotatorSettings.floor, 0);

  const Read set = Links(WithText({{"ORBIT_ROTATOR_LIMITS", "-180:450:0:180"},
                                   {"ORBIT_ROTATOR_LEAD", "3.5"},
                                   {"ORBIT_ROTATOR_PARK", "180:90"},
                                   {"ORBIT_ROTATOR_FLOOR", "5"}}));
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(set->rotatorSettings.limits, (radio::RotatorRange{-180, 450, 0, 180}));
  EXPECT_EQ(set->rotatorSettings.leadMinutes, 3.5);
  EXPECT_EQ(set->rotatorSettings.park, (radio::Pointing{180, 90}));
  EXPECT_EQ(set->rotatorSettings.floor, 5);
}

// Each case sets one bad value alone and compares the whole message, so a change of wording in the
// reader needs the same change in this table.
TEST(LinkSettings, AValueThatCannotBeUsedIsNamed) {
  struct Case {
    const char* name;
    const char* value;
    const char* error;
  } cases[] = {
      {"ORBIT_ROTATOR", "shack:0",
       "ORBIT_ROTATOR=\"shack:0\" has a port that is not a number from 1 to 65535 (HOST[:PORT] is wanted)"},
      {"ORBIT_RIG", "::1",
       "ORBIT_RIG=\"::1\" has more than one ':' (write an IPv6 address in brackets: [::1]:4533) "
       "(HOST[:PORT] is wanted)"},
      {"ORBIT_RIG", "shack:99999",
       "ORBIT_RIG=\"shack:99999\" has a port that is not a number from 1 to 65535 (HOST[:PORT] is wanted)"},
      {"ORBIT_ROTATOR_LIMITS", "0:450",
       "ORBIT_ROTATOR_LIMITS=\"0:450\" has 2 values, not 4 (MINAZ:MAXAZ:MINEL:MAXEL)"},
      {"ORBIT_ROTATOR_LEAD", "120", "ORBIT_ROTATOR_LEAD=\"120\" is not a number of minutes from 0 to 60"},
      {"ORBIT_ROTATOR_PARK", "home", "ORBIT_ROTATOR_PARK=\"home\" is neither AZ:EL in degrees nor \"stay\""},
      {"ORBIT_ROTATOR_FLOOR", "x", "ORBIT_ROTATOR_FLOOR=\"x\" is not an elevation from -90 to 90 degrees"},
  };
  for (const Case& c : cases) {
    const outcome::Result<tracker::LinkSettings> links = tracker::ReadLinkSettings(WithText({{c.name, c.value}}));
    EXPECT_FALSE(links) << c.value;
    EXPECT_EQ(links.message, c.error);
  }
}

}  // namespace
