// The tracker driving Hamlib's dummy rotator and radio, headless: what the daemons were
// told against the model at those instants, and the faults of the links.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "files/satellite_table.h"
#include "orbit/precise_look.h"
#include "radio/commands.h"
#include "screen/clock.h"
#include "tests/support/hamlib_daemon.h"
#include "tests/support/run_program.h"
#include "tests/support/scripted_daemon.h"
#include "tests/tracker/link_run.h"
#include "tests/tracker/station_folder.h"

namespace {

using test_support::ScreenRow;
using tracker_test::Oscar7;
using tracker_test::Local;
using tracker_test::ModelAt;
using tracker_test::Rising;

const std::string kHandOver = "hand-over: ORBHOME.BAS";

std::filesystem::path Station(const std::string& name) {
  auto folder = test_support::FreshFolder("tracker-links-" + name);
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, {Oscar7(), Rising()});
  return folder;
}

double AngleDistance(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

// The clock and both links at the dummies. The range set: none is asked of rotctld, so
// the first direction goes out at once.
std::map<std::string, std::string> BothLinks(const test_support::HamlibDaemon& rotctld,
                                             const test_support::HamlibDaemon& rigctld) {
  return {{"ORBIT_CLOCK", tracker_test::kClock},
          {"ORBIT_ROTATOR", Local(rotctld.port())},
          {"ORBIT_RIG", Local(rigctld.port())},
          {"ORBIT_ROTATOR_LIMITS", "0:360:0:90"}};
}

// RISING chosen on the map, the clock moved on, Esc: the dummies were last told the
// model's direction and the Doppler-corrected frequencies of that instant; after the
// pass has set, the rotator's park position.
TEST(TrackerLinks, DummiesFollowTheChosenSatellite) {
  const auto folder = Station("follow");
  test_support::WriteFile(folder / "RADIO.TXT", "# name downlink uplink\nRISING 145.9775 435.1\n");
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log");
  test_support::HamlibDaemon rigctld("rigctld", folder / "rigctld.log");
  std::map<std::string, std::string> env = BothLinks(rotctld, rigctld);
  env["ORBIT_ROTATOR_PARK"] = "180:45";
  struct Case {
    int advance;       // seconds after the start
    const char* what;
  } cases[] = {{0, "just risen"}, {420, "high, approaching"}, {780, "receding"}, {3000, "below the horizon"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string keys =
        "\n\n<F9><F10>RISING\n<Idle 3><Advance " + std::to_string(c.advance) + "><Idle 3><Esc>";
    const test_support::Run run = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, keys, env);
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_NE(run.stderrText.find(kHandOver), std::string::npos);

    const orbit::PreciseLook look = ModelAt(Rising(), c.advance);
    const auto positions = rotctld.PositionsSet();
    ASSERT_FALSE(positions.empty()) << rotctld.Log();
    const auto [az, el] = positions.back();
    if (look.Elevation < 0) {
      EXPECT_EQ(az, 180.0) << "parked";
      EXPECT_EQ(el, 45.0) << "parked";
    } else {
      EXPECT_LT(AngleDistance(az, look.Azimuth), 1.0) << az << " " << look.Azimuth;
      EXPECT_NEAR(el, look.Elevation, 1.0);
    }
    for (const auto& [a, e] : positions) {
      EXPECT_GE(a, 0.0);
      EXPECT_LE(a, 360.0);
      EXPECT_GE(e, 0.0);
      EXPECT_LE(e, 90.0);
    }

    const double factor = 1.0 - look.RangeRate / radio::kSpeedOfLight;
    const std::vector<std::string> rx = test_support::AskDaemon(rigctld.port(), "f", 1);
    const std::vector<std::string> tx = test_support::AskDaemon(rigctld.port(), "i", 1);
    ASSERT_EQ(rx.size(), 1u);
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_NEAR(std::stod(rx[0]), 145.9775e6 * factor, 10.0);
    EXPECT_NEAR(std::stod(tx[0]) * factor, 435.1e6, 10.0) << "the satellite hears the nominal uplink";
    EXPECT_GT(std::fabs(145.9775e6 * factor - 145.9775e6), 100.0) << "a case without Doppler proves little";
    EXPECT_EQ(test_support::AskDaemon(rigctld.port(), "s", 2), (std::vector<std::string>{"1", "VFOB"}));

    // The state row of the map (row 1) names the tracked satellite and what was sent last.
    const std::string row = ScreenRow(run.screen, 1);
    EXPECT_EQ(row.rfind("RISING: ROT AZ ", 0), 0u) << row;
    EXPECT_NE(row.find("RIG RX "), std::string::npos) << row;
  }
}

// Without a line in RADIO.TXT the beacon of ELEMENTS.DAT is the downlink and there is
// no uplink; bad lines are named on the start-up screen and ignored.
TEST(TrackerLinks, BeaconWithoutAChannelAndBadLinesNamed) {
  const auto folder = Station("beacon");
  test_support::WriteFile(folder / "RADIO.TXT", "AO7 145.9775\nRISING abc 0\n\nAO7 -1 0\nRISING 437.1 0 # fine\n");
  test_support::HamlibDaemon rigctld("rigctld", folder / "rigctld.log");
  const std::map<std::string, std::string> env = {{"ORBIT_CLOCK", tracker_test::kClock},
                                                  {"ORBIT_RIG", Local(rigctld.port())}};
  const test_support::Run dialog = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, "", env);
  EXPECT_EQ(ScreenRow(dialog.screen, 7), "   RADIO.TXT line 1: needs 3 fields (name, downlink MHz, uplink MHz), not 2");
  EXPECT_EQ(ScreenRow(dialog.screen, 8), "   RADIO.TXT line 2: the downlink \"abc\" is not a frequency in MHz");
  EXPECT_EQ(ScreenRow(dialog.screen, 9), "   RADIO.TXT line 4: the downlink \"-1\" is not a frequency in MHz");
  EXPECT_EQ(ScreenRow(dialog.screen, 10), "");

  const test_support::Run run =
      test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, "\n\n<F9><F10>AO7\n<Idle 3><Esc>", env);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const double factor = 1.0 - ModelAt(Oscar7(), 0).RangeRate / radio::kSpeedOfLight;
  const std::vector<std::string> rx = test_support::AskDaemon(rigctld.port(), "f", 1);
  ASSERT_EQ(rx.size(), 1u);
  EXPECT_NEAR(std::stod(rx[0]), static_cast<double>(Oscar7().BeaconFreq) * 1e6 * factor, 10.0);
  EXPECT_EQ(test_support::AskDaemon(rigctld.port(), "s", 1), std::vector<std::string>{"0"}) << "no split";
}

// The tracked satellite outlives the map's choice: F9 back to the table and Enter alone
// at F10 keep the links following it, T in the table tracks one without the map, and a
// later choice on the map tracks that one instead. 420 s later the daemons were told the
// values of that instant; the table marks the tracked row, the links' row names it.
TEST(TrackerLinks, TrackingOutlivesTheMapsChoice) {
  const auto folder = Station("tracked");
  test_support::WriteFile(folder / "RADIO.TXT", "RISING 145.9775 435.1\n");
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log");
  test_support::HamlibDaemon rigctld("rigctld", folder / "rigctld.log");
  const std::map<std::string, std::string> env = BothLinks(rotctld, rigctld);
  struct Case {
    const char* keys;  // after the clock dialog, before the clock moves on
    bool onMap;        // the view at the end
  } cases[] = {
      {"<F9><F10>RISING\n<Idle 3><F9><Idle 3>", false},
      {"<F9><F10>RISING\n<Idle 3><F10>\n<Idle 3>", true},
      {"TRISING\n<Idle 3>", false},
      {"tAO7\n<Idle 3><F9><F10>RISING\n<Idle 3><F9><Idle 3>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string keys = std::string("\n\n") + c.keys + "<Advance 420><Idle 3><Esc>";
    const test_support::Run run = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, keys, env);
    ASSERT_EQ(run.status, 0) << run.stderrText;

    const orbit::PreciseLook look = ModelAt(Rising(), 420);
    ASSERT_GT(look.Elevation, 10.0) << "a case high in the sky";
    const auto positions = rotctld.PositionsSet();
    ASSERT_FALSE(positions.empty()) << rotctld.Log();
    EXPECT_LT(AngleDistance(positions.back().first, look.Azimuth), 1.0);
    EXPECT_NEAR(positions.back().second, look.Elevation, 1.0);
    const std::vector<std::string> rx = test_support::AskDaemon(rigctld.port(), "f", 1);
    ASSERT_EQ(rx.size(), 1u);
    EXPECT_NEAR(std::stod(rx[0]), 145.9775e6 * (1.0 - look.RangeRate / radio::kSpeedOfLight), 10.0);

    const std::string state = ScreenRow(run.screen, c.onMap ? 1 : 25);
    EXPECT_EQ(state.rfind("RISING: ROT AZ ", 0), 0u) << state;
    if (!c.onMap) {
      EXPECT_EQ(ScreenRow(run.screen, 11).substr(0, 2), "> ") << "RISING is satellite 2";
      EXPECT_EQ(ScreenRow(run.screen, 9).substr(0, 2), "  ") << "AO7 is not tracked";
    }
  }
}

// A question left open during a pass (T's or F10's name, half typed) does not stop the
// links: 60 s on, the rotator has been told the direction of that instant and the radio
// the Doppler-corrected frequency, before the question is answered with Enter alone
// (which ends the tracking at T; at F10 the last values are those of the question's
// end, since no time passes after it).
TEST(TrackerLinks, TrackingGoesOnWhileAQuestionIsOpen) {
  const auto folder = Station("asking");
  test_support::WriteFile(folder / "RADIO.TXT", "RISING 145.9775 0\n");
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log");
  test_support::HamlibDaemon rigctld("rigctld", folder / "rigctld.log");
  const std::map<std::string, std::string> env = BothLinks(rotctld, rigctld);
  constexpr int kOpen = 60;
  const orbit::PreciseLook first = ModelAt(Rising(), 0), later = ModelAt(Rising(), kOpen);
  ASSERT_GT(later.Elevation - first.Elevation, 1.5) << "a case where the satellite moves";
  std::string waiting;
  for (int k = 0; k < kOpen; ++k) waiting += "<Advance 1><Idle 2><Sleep 5>";
  waiting += "<Sleep 400><Idle 3>";  // the links' threads send the newest values
  struct Case {
    const char* what;
    const char* question;  // after RISING is tracked
  } cases[] = {{"T in the table", "TRIS"}, {"F10 on the map", "<F9><Idle 3><F10>RIS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string keys = std::string("\n\nTRISING\n<Idle 3>") + c.question + waiting + "<BS><BS><BS>\n<Esc>";
    const test_support::Run run = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, keys, env);
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const auto positions = rotctld.PositionsSet();
    ASSERT_FALSE(positions.empty()) << rotctld.Log();
    EXPECT_LT(AngleDistance(positions.back().first, later.Azimuth), 0.5) << rotctld.Log();
    EXPECT_NEAR(positions.back().second, later.Elevation, 0.5);
    const std::vector<std::string> rx = test_support::AskDaemon(rigctld.port(), "f", 1);
    ASSERT_EQ(rx.size(), 1u);
    EXPECT_NEAR(std::stod(rx[0]), 145.9775e6 * (1.0 - later.RangeRate / radio::kSpeedOfLight), 10.0);
  }
}

// Without a link T is a key like any other: dropped, and the screen is as without it.
TEST(TrackerLinks, TWithoutALinkDoesNothing) {
  const auto folder = Station("t-without");
  const std::map<std::string, std::string> plain = {{"ORBIT_CLOCK", tracker_test::kClock}};
  const test_support::Run without = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, "\n\n<Idle 20><Esc>", plain);
  const test_support::Run typed =
      test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, "\n\nTRISING\n<Idle 20><Esc>", plain);
  ASSERT_EQ(typed.status, 0) << typed.stderrText;
  EXPECT_EQ(typed.screen, without.screen);

}

// Nothing tracked, or the tracking ended with Enter alone at T's question: nothing is sent.
TEST(TrackerLinks, NothingSentWithoutATrackedSatellite) {
  const auto folder = Station("no-choice");
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log");
  const std::map<std::string, std::string> env = {{"ORBIT_CLOCK", tracker_test::kClock},
                                                  {"ORBIT_ROTATOR", Local(rotctld.port())}};
  for (const char* keys : {"\n\n<Idle 20><Esc>", "\n\n<F9><Idle 5><F10>\n<Idle 5><Esc>",
                           "\n\n<F9><F10>AO7\n<Idle 3><F9>T\n<Advance 600><Idle 5><Esc>"}) {
    SCOPED_TRACE(keys);
    const std::size_t before = rotctld.PositionsSet().size();
    const test_support::Run run = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, keys, env);
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const auto after = rotctld.PositionsSet();
    const bool chose = std::string(keys).find("AO7") != std::string::npos;
    // At most the direction at the moment of the choice (if the link got to it before
    // the tracking ended), never one of 600 s later.
    EXPECT_LE(after.size(), before + (chose ? 1u : 0u));
    if (after.size() > before) {
      const orbit::PreciseLook look = ModelAt(Oscar7(), 0);
      EXPECT_LT(AngleDistance(after.back().first, look.Azimuth), 1.0);
    }
  }
}

// With the links set but no daemon, every other text of both screens is what it is
// without them; the links' row says what is wrong.
TEST(TrackerLinks, NoDaemonListeningMovesNoText) {
  const auto folder = Station("no-daemon");
  const std::uint16_t port = test_support::FreePort();
  const std::map<std::string, std::string> plain = {{"ORBIT_CLOCK", tracker_test::kClock}};
  std::map<std::string, std::string> linked = plain;
  linked["ORBIT_ROTATOR"] = Local(port);
  linked["ORBIT_RIG"] = Local(port);
  struct Case {
    const char* keys;
    int stateRow;
    std::string tracked;  // what the links' row begins with
  } cases[] = {{"\n\n<Idle 20><Esc>", 25, ""}, {"\n\n<F9><F10>AO7\n<Idle 20><Esc>", 1, "AO7: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const test_support::Run without = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, c.keys, plain);
    const test_support::Run with = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, c.keys, linked);
    ASSERT_EQ(with.status, 0) << with.stderrText;
    for (int row = 1; row <= 25; ++row) {
      if (row != c.stateRow) {
        EXPECT_EQ(ScreenRow(with.screen, row), ScreenRow(without.screen, row)) << row;
      }
    }
    EXPECT_EQ(ScreenRow(without.screen, c.stateRow).find_first_not_of(' '), std::string::npos);
    // Each link's half is 39 columns, the radio's from column 41.
    std::string rotator = (c.tracked + "ROT connection refused (" + Local(port) + ")").substr(0, 39);
    rotator.resize(40, ' ');
    const std::string rig = ("RIG connection refused (" + Local(port) + ")").substr(0, 39);
    EXPECT_EQ(ScreenRow(with.screen, c.stateRow), rotator + rig);
  }
}

// A rotctld that answers after 3 s: the run goes through 60 steps of the clock, 10 s
// each, without waiting for it, and the daemon is told only the first direction.
TEST(TrackerLinks, SlowDaemonNeverHoldsTheLoop) {
  const auto folder = Station("slow");
  test_support::FakeDaemon slow("RPRT 0", std::chrono::milliseconds(3000));
  const std::map<std::string, std::string> env = {{"ORBIT_CLOCK", tracker_test::kClock},
                                                  {"ORBIT_ROTATOR", Local(slow.port())}};
  std::string keys = "\n\n<F9><F10>RISING\n<Idle 3>";
  for (int k = 0; k < 60; ++k) keys += "<Advance 10><Idle 4>";
  keys += "<Esc>";
  const test_support::Run run = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, keys, env);
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  ASSERT_TRUE(test_support::Eventually([&] { return !slow.Received().empty(); }));
  EXPECT_EQ(slow.Received().size(), 1u) << "the newer directions replaced one another";
  EXPECT_EQ(ScreenRow(run.screen, 1), "RISING: ROT no answer (" + Local(slow.port()) + ")");
}

// A program on the port that takes the connection and never answers: the links' row never
// says "connected", and at the end it says why nothing went out.
TEST(TrackerLinks, ASilentDaemonIsNeverConnected) {
  const auto folder = Station("silent");
  test_support::ScriptedDaemon silent([](const std::string&) { return std::vector<std::string>{}; });
  const test_support::Run run = test_support::RunHeadlessFor(
      30, TRACKER_BINARY, folder, "\n\n<Idle 20><Esc>",
      {{"ORBIT_CLOCK", tracker_test::kClock}, {"ORBIT_ROTATOR", Local(silent.port())}});
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_EQ(ScreenRow(run.screen, 25), "ROT no answer (" + Local(silent.port()) + ")");
  ASSERT_FALSE(silent.Received().empty());
  EXPECT_EQ(silent.Received().front(), "+\\get_pos") << "the probe";
}

// A radio that refuses split: the tracker still sets its receive frequency, Doppler-
// corrected, as the satellite moves; split is asked once and the row says it is missing.
TEST(TrackerLinks, ARadioWithoutSplitStillHearsTheSatellite) {
  const auto folder = Station("no-split");
  test_support::WriteFile(folder / "RADIO.TXT", "RISING 145.9775 435.1\n");
  auto answer = [](const std::string& line) {
    const int rprt = line.rfind("+\\set_split_vfo", 0) == 0 ? -11 : 0;
    return std::vector<std::string>{test_support::ExtendedReply(line, rprt)};
  };
  test_support::ScriptedDaemon noSplit(answer);
  const test_support::Run run = test_support::RunHeadlessFor(
      30, TRACKER_BINARY, folder, "\n\nTRISING\n<Idle 3><Advance 420><Idle 3><Esc>",
      {{"ORBIT_CLOCK", tracker_test::kClock}, {"ORBIT_RIG", Local(noSplit.port())}});
  ASSERT_EQ(run.status, 0) << run.stderrText;
  std::vector<double> receive;
  int splits = 0;
  for (const std::string& line : noSplit.Received()) {
    if (line.rfind("+\\set_freq ", 0) == 0) receive.push_back(std::stod(line.substr(11)));
    if (line.rfind("+\\set_split_vfo", 0) == 0) ++splits;
  }
  EXPECT_EQ(splits, 1);
  ASSERT_FALSE(receive.empty());
  const double factor = 1.0 - ModelAt(Rising(), 420).RangeRate / radio::kSpeedOfLight;
  EXPECT_NEAR(receive.back(), 145.9775e6 * factor, 10.0);
  const std::string row = ScreenRow(run.screen, 25);
  EXPECT_EQ(row.rfind("RISING: RIG RX 145.9", 0), 0u) << row;
  EXPECT_NE(row.find(" split unavailable"), std::string::npos) << row;
}

TEST(TrackerLinks, BadSettingIsNamed) {
  const auto folder = Station("bad-setting");
  const test_support::Run run = test_support::RunHeadlessFor(
      30, TRACKER_BINARY, folder, "\n\n<Esc>", {{"ORBIT_CLOCK", tracker_test::kClock}, {"ORBIT_RIG", "shack:99999"}});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.stderrText.find("ORBIT_RIG=\"shack:99999\" has a port that is not a number from 1 to 65535"),
            std::string::npos)
      << run.stderrText;
}

}  // namespace
