// The rules of the links: endpoints, the antenna direction, the Doppler correction,
// when a value is worth sending, and the daemons' commands.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "radio/radio.h"

namespace radio {
namespace {

using namespace std::chrono_literals;

// The port in the text wins; kRotctldPort, 4533 in these rows, fills in only when the text names
// none. Brackets mark where an IPv6 host ends and are not part of the stored host, so
// "[::1]:65535" gives host "::1" and port 65535.
TEST(Endpoint, HostAndPort) {
  struct Case {
    const char* text;
    const char* host;
    int port;
  } cases[] = {
      {"localhost", "localhost", 4533}, {"127.0.0.1:4600", "127.0.0.1", 4600}, {"shack.lan:1", "shack.lan", 1},
      {"[::1]", "::1", 4533},           {"[::1]:65535", "::1", 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const outcome::Result<Endpoint> e = ParseEndpoint(c.text, kRotctldPort);
    // ASSERT rather than EXPECT: the lines below read through e, which holds no endpoint after a
    // failed parse.
    ASSERT_TRUE(e) << e.message;
    EXPECT_EQ(e->host, c.host);
    EXPECT_EQ(e->port, c.port);
  }
  // The default of 1 differs from the 7 in the text, so a parser that ignored the written port
  // would show up. Text() has to put the brackets back, or the result could not be parsed again.
  const outcome::Result<Endpoint> v6 = ParseEndpoint("[::1]:7", 1);
  ASSERT_TRUE(v6) << v6.message;
  EXPECT_EQ(v6->Text(), "[::1]:7");
}

// Each row pairs a bad text with a fragment of its message, so the wording around the fragment is
// free to change. Ports 0 and 65536 sit just outside the accepted range, and an unbracketed "::1"
// is refused because its colons leave host and port ambiguous.
TEST(Endpoint, RefusedWithWhatIsWrong) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"", "no host"},         {":4533", "no host"},          {"host:", "no port"},
      {"host:0", "1 to 65535"}, {"host:65536", "1 to 65535"}, {"host:45x", "1 to 65535"},
      {"host:123456", "1 to 65535"}, {"::1", "more than one ':'"}, {"[::1", "no ']'"},
      {"[::1]x", "after ']'"},  {"my host", "no host name"},
      // A bracket belongs around an IPv6 address only: such a host could not be written back.
      {"[[::1]", "no host name"}, {"a]b:4533", "no host name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const outcome::Result<Endpoint> e = ParseEndpoint(c.text, kRigctldPort);
    EXPECT_FALSE(e) << c.text;
    EXPECT_NE(e.message.find(c.says), std::string::npos) << e.message;
  }
}

// With the default range, azimuth wraps by whole turns (360.5 becomes 0.5, -0.5 becomes 359.5)
// while elevation is clamped to 0 to 90. NaN in both comes out as 0 and 0, so it never reaches a
// command.
TEST(Rotator, AimInsideTheRangeAndAtTheHorizonBelowIt) {
  struct Case {
    double az, el, wantAz, wantEl;
  } cases[] = {
      {123.4, 45.6, 123.4, 45.6}, {200, -12.5, 200, 0},   // below the horizon: its azimuth, elevation 0
      {359.99, 90, 359.99, 90},   {360.5, 95, 0.5, 90},   {-0.5, 10, 359.5, 10},
      {0, -90, 0, 0},             {NAN, NAN, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.az) + " " + std::to_string(c.el));
    const Pointing p = AimAt(c.az, c.el);
    EXPECT_DOUBLE_EQ(p.azimuth, c.wantAz);
    EXPECT_DOUBLE_EQ(p.elevation, c.wantEl);
  }
  // Within the 360 degrees from the lower stop of another range, and inside it.
  struct RangeCase {
    // Ranges read lowest and highest azimuth, then lowest and highest elevation. For -180 to 180,
    // 200 becomes 200 - 360 = -160. With 0 to 450, 355 stays put and elevation 2 rises to the
    // floor of 5. With 0 to 270, 300 has no equivalent inside, so it ends at the stop, 270.
    double az, el;
    RotatorRange range;
    double wantAz, wantEl;
  } ranged[] = {
      {200, 10, {-180, 180, 0, 90}, -160, 10}, {90, 10, {-180, 180, 0, 90}, 90, 10},
      {10, 100, {0, 450, 0, 180}, 10, 100},    {355, 2, {0, 450, 5, 90}, 355, 5},
      {300, 10, {0, 270, 0, 90}, 270, 10},
  };
  for (const RangeCase& c : ranged) {
    SCOPED_TRACE(std::to_string(c.az) + " in " + RangeText(c.range));
    const Pointing p = AimAt(c.az, c.el, c.range);
    EXPECT_DOUBLE_EQ(p.azimuth, c.wantAz);
    EXPECT_DOUBLE_EQ(p.elevation, c.wantEl);
  }
  // The command carries two decimals and keeps the sign, as a range may reach below 0; the display
  // text rounds the same pointing to one decimal.
  EXPECT_EQ(SetPositionCommand({123.456, 6.7}), "P 123.46 6.70");
  EXPECT_EQ(SetPositionCommand({-118.804, 171.5}), "P -118.80 171.50");
  EXPECT_EQ(PointingText({123.456, 6.7}), "AZ 123.5 EL 6.7");
}

// Either limit is enough and both are inclusive: "azimuth 0.99" at 9999 ms stays just under each,
// while a full degree goes out at 0 s without waiting. "ten seconds" moves only 0.2 degrees and is
// due by time alone.
TEST(Rotator, SentOnAChangeOfADegreeOrEveryTenSeconds) {
  const Pointing last{100, 20};
  struct Case {
    const char* what;
    Pointing want;
    std::chrono::milliseconds since;
    bool due;
  } cases[] = {
      {"unchanged", {100, 20}, 1s, false},           {"azimuth 0.99", {100.99, 20}, 9999ms, false},
      {"azimuth 1", {101, 20}, 0s, true},            {"azimuth -1", {99, 20}, 0s, true},
      {"elevation 1", {100, 21}, 0s, true},          {"elevation -0.5", {100, 19.5}, 5s, false},
      {"ten seconds", {100.2, 20}, 10s, true},       {"across north", {359.5, 20}, 0s, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RotatorDue(c.want, last, c.since), c.due);
  }
  EXPECT_TRUE(RotatorDue({1, 1}, std::nullopt, 0s)) << "the first value goes out at once";
}

// The rate must be in the unit of kSpeedOfLight, since only their quotient enters the factor. An
// uplink of 0 stands for a channel without one.
TEST(Rig, DopplerCorrectionOfDownlinkAndUplink) {
  struct Case {
    double down, up, rate;
  } cases[] = {{145.9775, 0, 0}, {145.9775, 435.1, -6.8}, {437.8, 145.9, 7.1}, {2401.5, 0, -3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.down) + " at " + std::to_string(c.rate));
    const SatelliteRadio channel{{c.down * 1e6, c.down * 1e6}, {c.up * 1e6, c.up * 1e6}, false, "", 0};
    const Tuning t = TuningFor(channel, c.down * 1e6, 0, c.rate);
    const double factor = 1.0 - c.rate / kSpeedOfLight;
    // Rounding to whole Hz moves the value by at most 0.5, hence the tolerance.
    EXPECT_NEAR(t.downlink, c.down * 1e6 * factor, 0.5);
    EXPECT_EQ(t.downlink, std::round(t.downlink)) << "whole Hz";
    // Approaching (negative rate): heard higher; the uplink is sent lower, and the
    // satellite hears the nominal uplink.
    if (c.rate < 0) {
      EXPECT_GT(t.downlink, c.down * 1e6);
    }
    if (c.rate > 0) {
      EXPECT_LT(t.downlink, c.down * 1e6);
    }
    if (c.up > 0) {
      // What the satellite hears is the sent frequency times the same factor, so the uplink must
      // be divided by it, not multiplied. The tolerance leaves room for rounding before the factor
      // is applied.
      EXPECT_NEAR(t.uplink * factor, c.up * 1e6, 1.0);
      // One comparison covers both signs: a receding satellite needs an uplink that is not below
      // nominal. No row combines an uplink with rate 0.
      EXPECT_EQ(c.rate < 0, t.uplink < c.up * 1e6);
    } else {
      EXPECT_EQ(t.uplink, 0);
    }
  }
}

// The step is inclusive and counts in both directions for either frequency: 9 Hz is held back, 10
// Hz goes out. Losing the uplink, a drop to 0, is a change too.
TEST(Rig, SentOnAChangeOfTenHz) {
  const Tuning last{145'977'500, 435'100'000};
  struct Case {
    const char* what;
    Tuning want;
    bool changed;
  } cases[] = {
      {"unchanged", {145'977'500, 435'100'000}, false}, {"downlink 9", {145'977'509, 435'100'000}, false},
      {"downlink 10", {145'977'510, 435'100'000}, true}, {"downlink -10", {145'977'490, 435'100'000}, true},
      {"uplink 9", {145'977'500, 435'100'009}, false},  {"uplink -12", {145'977'500, 435'099'988}, true},
      {"uplink gone", {145'977'500, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RigChanged(c.want, last), c.changed);
  }
  EXPECT_TRUE(RigChanged(last, std::nullopt));
  // Only the frequency that moved by its step is set again; both after a deliberate change.
  struct Sends {
    // RigToSend decides per frequency. In "an offset key" each moves by only 1 Hz, but the further
    // Tuning fields differ from those in last, so both go out. In "the dial held" a downlink of 0
    // is not sent, far as it is from last, while the uplink goes out although it is unchanged.
    const char* what;
    Tuning want;
    bool downlink, uplink;
  } sends[] = {
      {"downlink 10, uplink 9", {145'977'510, 435'100'009}, true, false},
      {"downlink 9, uplink 12", {145'977'509, 435'100'012}, false, true},
      {"both", {145'977'490, 435'099'980}, true, true},
      {"neither", {145'977'505, 435'100'005}, false, false},
      {"an offset key", {145'977'501, 435'100'001, 10, false, 0, 1}, true, true},
      {"the dial held", {0, 435'100'000}, false, true},
  };
  for (const Sends& c : sends) {
    SCOPED_TRACE(c.what);
    const RigSends s = RigToSend(c.want, last);
    EXPECT_EQ(s.downlink, c.downlink);
    EXPECT_EQ(s.uplink, c.uplink);
  }
  EXPECT_TRUE(RigToSend(last, std::nullopt).downlink && RigToSend(last, std::nullopt).uplink);
  // Commands carry whole Hz, so the fraction .4 must not appear.
  EXPECT_EQ(SetFrequencyCommand(145977500.4), "F 145977500");
  EXPECT_EQ(SetSplitFrequencyCommand(435100000), "I 435100000");
  EXPECT_EQ(SetSplitCommand(true), "S 1 VFOB");
  EXPECT_EQ(SetSplitCommand(false), "S 0 VFOA");
  // Six decimals of a MHz show every Hz; an uplink of 0 leaves out the TX part.
  EXPECT_EQ(TuningText({145977512, 0}), "RX 145.977512");
  EXPECT_EQ(TuningText({145977512, 435100003}), "RX 145.977512 TX 435.100003");
}

// The phase decides first, then which texts are filled: when connected, an error replaces the
// position, and the endpoint shows only if both are empty. A failed link ignores its old position.
// The last row is cut at 34 characters, in the middle of the endpoint, so the reason comes before
// the address.
TEST(LinkStateText, EachPhaseFitsItsWidth) {
  const Endpoint e{"127.0.0.1", 4533};
  struct Case {
    LinkState state;
    const char* text;
  } cases[] = {
      {{LinkState::Phase::Connecting, "", "", 0}, "ROT 127.0.0.1:4533 connecting"},
      {{LinkState::Phase::Connected, "", "", 0}, "ROT 127.0.0.1:4533 connected"},
      {{LinkState::Phase::Connected, "AZ 1.0 EL 2.0", "", 0}, "ROT AZ 1.0 EL 2.0"},
      {{LinkState::Phase::Connected, "AZ 1.0 EL 2.0", "RPRT -1 to P 1.00 2.00", 0}, "ROT RPRT -1 to P 1.00 2.00"},
      {{LinkState::Phase::Failed, "AZ 1.0 EL 2.0", "connection refused", 0}, "ROT connection refused (127.0.0.1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StateText("ROT", e, c.state, 34), c.text);
  }
}

}  // namespace
}  // namespace radio
