// The tracker tuning a radio through rigctld, headless: names as hams type them, a linear
// transponder followed where the operator turns the dial, the offset keys, the steps of
// FM, the mode and tone keys, and frequencies no radio can take.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/element_file.h"
#include "files/fit_file.h"
#include "radio/tuning.h"
#include "tests/support/hamlib_daemon.h"
#include "tests/support/run_program.h"
#include "tests/support/scripted_daemon.h"
#include "tests/tracker/link_run.h"
#include "tests/tracker/station_folder.h"

namespace {

using test_support::ScreenRow;
using tracker_test::DopplerFactor;
using tracker_test::Local;
using tracker_test::Oscar7;
using tracker_test::Rising;

std::filesystem::path Station(const std::string& name, const std::vector<files::ElementRecord>& records) {
  auto folder = test_support::FreshFolder("tracker-radio-" + name);
  tracker_test::WriteStation(folder);
  tracker_test::WriteElements(folder, records);
  return folder;
}

std::map<std::string, std::string> RigAt(std::uint16_t port) {
  return {{"ORBIT_CLOCK", tracker_test::kClock}, {"ORBIT_RIG", Local(port)}};
}

double Ask(std::uint16_t port, const std::string& command) {
  const std::vector<std::string> reply = test_support::AskDaemon(port, command, 1);
  return reply.empty() ? -1 : std::stod(reply[0]);
}

// `n` times 100 ms of real time for the links, each followed by a few steps of the
// tracker's loop that take what they found.
std::string Steps(int n) {
  std::string keys;
  for (int k = 0; k < n; ++k) keys += "<Sleep 100><Idle 5>";
  return keys;
}

// A rigctld of the test's own: it takes every command (but those it is told to refuse),
// keeps the receive frequency, and counts what it was told.
class CountingRig {
 public:
  explicit CountingRig(std::vector<std::string> refuses = {})
      : refuses_(std::move(refuses)), daemon_([this](const std::string& line) { return Answer(line); }) {}
  std::uint16_t port() const { return daemon_.port(); }
  std::vector<std::string> Told(const std::string& prefix) const {
    std::vector<std::string> told;
    for (const std::string& line : daemon_.Received())
      if (line.rfind(prefix, 0) == 0) told.push_back(line);
    return told;
  }

 private:
  std::vector<std::string> Answer(const std::string& line) {
    for (const std::string& r : refuses_)
      if (line.rfind(r, 0) == 0) return {test_support::ExtendedReply(line, -11)};
    std::lock_guard lock(mutex_);
    if (line.rfind("+\\set_freq ", 0) == 0) rx_ = line.substr(11);
    if (line == "+\\get_freq") return {test_support::ExtendedReply(line, 0, {"Frequency: " + rx_})};
    return {test_support::ExtendedReply(line, 0)};
  }
  std::vector<std::string> refuses_;
  std::mutex mutex_;
  std::string rx_ = "145000000";
  test_support::ScriptedDaemon daemon_;
};

// T's answer by the rule for names; a name that matches nothing says which there are.
TEST(TrackerRadio, TheTQuestionTakesNamesAsHamsTypeThem) {
  const auto folder = Station("names", {Oscar7("AO7"), Rising("RS44")});
  test_support::WriteFile(folder / "RADIO.TXT", "RS-44 435.610-435.640 145.935-145.965 inverting USB\n");
  // RS44 as element-import fitted it: ELEMENTS.FIT keeps the published name and number.
  files::FitFile fits;
  files::FitEntry entry;
  entry.record = "RS44";
  entry.stored = *files::EncodeElementRecord(Rising("RS44"));
  entry.from = 1764547200;  // 2025-12-01, a week
  entry.to = entry.from + 7 * 86400;
  entry.days = 7;
  entry.rms = 1.5;
  entry.set.name = "RS-44 & BREEZE-KM R/B";
  entry.set.catalog = "44909";
  entry.set.catalogNumber = 44909;
  entry.set.epochYear = 26;
  entry.set.epochDay = 330.5;
  entry.set.meanMotion = 12.8;
  fits.entries.push_back(entry);
  ASSERT_TRUE(files::WriteFitFile(fits, (folder / "ELEMENTS.FIT").string()));
  test_support::HamlibDaemon rigctld("rigctld", folder / "rigctld.log");
  struct Case {
    const char* typed;
    const char* tracked;
  } cases[] = {{"rs-44", "RS44"}, {"RS 44", "RS44"}, {"Rs44", "RS44"}, {"ao-7", "AO7"}, {"44909", "RS44"},
               {"breeze-km r/b", "RS44"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const test_support::Run run = test_support::RunHeadlessFor(
        30, TRACKER_BINARY, folder, std::string("\n\nT") + c.typed + "\n<Idle 3><Esc>", RigAt(rigctld.port()));
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const std::string row = ScreenRow(run.screen, 25);
    EXPECT_EQ(row.rfind(std::string(c.tracked) + ": RIG RX ", 0), 0u) << row;
  }
  // RS44 by its RADIO.TXT line RS-44: the passband's centre, Doppler-corrected.
  const double factor = DopplerFactor(Rising("RS44"), 0, radio::kSpeedOfLight);
  test_support::Run run = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, "\n\nTrs44\n<Idle 3><Esc>",
                                                       RigAt(rigctld.port()));
  EXPECT_NEAR(Ask(rigctld.port(), "f"), 435.625e6 * factor, 2.0);
  EXPECT_NEAR(Ask(rigctld.port(), "i") * factor, 145.950e6, 2.0);

  run = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, "\n\nTrs-45\n", RigAt(rigctld.port()));
  EXPECT_EQ(run.status, 3) << "the keys ran out at the notice";
  EXPECT_EQ(ScreenRow(run.screen, 24), "rs-45 matches no satellite; there are AO7 and RS44 44909");
}

// The operator turns the dial of the radio (an F sent to rigctld by the test) while the
// tracker follows a transponder: the receive frequency stays where they put it, and the
// uplink moves by as much at the satellite, the other way on an inverting transponder.
TEST(TrackerRadio, TheUplinkFollowsTheOperatorsDial) {
  struct Case {
    const char* line;
    int sense;  // how the uplink moves with the downlink
  } cases[] = {{"RS44 435.610-435.640 145.935-145.965 inverting USB", -1},
               {"RS44 435.610-435.640 145.935-145.965 normal USB", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto folder = Station("dial", {Rising("RS44")});
    test_support::WriteFile(folder / "RADIO.TXT", std::string(c.line) + "\n");
    test_support::HamlibDaemon rigctld("rigctld", folder / "rigctld.log");
    const double factor = DopplerFactor(Rising("RS44"), 0, radio::kSpeedOfLight);
    const double rx0 = std::round(435.625e6 * factor);
    std::atomic<double> tx0{0}, tx1{0};
    std::atomic<bool> turned{false};
    std::thread operatorHand([&] {
      // Both ends tuned (the uplink goes out after the downlink) before the dial turns.
      if (!test_support::Eventually([&] {
            return Ask(rigctld.port(), "f") == rx0 && std::abs(Ask(rigctld.port(), "i") * factor - 145.950e6) < 2.0;
          }))
        return;
      tx0 = Ask(rigctld.port(), "i");
      test_support::AskDaemon(rigctld.port(), "F " + std::to_string(static_cast<long long>(rx0 + 2000)), 1);
      turned = true;
      test_support::Eventually([&] { return Ask(rigctld.port(), "i") != tx0; });
      tx1 = Ask(rigctld.port(), "i");
    });
    // The tracker's loop runs between the sleeps: it sees the turn and sets the uplink.
    const std::string keys = "\n\nTRS44\n" + Steps(40) + "<Esc>";
    const test_support::Run run = test_support::RunHeadlessFor(60, TRACKER_BINARY, folder, keys, RigAt(rigctld.port()));
    operatorHand.join();
    ASSERT_EQ(run.status, 0) << run.stderrText;
    ASSERT_TRUE(turned) << "the tracker never tuned to " << rx0;
    EXPECT_NEAR(tx0 * factor, 145.950e6, 2.0);
    EXPECT_NEAR(Ask(rigctld.port(), "f"), rx0 + 2000, 1.0) << "the dial stays where the operator put it";
    // 2000 Hz at the radio is 2000 / factor at the satellite.
    EXPECT_NEAR((tx1 - tx0) * factor, c.sense * 2000 / factor, 2.0);
    const std::string row = ScreenRow(run.screen, 25);
    EXPECT_EQ(row.rfind("RS44: RIG RX 435.6", 0), 0u) << row;
  }
}

// With the dial held, the tracker never sets the receive frequency: the uplink follows
// the dial as the operator leaves it.
TEST(TrackerRadio, HeldDialOnlyTheUplinkFollows) {
  const auto folder = Station("hold", {Rising("RS44")});
  test_support::WriteFile(folder / "RADIO.TXT", "RS44 435.610-435.640 145.935-145.965 inverting USB\n");
  test_support::HamlibDaemon rigctld("rigctld", folder / "rigctld.log");
  ASSERT_EQ(test_support::AskDaemon(rigctld.port(), "F 435620000", 1), std::vector<std::string>{"RPRT 0"});
  std::map<std::string, std::string> env = RigAt(rigctld.port());
  env["ORBIT_RIG_DIAL"] = "hold";
  const test_support::Run run =
      test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, "\n\nTRS44\n" + Steps(10) + "<Esc>", env);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const double factor = DopplerFactor(Rising("RS44"), 0, radio::kSpeedOfLight);
  EXPECT_EQ(Ask(rigctld.port(), "f"), 435620000);
  // The dial heard at 435.620 MHz is 435.620 / factor at the satellite, 5 kHz above the
  // passband's low edge give or take the Doppler shift: the uplink that far below its high edge.
  const double listen = 435.620e6 / factor;
  EXPECT_NEAR(Ask(rigctld.port(), "i") * factor, 145.965e6 - (listen - 435.610e6), 2.0);
  EXPECT_NE(ScreenRow(run.screen, 25).find(" hold"), std::string::npos) << ScreenRow(run.screen, 25);
}

// The offset keys move what is sent by 10 and 100 Hz, and the offset is saved to
// RADIO.TXT when the tracking ends: in the satellite's line, or in a new one for a
// satellite heard on its beacon.
TEST(TrackerRadio, AnOffsetKeyChangesWhatIsSentAndIsSaved) {
  struct Case {
    const char* radioText;
    const char* keys;
    double offset;
    const char* saved;
    bool beacon;  // RISING heard on its beacon, without a line
  } cases[] = {
      {"# my radio\nRISING 145.9775 0 USB  # beacon\n", "]]+", 210,
       "# my radio\nRISING 145.9775 0 USB offset=210  # beacon\n", false},
      {"AO7 145.9775 0\n", "-[", -110, "AO7 145.9775 0\nRISING 145.9775 0 offset=-110\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto folder = Station("offset", {Oscar7("AO7"), Rising("RISING")});
    test_support::WriteFile(folder / "RADIO.TXT", c.radioText);
    test_support::HamlibDaemon rigctld("rigctld", folder / "rigctld.log");
    const std::string keys = std::string("\n\nTRISING\n<Idle 3><Sleep 300>") + c.keys + "<Idle 3><Esc>";
    const test_support::Run run = test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, keys, RigAt(rigctld.port()));
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const double factor = DopplerFactor(Rising(), 0, radio::kSpeedOfLight);
    const double downlink = c.beacon ? static_cast<double>(Rising().BeaconFreq) * 1e6 : 145.9775e6;
    EXPECT_NEAR(Ask(rigctld.port(), "f"), (downlink + c.offset) * factor, 1.0);
    EXPECT_EQ(test_support::ReadFile(folder / "RADIO.TXT"), c.saved);
    char shown[16];
    std::snprintf(shown, sizeof shown, " %+.0fHz", c.offset);
    EXPECT_NE(ScreenRow(run.screen, 25).find(shown), std::string::npos) << ScreenRow(run.screen, 25);

    // The next tracking starts from the saved offset (and the line).
    const test_support::Run again =
        test_support::RunHeadlessFor(30, TRACKER_BINARY, folder, "\n\nTRISING\n<Idle 3><Esc>", RigAt(rigctld.port()));
    ASSERT_EQ(again.status, 0) << again.stderrText;
    EXPECT_NEAR(Ask(rigctld.port(), "f"), (145.9775e6 + c.offset) * factor, 1.0) << "from its line now";
    EXPECT_EQ(test_support::ReadFile(folder / "RADIO.TXT"), c.saved) << "nothing changed, nothing written";
  }
}

// FM is retuned only when the error reaches its threshold; SSB follows in 10 Hz steps.
TEST(TrackerRadio, FmBelowTheThresholdSendsNothing) {
  const double moved = 436.795e6 * std::fabs(DopplerFactor(Rising(), 20, radio::kSpeedOfLight) -
                                             DopplerFactor(Rising(), 0, radio::kSpeedOfLight));
  ASSERT_GT(moved, 20.0);
  ASSERT_LT(moved, 500.0) << "a case between the two steps";
  struct Case {
    const char* mode;
    std::size_t frequencies;  // set_freq commands sent
  } cases[] = {{"FM", 1}, {"USB", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const auto folder = Station("fm", {Rising()});
    test_support::WriteFile(folder / "RADIO.TXT", std::string("RISING 436.795 0 ") + c.mode + "\n");
    CountingRig rig;
    const test_support::Run run = test_support::RunHeadlessFor(
        30, TRACKER_BINARY, folder, "\n\nTRISING\n<Idle 3><Sleep 500><Advance 20><Idle 3><Sleep 500><Esc>",
        RigAt(rig.port()));
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(rig.Told("+\\set_freq ").size(), c.frequencies);
  }
}

// M and C set the mode and the tone RADIO.TXT gives, once each; a radio that refuses the
// mode still gets its frequencies as the satellite moves.
TEST(TrackerRadio, ARadioThatRefusesTheModeKeepsTracking) {
  const auto folder = Station("mode", {Rising("SO50")});
  test_support::WriteFile(folder / "RADIO.TXT", "SO-50 436.795 145.850 FM tone=67.0\n");
  CountingRig rig({"+\\set_mode", "+\\set_split_mode"});
  const test_support::Run run = test_support::RunHeadlessFor(
      30, TRACKER_BINARY, folder,
      "\n\nTso50\n<Idle 3><Sleep 300>M<Idle 3><Sleep 300>C<Idle 3><Sleep 300><Advance 300><Idle 3><Sleep 500><Esc>",
      RigAt(rig.port()));
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_EQ(rig.Told("+\\set_mode "), std::vector<std::string>{"+\\set_mode FM 0"});
  EXPECT_EQ(rig.Told("+\\set_split_mode "), std::vector<std::string>{"+\\set_split_mode FM 0"});
  EXPECT_EQ(rig.Told("+\\set_ctcss_tone "), std::vector<std::string>{"+\\set_ctcss_tone 670"});
  const std::vector<std::string> frequencies = rig.Told("+\\set_freq ");
  ASSERT_GE(frequencies.size(), 2u);
  const double factor = DopplerFactor(Rising(), 300, radio::kSpeedOfLight);
  EXPECT_NEAR(std::stod(frequencies.back().substr(11)), 436.795e6 * factor, 1.0) << "tracking went on";
}

// A beacon no radio can take (1.7e38 MHz, 1e-30 MHz) is refused once on the links' row;
// nothing is sent.
TEST(TrackerRadio, FrequenciesNoRadioCanTakeAreRefused) {
  struct Case {
    float beacon;
    const char* row;
  } cases[] = {{1.7e38f, "RISING: RIG refused RX 1.7e+44 Hz"}, {1e-30f, "RISING: RIG refused RX 1e-24 Hz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    files::ElementRecord rising = Rising();
    rising.BeaconFreq = c.beacon;
    const auto folder = Station("implausible", {rising});
    CountingRig rig;
    const test_support::Run run = test_support::RunHeadlessFor(
        30, TRACKER_BINARY, folder, "\n\nTRISING\n<Idle 3><Sleep 300><Advance 5><Idle 3><Esc>", RigAt(rig.port()));
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_TRUE(rig.Told("+\\set_freq").empty());
    EXPECT_EQ(ScreenRow(run.screen, 25), c.row);
  }
}

}  // namespace

namespace {

// RS-44 as CelesTrak published it for 25 November 2026 (44909, epoch 26329.44698296),
// which passes 83 degrees high over Greenwich at 22:38:32 that evening: there its
// Doppler shift at 435.64 MHz moves 54 Hz a second.
files::ElementRecord Rs44() {
  files::ElementRecord r;
  r.SatName = "RS44";
  r.EpochYear = 26;
  r.EpochDay = 329.44698296;
  r.Inclination = 82.5224f;
  r.RAAN = 232.5371f;
  r.Eccentricity = 0.0218288f;
  r.ArgPerigee = 127.1414f;
  r.MeanAnomaly = 234.9848f;
  r.MeanMotion = 12.79750102;
  r.DecayRate = 3.8e-7;
  r.EpochOrbit = 32297;
  r.BeaconFreq = 435.64f;
  return r;
}
constexpr const char* kPassTop = "11-25-2026 22:38:20";
constexpr double kStepSeconds = 0.25;  // the clock's steps in the key script

// The model's double-precision range rate of `record` `seconds` after kPassTop, at the
// clock's instant to the fraction of a second.
double RangeRateAfter(const files::ElementRecord& record, double seconds) {
  std::int64_t start = 0;
  EXPECT_TRUE(screen::Clock::ParseInstant(kPassTop, start));
  screen::Clock clock = screen::Clock::Frozen(start);
  clock.Advance(seconds);
  const screen::Clock::Reading now = clock.Read();
  const orbit::Satellite sat = files::ToSatellite({1, record.SatName, record});
  const files::StationParameters g = tracker_test::Greenwich();
  const orbit::PreciseStation station = orbit::SetupStationPrecise(g.StationLat, g.StationLong, g.StationHeight);
  const double t = orbit::TrackerDayNumberPrecise(now.date, now.time, sat.EpochYear) + now.fraction / 86400.0;
  return orbit::EvaluatePrecise(sat, station, t).RangeRate;
}

// The step of the script nearest in value to `hz` among `expected` (one per step), and
// how far from it.
std::pair<std::size_t, double> NearestStep(double hz, const std::vector<double>& expected) {
  std::size_t best = 0;
  for (std::size_t k = 1; k < expected.size(); ++k)
    if (std::fabs(expected[k] - hz) < std::fabs(expected[best] - hz)) best = k;
  return {best, std::fabs(expected[best] - hz)};
}

}  // namespace

// Near the top of an RS-44 pass the receive frequency moves 54 Hz a second. In SSB the
// tracker follows it between the clock's seconds: every frequency sent is the Doppler
// shift at the instant of the clock it was worked out for, and no step is larger than
// what 4 tunings a second leave (some 14 Hz), also after the operator turns the dial.
// FM keeps its evaluation at the whole second and its threshold.
TEST(TrackerRadio, SsbFollowsTheDopplerBetweenTheSeconds) {
  constexpr int kSteps = 12;
  constexpr double kLargestStep = 15;
  constexpr double kTurn = 2000;  // the operator's turn of the dial, Hz
  struct Case {
    const char* mode;
    const char* fmThreshold;
    bool turn;                // the operator turns the dial after a few tunings
    std::size_t everyStep;    // the steps of the script whose instants are sent: 1 every one, 4 the whole seconds
  } cases[] = {{"USB", "", false, 1}, {"USB", "", true, 1}, {"FM", "10", false, 4}};
  std::vector<double> downlink, uplink;
  for (int k = 0; k <= kSteps; ++k) {
    const double rate = RangeRateAfter(Rs44(), k * kStepSeconds);
    downlink.push_back(std::round(radio::Heard(435.640e6, rate)));
    uplink.push_back(std::round(radio::ToSend(145.965e6, rate)));
  }
  ASSERT_GT(std::fabs(downlink[4] - downlink[0]), 50.0) << "a second near the top of the pass";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.turn ? " with a turn of the dial" : ""));
    const auto folder = Station("between-seconds", {Rs44()});
    test_support::WriteFile(folder / "RADIO.TXT",
                            std::string("RS-44 435.610-435.670 145.935-145.995 inverting ") + c.mode + "\n");
    test_support::HamlibDaemon rigctld("rigctld", folder / "rigctld.log");
    std::map<std::string, std::string> env = {{"ORBIT_CLOCK", kPassTop}, {"ORBIT_RIG", Local(rigctld.port())}};
    if (*c.fmThreshold != 0) env["ORBIT_RIG_FM_THRESHOLD"] = c.fmThreshold;
    std::atomic<double> turnedTo{0};
    std::thread operatorHand([&] {
      if (!c.turn) return;
      // Right after a tuning, so that the link's next look at the dial finds the turn.
      if (!test_support::Eventually([&] { return rigctld.ReceiveSet().size() >= 5; })) return;
      turnedTo = rigctld.ReceiveSet().back() + kTurn;
      test_support::AskDaemon(rigctld.port(), "F " + std::to_string(static_cast<long long>(turnedTo.load())), 1);
    });
    std::string keys = "\n\nTRS44\n<Idle 3><Sleep 350>";
    for (int k = 1; k <= kSteps; ++k) keys += "<AdvanceMs 250><Idle 3><Sleep 350>";
    const test_support::Run run = test_support::RunHeadlessFor(60, TRACKER_BINARY, folder, keys + "<Esc>", env);
    operatorHand.join();
    ASSERT_EQ(run.status, 0) << run.stderrText;

    std::vector<double> received = rigctld.ReceiveSet();
    std::vector<double> after;  // the tracker's after the operator's turn
    if (c.turn) {
      const auto turn = std::find(received.begin(), received.end(), turnedTo.load());
      ASSERT_NE(turn, received.end()) << "the operator's turn is in the log";
      after.assign(turn + 1, received.end());
      received.erase(turn, received.end());
    }
    // Each frequency the Doppler shift at one step's instant (the steps in their order),
    // and the steps sent close enough together.
    std::size_t previous = 0;
    for (std::size_t n = 0; n < received.size(); ++n) {
      const auto [step, error] = NearestStep(received[n], downlink);
      EXPECT_LE(error, 2.0) << "frequency " << n << ": " << received[n];
      EXPECT_GE(step, previous) << "frequency " << n;
      EXPECT_EQ(step % c.everyStep, 0u) << "frequency " << n << " is of step " << step;
      previous = step;
      if (n > 0 && c.everyStep == 1) {
        EXPECT_LE(std::fabs(received[n] - received[n - 1]), kLargestStep) << n;
      }
    }
    for (double tx : rigctld.TransmitSet()) {
      if (c.turn) break;  // the uplink moves with the operator's dial
      const auto [step, error] = NearestStep(tx, uplink);
      EXPECT_LE(error, 2.0) << "transmit frequency " << tx;
      EXPECT_EQ(step % c.everyStep, 0u) << "transmit frequency " << tx << " is of step " << step;
    }
    if (c.everyStep == 1 && !c.turn) {
      EXPECT_EQ(previous, static_cast<std::size_t>(kSteps)) << "followed to the last step";
    }
    if (c.turn) {
      // The frequency at the satellite stays where the operator put it: the tracker's own
      // tunings go on from there, as finely, and are not taken for the operator's.
      ASSERT_GE(after.size(), 3u);
      EXPECT_NEAR(after.back(), downlink[kSteps] + kTurn, 2.0);
      for (std::size_t n = 1; n < after.size(); ++n) {
        EXPECT_LE(std::fabs(after[n] - after[n - 1]), kLargestStep) << n;
      }
    }
  }
}
