// The tracker driving Hamlib's dummy rotator through real passes, headless, for rotators
// of three ranges (rotctld -m 1 with the same limits set): the commands each receives,
// the wait at the rise, the park after the set, the links' row.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "files/satellite_table.h"
#include "orbit/precise_look.h"
#include "tests/support/hamlib_daemon.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_passes.h"
#include "tests/support/scripted_daemon.h"
#include "tests/tracker/station_folder.h"

namespace {

using test_support::SamplePass;
using test_support::ScreenRow;

constexpr double kSecond = 1.0 / 86400.0;

struct Rotator {
  const char* limits;    // ORBIT_ROTATOR_LIMITS; null: unset
  const char* conf;      // rotctld's --set-conf
  double minAz, maxAz, maxEl;
  const char* rangeText;  // as the links' row shows it
};
const Rotator kPlain{"0:360:0:90", "--set-conf=min_az=0,max_az=360,min_el=0,max_el=90", 0, 360, 90, "0..360/0..90"};
const Rotator kBeyond{"-180:450:0:90", "--set-conf=min_az=-180,max_az=450,min_el=0,max_el=90", -180, 450, 90,
                      "-180..450/0..90"};
const Rotator kOver{"0:360:0:180", "--set-conf=min_az=0,max_az=360,min_el=0,max_el=180", 0, 360, 180, "0..360/0..180"};

// The way a rotator follows a pass: the azimuths its commands keep to while the
// satellite is up (over the top: the elevations above 90), or a turn round at north.
enum class Way { Inside, OverTheTop, TurnsAtNorth };
struct Expected {
  Way way;
  double lowAz, highAz;  // Inside, OverTheTop: the commands' azimuths, within a degree
};

// The pass as the model has it, second by second from the clock.
struct ModelPass {
  double aos = 0, los = 0;  // seconds after the clock
  double aosAzimuth = 0;
  double northAt = -1;  // seconds after the clock of the first second past north, if any
};

ModelPass Model(const SamplePass& pass, const files::StationParameters& s = test_support::BordeauxStation()) {
  const orbit::Satellite sat = files::ToSatellite({1, pass.record.SatName, pass.record});
  const orbit::PreciseStation station = orbit::SetupStationPrecise(s.StationLat, s.StationLong, s.StationHeight);
  const std::string clock = pass.clock;
  const double start = orbit::TrackerDayNumberPrecise(clock.substr(0, 10), clock.substr(11), sat.EpochYear);
  ModelPass m;
  bool up = false;
  double lastAz = 0;
  for (int k = 0; k < 1500; ++k) {
    const orbit::PreciseLook look = orbit::EvaluatePrecise(sat, station, start + k * kSecond);
    if (!up && look.Elevation >= 0) {
      up = true;
      m.aos = k;
      m.aosAzimuth = look.Azimuth;
    } else if (up && look.Elevation < 0) {
      m.los = k;
      break;
    }
    if (up && k > m.aos && m.northAt < 0 && std::fabs(look.Azimuth - lastAz) > 180) m.northAt = k;
    lastAz = look.Azimuth;
  }
  return m;
}

std::string Local(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

std::filesystem::path Folder(const std::string& name, const SamplePass& pass) {
  auto folder = test_support::FreshFolder("tracker-rotator-" + name);
  tracker_test::WriteStation(folder, test_support::BordeauxStation());
  tracker_test::WriteElements(folder, {pass.record});
  return folder;
}

// The tracker, tracking the pass's satellite from `startAfter` seconds after its clock (T
// in the table), the clock moved on a second at a time for `seconds` more, each second
// given the real time to send.
test_support::Run RunFor(const std::filesystem::path& folder, const SamplePass& pass, const Rotator& rotator,
                         std::uint16_t port, int seconds, const std::map<std::string, std::string>& more = {},
                         int startAfter = 0) {
  std::string keys = "\n\n<Advance " + std::to_string(startAfter) + ">T" + pass.record.SatName + "\n<Idle 2><Sleep 5>";
  for (int k = 0; k < seconds; ++k) keys += "<Advance 1><Idle 2><Sleep 3>";
  keys += "<Esc>";
  std::map<std::string, std::string> env = {
      {"ORBIT_CLOCK", pass.clock}, {"ORBIT_ROTATOR", Local(port)}, {"ORBIT_ROTATOR_PARK", "180:45"}};
  if (rotator.limits != nullptr) env["ORBIT_ROTATOR_LIMITS"] = rotator.limits;
  for (const auto& [name, value] : more) env[name] = value;
  return test_support::RunHeadlessFor(60, TRACKER_BINARY, folder, keys, env);
}

std::vector<std::pair<double, double>> Since(const test_support::HamlibDaemon& d, std::size_t from) {
  const auto all = d.PositionsSet();
  return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
}

std::string Clock(double dayFraction) {
  const long s = std::lround(dayFraction * 86400) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

void CheckPasses(const std::string& name, const Rotator& rotator, const std::vector<Expected>& expected) {
  const std::vector<SamplePass> passes = test_support::SamplePasses();
  ASSERT_EQ(passes.size(), expected.size());
  for (std::size_t p = 0; p < passes.size(); ++p) {
    const SamplePass& pass = passes[p];
    const Expected& want = expected[p];
    SCOPED_TRACE(std::string(pass.what) + " for " + rotator.limits);
    const ModelPass model = Model(pass);
    ASSERT_GT(model.los, model.aos);
    const auto folder = Folder(name + std::to_string(p), pass);
    test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log", 0, {rotator.conf});
    const double flip = want.way == Way::OverTheTop ? 180 : 0;

    // Up to five seconds before the rise: parked first (the rise is four minutes ahead),
    // then from two minutes before it waiting at the rise, at the lowest elevation.
    const int beforeRise = static_cast<int>(model.aos) - 5;
    const test_support::Run early = RunFor(folder, pass, rotator, rotctld.port(), beforeRise);
    ASSERT_EQ(early.status, 0) << early.stderrText;
    const auto waiting = Since(rotctld, 0);
    ASSERT_EQ(waiting.size(), 2u) << rotctld.Log();
    EXPECT_EQ(waiting[0], (std::pair<double, double>{180, 45})) << "parked until the lead time";
    const double riseAz = waiting[1].first;
    EXPECT_NEAR(std::remainder(riseAz - (model.aosAzimuth + flip), 360.0), 0, 0.5) << riseAz;
    EXPECT_EQ(waiting[1].second, flip) << "the lowest elevation at the rise";
    const std::string row = ScreenRow(early.screen, 25);
    EXPECT_EQ(row.rfind(pass.record.SatName + ": ROT AZ ", 0), 0u) << row;
    if (want.way == Way::TurnsAtNorth) {
      const std::string clock = pass.clock;
      const double start = std::stod(clock.substr(11, 2)) / 24 + std::stod(clock.substr(14, 2)) / 1440 +
                           std::stod(clock.substr(17, 2)) / 86400;
      // The plan's turn lies within a second of the model's crossing of north.
      const std::string turn = "turn 0 ";
      const std::size_t at = row.find(turn);
      ASSERT_NE(at, std::string::npos) << row;
      const std::string when = row.substr(at + turn.size(), 8);
      bool near = false;
      for (int d = -1; d <= 1; ++d) near |= when == Clock(start + (model.northAt + d) * kSecond);
      EXPECT_TRUE(near) << when << " for " << Clock(start + model.northAt * kSecond);
    } else {
      EXPECT_NE(row.find(std::string(" ") + rotator.rangeText + " closed"), std::string::npos) << row;
    }

    // The whole pass and a minute after it.
    const std::size_t before = rotctld.PositionsSet().size();
    const test_support::Run whole = RunFor(folder, pass, rotator, rotctld.port(), static_cast<int>(model.los) + 60);
    ASSERT_EQ(whole.status, 0) << whole.stderrText;
    const auto sent = Since(rotctld, before);
    ASSERT_GT(sent.size(), 30u) << rotctld.Log();
    EXPECT_EQ(sent.front(), (std::pair<double, double>{180, 45}));
    EXPECT_EQ(sent.back(), (std::pair<double, double>{180, 45})) << "parked after the set";
    EXPECT_EQ(sent[1], waiting[1]) << "the same plan: the same rise";
    int turns = 0;
    for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
      const auto [az, el] = sent[i];
      EXPECT_GE(az, rotator.minAz);
      EXPECT_LE(az, rotator.maxAz);
      EXPECT_GE(el, 0);
      EXPECT_LE(el, rotator.maxEl);
      if (want.way != Way::TurnsAtNorth) {
        EXPECT_GE(az, want.lowAz - 1) << i;
        EXPECT_LE(az, want.highAz + 1) << i;
        EXPECT_EQ(el >= 90, want.way == Way::OverTheTop) << i << ": " << el;
      }
      if (i == 1) continue;
      const double step = std::fabs(az - sent[i - 1].first);
      if (step > 180 && want.way == Way::TurnsAtNorth) {
        ++turns;
        EXPECT_TRUE(std::min(az, sent[i - 1].first) < 10 && std::max(az, sent[i - 1].first) > 350)
            << sent[i - 1].first << " to " << az;
      } else {
        EXPECT_LE(step, 20) << "from " << sent[i - 1].first << " to " << az;
      }
      EXPECT_LE(std::fabs(el - sent[i - 1].second), 20);
    }
    EXPECT_EQ(turns, want.way == Way::TurnsAtNorth ? 1 : 0);
  }
}

// South: as it is; north-west to north-east and high across north: turns round.
TEST(TrackerRotator, Plain0To360) {
  CheckPasses("plain", kPlain,
              {{Way::Inside, 130, 299}, {Way::TurnsAtNorth, 0, 0}, {Way::TurnsAtNorth, 0, 0}});
}

// Past north on the unwrapped azimuths, the ones farthest from both stops.
TEST(TrackerRotator, Beyond360) {
  CheckPasses("beyond", kBeyond, {{Way::Inside, 130, 299}, {Way::Inside, -35, 51}, {Way::Inside, -119, 61}});
}

// Over the top where the pass crosses north.
TEST(TrackerRotator, OverTheTop) {
  CheckPasses("over", kOver, {{Way::Inside, 130, 299}, {Way::OverTheTop, 145, 231}, {Way::OverTheTop, 61, 241}});
}

// SO-50 over Tokyo rises at 357 degrees and passes north 25 s later, under a degree
// high: a 0-360 rotator waits at 0 instead of turning round at the rise, and follows
// the pass to the north-east without a swing.
TEST(TrackerRotator, PastNorthJustAfterTheRise) {
  files::StationParameters tokyo = test_support::BordeauxStation();
  tokyo.StationLat = 35.68f;
  tokyo.StationLong = 220.23f;  // 139.77 E
  tokyo.StationHeight = 40;
  tokyo.StationHeightSingle = 40;
  const SamplePass pass{"SO-50 over Tokyo", test_support::SampleSo50(), "11-26-2026 17:38:46", 5.3f};
  const ModelPass model = Model(pass, tokyo);
  ASSERT_GT(model.los, model.aos);
  ASSERT_GT(model.aosAzimuth, 350.0) << "rises just west of north";
  ASSERT_GT(model.northAt, model.aos);
  ASSERT_LT(model.northAt - model.aos, 60) << "passes north within a minute of its rise";
  auto folder = test_support::FreshFolder("tracker-rotator-tokyo");
  tracker_test::WriteStation(folder, tokyo);
  tracker_test::WriteElements(folder, {pass.record});
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log", 0, {kPlain.conf});
  const test_support::Run run = RunFor(folder, pass, kPlain, rotctld.port(), static_cast<int>(model.los) + 30);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const auto sent = rotctld.PositionsSet();
  ASSERT_GT(sent.size(), 20u) << rotctld.Log();
  EXPECT_EQ(sent[0], (std::pair<double, double>{180, 45})) << "parked until the lead time";
  EXPECT_EQ(sent[1], (std::pair<double, double>{0, 0})) << "waiting at the stop past north";
  EXPECT_EQ(sent.back(), (std::pair<double, double>{180, 45})) << "parked after the set";
  for (std::size_t i = 2; i + 1 < sent.size(); ++i) {
    EXPECT_LE(std::fabs(sent[i].first - sent[i - 1].first), 20) << "from " << sent[i - 1].first << " to " << sent[i].first;
    EXPECT_LE(sent[i].first, 90) << i;
  }
  EXPECT_NEAR(sent[sent.size() - 2].first, 74, 1) << "the set, in the north-east";
  EXPECT_EQ(ScreenRow(run.screen, 25).find("turn"), std::string::npos) << ScreenRow(run.screen, 25);
}

// Tracking started during the pass, 100 s after the rise of the high pass across north:
// the plan is made for the rest of it, over the top from the first command on.
TEST(TrackerRotator, StartedDuringAPass) {
  const SamplePass pass = test_support::SamplePasses()[2];
  const ModelPass model = Model(pass);
  const auto folder = Folder("during", pass);
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log", 0, {kOver.conf});
  const int start = static_cast<int>(model.aos) + 100;
  const test_support::Run run =
      RunFor(folder, pass, kOver, rotctld.port(), static_cast<int>(model.los) + 30 - start, {}, start);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const auto sent = rotctld.PositionsSet();
  ASSERT_GT(sent.size(), 30u) << rotctld.Log();
  EXPECT_EQ(sent.back(), (std::pair<double, double>{180, 45})) << "parked after the set";
  for (std::size_t i = 0; i + 1 < sent.size(); ++i) {
    EXPECT_GE(sent[i].second, 90) << i << ": over the top";
    if (i > 0) {
      EXPECT_LE(std::fabs(sent[i].first - sent[i - 1].first), 20) << i;
    }
  }
}

// Without ORBIT_ROTATOR_LIMITS the range is rotctld's: the dummy's -180..450, 0..90, so
// the high pass across north is followed from -119 to 61 degrees.
TEST(TrackerRotator, TheRangeFromRotctld) {
  const SamplePass pass = test_support::SamplePasses()[2];
  const ModelPass model = Model(pass);
  const auto folder = Folder("caps", pass);
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log");
  const Rotator asked{nullptr, "", -180, 450, 90, "-180..450/0..90"};
  const test_support::Run run = RunFor(folder, pass, asked, rotctld.port(), static_cast<int>(model.aos) - 5);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const auto sent = rotctld.PositionsSet();
  ASSERT_FALSE(sent.empty()) << rotctld.Log();
  EXPECT_NEAR(sent.back().first, model.aosAzimuth - 360, 0.5);
  EXPECT_EQ(sent.back().second, 0);
  const std::string row = ScreenRow(run.screen, 25);
  EXPECT_NE(row.find(" -180..450/0..90 closed"), std::string::npos) << row;
}

// A daemon whose \dump_caps gives no range, or a garbled one: the common 0..360, 0..90,
// and the links' row says that rotctld gave none.
TEST(TrackerRotator, NoRangeFromRotctldFallsBackWithANote) {
  const SamplePass pass = test_support::SamplePasses()[0];
  const ModelPass model = Model(pass);
  struct Case {
    const char* what;
    std::vector<std::string> caps;
  } cases[] = {
      {"no range in it", {"Model name:\tDummy"}},
      {"garbled", {"Min Azimuth:\t\t0.00", "Max Azimuth:\t\tlots", "Min Elevation:\t\t0", "Max Elevation:\t\t90"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = Folder("no-caps", pass);
    test_support::ScriptedDaemon daemon([&](const std::string& line) -> std::vector<std::string> {
      return {test_support::ExtendedReply(line, 0, line == "+\\dump_caps" ? c.caps : std::vector<std::string>{})};
    });
    const Rotator asked{nullptr, "", 0, 360, 90, "0..360/0..90"};
    const test_support::Run run = RunFor(folder, pass, asked, daemon.port(), static_cast<int>(model.aos) - 5);
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const std::string row = ScreenRow(run.screen, 25);
    EXPECT_NE(row.find(" 0..360/0..90 (none from rotctld) closed"), std::string::npos) << row;
    const auto received = daemon.Received();
    ASSERT_FALSE(received.empty());
    EXPECT_NE(received.back().find("+\\set_pos "), std::string::npos) << received.back();
    EXPECT_NEAR(std::stod(received.back().substr(10)), model.aosAzimuth, 0.5) << "the rise, in 0..360";
  }
}

// Limits wider than the rotator's: the command beyond them that rotctld refuses is named
// on the links' row with a hint at the setting.
TEST(TrackerRotator, ARefusedCommandIsNamed) {
  const SamplePass pass = test_support::SamplePasses()[2];
  const ModelPass model = Model(pass);
  const auto folder = Folder("refused", pass);
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log", 0, {kPlain.conf});
  const test_support::Run run = RunFor(folder, pass, kBeyond, rotctld.port(), static_cast<int>(model.aos) - 5);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const std::string row = ScreenRow(run.screen, 25);
  char refused[96];
  std::snprintf(refused, sizeof refused, "ISS: ROT RPRT -1 to P %.2f 0.00: set ORBIT_ROTATOR_LIMITS closed",
                model.aosAzimuth - 360);
  // The rise the plan gives lies within a hundredth of the model's first second up.
  EXPECT_EQ(row.substr(0, 22), std::string(refused).substr(0, 22)) << row;
  EXPECT_NE(row.find(" 0.00: set ORBIT_ROTATOR_LIMITS closed"), std::string::npos) << row;
}

// The floor, and the station's horizon where it is higher (a house of 12 degrees in the
// west-north-west, where the pass rises), with a lead time of 3 minutes.
TEST(TrackerRotator, FloorHorizonAndLeadTime) {
  const SamplePass pass = test_support::SamplePasses()[0];  // rises at 298 degrees
  const ModelPass model = Model(pass);
  const auto folder = Folder("floor", pass);
  test_support::WriteFile(folder / "HORIZON.TXT", "# a house\n0 0\n285 0\n285 12\n315 12\n315 0\n");
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log", 0, {kPlain.conf});
  const std::map<std::string, std::string> more = {{"ORBIT_ROTATOR_LEAD", "3"}, {"ORBIT_ROTATOR_FLOOR", "4"}};

  // Three minutes and five seconds before the rise it is still parked, five seconds
  // later it waits at the rise, above the house.
  for (int early : {185, 175}) {
    SCOPED_TRACE(early);
    const std::size_t before = rotctld.PositionsSet().size();
    const test_support::Run run =
        RunFor(folder, pass, kPlain, rotctld.port(), static_cast<int>(model.aos) - early, more);
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const auto sent = Since(rotctld, before);
    ASSERT_FALSE(sent.empty());
    if (early > 180) {
      EXPECT_EQ(sent.back(), (std::pair<double, double>{180, 45}));
    } else {
      EXPECT_NEAR(sent.back().first, model.aosAzimuth, 0.5);
      EXPECT_EQ(sent.back().second, 12) << "above the house";
    }
  }

  const std::size_t before = rotctld.PositionsSet().size();
  const test_support::Run whole = RunFor(folder, pass, kPlain, rotctld.port(), static_cast<int>(model.los) + 60, more);
  ASSERT_EQ(whole.status, 0) << whole.stderrText;
  const auto sent = Since(rotctld, before);
  ASSERT_GT(sent.size(), 30u);
  bool aboveTheHouse = false;
  for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
    const auto [az, el] = sent[i];
    EXPECT_GE(el, 4) << az;
    if (az > 285 && az < 315) {
      EXPECT_GE(el, 12) << az;
      aboveTheHouse = true;
    }
  }
  EXPECT_TRUE(aboveTheHouse);
  EXPECT_EQ(sent.back(), (std::pair<double, double>{180, 45}));
}

}  // namespace
