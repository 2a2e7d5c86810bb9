// The radio's frequencies as plain rules: the passband of a linear transponder, Doppler
// at both ends, the operator's dial and offset, the steps of a mode, and what no radio
// can take.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "radio/tuning.h"

namespace radio {
namespace {

// RS-44 (inverting) and QO-100's narrow-band transponder (not inverting), in Hz.
const SatelliteRadio kRs44{{435'610'000, 435'640'000}, {145'935'000, 145'965'000}, true, "USB", 0};
const SatelliteRadio kQo100{{10'489'550'000, 10'489'800'000}, {2'400'050'000, 2'400'300'000}, false, "USB", 0};
const SatelliteRadio kSo50{{436'795'000, 436'795'000}, {145'850'000, 145'850'000}, false, "FM", 67.0};

TEST(Transponder, UplinkForEachPointOfThePassband) {
  struct Case {
    const char* what;
    const SatelliteRadio* radio;
    double downlink, uplink;
  } cases[] = {
      {"inverting, low edge", &kRs44, 435'610'000, 145'965'000},
      {"inverting, high edge", &kRs44, 435'640'000, 145'935'000},
      {"inverting, centre", &kRs44, 435'625'000, 145'950'000},
      {"inverting, beyond the edge", &kRs44, 435'645'000, 145'930'000},
      {"normal, low edge", &kQo100, 10'489'550'000, 2'400'050'000},
      {"normal, inside", &kQo100, 10'489'700'250, 2'400'200'250},
      {"a channel", &kSo50, 436'795'000, 145'850'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(UplinkFor(*c.radio, c.downlink), c.uplink);
  }
  EXPECT_TRUE(kRs44.IsTransponder());
  EXPECT_FALSE(kSo50.IsTransponder());
  EXPECT_EQ(UplinkFor(SatelliteRadio{{145'800'000, 145'800'000}, {}, false, "", 0}, 145'800'000), 0) << "no uplink";
}

// The operator listens at a point of the passband: the radio hears it Doppler-shifted,
// and sends the matching uplink pre-shifted, so that both meet at the satellite; the
// listening point read back from the receive frequency is where it was.
TEST(Transponder, DopplerAtBothEnds) {
  struct Case {
    const SatelliteRadio* radio;
    double listen, offset, rate;
  } cases[] = {
      {&kRs44, 435'625'000, 0, -6.5},  {&kRs44, 435'612'345, 120, 6.9},   {&kQo100, 10'489'700'000, -2500, 0.0003},
      {&kSo50, 436'795'000, 0, 7.2},   {&kRs44, 435'640'000, -10, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.listen) + " at " + std::to_string(c.rate));
    const double factor = 1.0 - c.rate / kSpeedOfLight;
    const Tuning t = TuningFor(*c.radio, c.listen, c.offset, c.rate);
    EXPECT_NEAR(t.downlink, (c.listen + c.offset) * factor, 0.5);
    EXPECT_EQ(t.downlink, std::round(t.downlink)) << "whole Hz";
    EXPECT_NEAR(t.uplink * factor, UplinkFor(*c.radio, c.listen), 1.0) << "the satellite hears the matching uplink";
    EXPECT_NEAR(ListenAt(t.downlink, c.offset, c.rate), c.listen, 1.0);
    EXPECT_NEAR(AtSatellite(Heard(c.listen, c.rate), c.rate), c.listen, 1e-6);
    EXPECT_NEAR(ToSend(c.listen, c.rate) * factor, c.listen, 1e-6);
  }
}

// On an inverting transponder a dial turned up by some Hz at the satellite turns the
// uplink down by as many; on a normal one, up.
TEST(Transponder, TheUplinkFollowsTheDialTheRightWay) {
  for (const SatelliteRadio* radio : {&kRs44, &kQo100}) {
    const double rate = -4.0;
    const double from = radio->downlink.Centre();
    const Tuning before = TuningFor(*radio, from, 0, rate);
    const double dial = before.downlink + 1000.0;  // the operator turns the dial up 1 kHz
    const double listen = ListenAt(dial, 0, rate);
    const Tuning after = TuningFor(*radio, listen, 0, rate);
    const double factor = 1.0 - rate / kSpeedOfLight;
    const double moved = (after.uplink - before.uplink) * factor;
    EXPECT_NEAR(moved, radio->inverting ? -(listen - from) : listen - from, 1.0);
    EXPECT_NEAR(after.downlink, dial, 0.5) << "the dial stays where the operator put it";
  }
}

// A turn of the dial found a step after the frequency it was turned from went out: the
// point at the satellite moves by the turn alone, not by the Doppler shift's change
// since; read back from the dial alone it would be off by that change.
TEST(Transponder, ATurnMovesThePointByTheTurnAlone) {
  struct Case {
    double rateSet, rateNow;  // km/s: when the frequency turned from was worked out, and now
    double turn;
  } cases[] = {{-0.1, -0.1, 2000}, {-0.1, -0.0095, 2000}, {3.0, 3.01, -500}};
  const double listen = kRs44.downlink.Centre();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rateNow);
    const double from = TuningFor(kRs44, listen, 0, c.rateSet).downlink;
    const double moved = ListenAfterTurn(listen, from, from + c.turn, c.rateNow) - listen;
    EXPECT_NEAR(moved, c.turn / (1.0 - c.rateNow / kSpeedOfLight), 1e-6);
  }
  // The case that shows why: 90 m/s of range rate between the two is 131 Hz at 435 MHz.
  const double from = TuningFor(kRs44, listen, 0, -0.1).downlink;
  EXPECT_GT(std::fabs(ListenAt(from + 2000, 0, -0.0095) - (listen + 2000)), 100.0);
}

TEST(Tuning, StepsOfTheModes) {
  struct Case {
    const char* mode;
    double step;
  } cases[] = {{"FM", 500}, {"FMN", 500}, {"PKTFM", 500}, {"USB", 10}, {"LSB", 10}, {"CW", 10}, {"", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(StepFor(c.mode, kFmThreshold), c.step);
  }
  EXPECT_EQ(StepFor("FM", 1200), 1200) << "the threshold is a setting";
}

TEST(Tuning, SentOnTheStepOfTheModeAndOnADeliberateChange) {
  Tuning fm{436'795'000, 145'850'000, 500};
  struct Case {
    const char* what;
    Tuning want;
    bool changed;
  } cases[] = {
      {"FM 499 Hz", {436'795'499, 145'850'000, 500}, false},
      {"FM 500 Hz", {436'795'500, 145'850'000, 500}, true},
      {"FM uplink -400 Hz", {436'795'000, 145'849'600, 500}, false},
      {"an offset key", {436'795'010, 145'850'000, 500, false, 0, 1}, true},
      {"the operator's dial seen", {436'795'000, 145'850'000, 500, false, 1, 0}, true},
      {"the dial held from now", {0, 145'850'000, 500}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RigChanged(c.want, fm), c.changed);
  }
}

TEST(Tuning, TheOperatorsDial) {
  struct Case {
    double dial, set;
    bool tuned;
  } cases[] = {{145'950'000, 145'950'000, false}, {145'950'030, 145'950'000, false}, {145'949'970, 145'950'000, false},
               {145'950'031, 145'950'000, true},  {145'940'000, 145'950'000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dial));
    EXPECT_EQ(OperatorTuned(c.dial, c.set), c.tuned);
  }
}

TEST(Tuning, OffsetKeys) {
  struct Case {
    double from;
    int key;
    double to;
  } cases[] = {{0, '+', 10},         {0, '=', 10},         {0, '-', -10},       {0, ']', 100},
               {0, '[', -100},       {120, 'x', 120},      {999'990, '+', 999'990}, {-999'950, '[', -999'990}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.key)));
    EXPECT_EQ(OffsetAfterKey(c.from, c.key), c.to);
  }
  EXPECT_TRUE(IsOffsetKey('['));
  EXPECT_FALSE(IsOffsetKey('T'));
}

// A beacon of 1.7e38 MHz or 1e-30 MHz is no radio's: refused before anything is sent.
TEST(Tuning, FrequenciesNoRadioCanTake) {
  struct Case {
    double hz;
    bool plausible;
  } cases[] = {
      {145.8e6, true},  {100e3, true},    {300e9, true},  {10.4897e9, true},
      {0, false},       {1e-30 * 1e6, false}, {99.9e3, false}, {300.1e9, false},
      {1.7e38 * 1e6, false}, {-145.8e6, false}, {std::numeric_limits<double>::quiet_NaN(), false},
      {std::numeric_limits<double>::infinity(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_EQ(Plausible(c.hz), c.plausible);
  }
}

TEST(Tuning, ModesAndTones) {
  EXPECT_EQ(UplinkMode("USB", true), "LSB");
  EXPECT_EQ(UplinkMode("LSB", true), "USB");
  EXPECT_EQ(UplinkMode("USB", false), "USB");
  EXPECT_EQ(UplinkMode("CW", true), "CW");
  EXPECT_EQ(UplinkMode("PKTUSB", true), "PKTLSB");
  EXPECT_TRUE(KnownMode("FM"));
  EXPECT_FALSE(KnownMode("usb")) << "Hamlib's own spelling";
  EXPECT_FALSE(KnownMode("XYZ"));
  EXPECT_TRUE(PlausibleTone(67.0));
  EXPECT_TRUE(PlausibleTone(254.1));
  EXPECT_FALSE(PlausibleTone(0));
  EXPECT_FALSE(PlausibleTone(1e9));
  EXPECT_EQ(SetModeCommand("USB"), "M USB 0");
  EXPECT_EQ(SetSplitModeCommand("LSB"), "X LSB 0");
  EXPECT_EQ(SetToneCommand(67.0), "C 670");
  EXPECT_EQ(SetToneCommand(88.5), "C 885");
}

}  // namespace
}  // namespace radio
