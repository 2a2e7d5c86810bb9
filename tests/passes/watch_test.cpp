// passes --watch on a clock of the test's own: the events at their instants with the
// pass in the command's environment, a pass under way at the start, the clock jumping
// ahead (a computer woken from sleep) and back, the list made again as the days go by,
// and an end at once.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "format/calendar.h"
#include "passes/pass_list.h"
#include "passes/output.h"
#include "passes/watch.h"
#include "tests/passes/sample_satellites.h"

namespace passes {
namespace {

const Station kGreenwich{51.5f, 0.0f, 45.0, "G0ABC"};

UnixTime Utc(int day, int hour, int minute, int second = 0) {
  return format::UnixSeconds(2026, 11, day, hour, minute, second);
}

// A clock that stands still but for the waits, each of which takes it to the instant
// waited for, unless something happens first: the clock is set (to another instant),
// the computer sleeps (the wait ends late), or the watch is interrupted.
class ScriptedClock : public WatchClock {
 public:
  enum class What { Set, Sleep, Interrupt };
  struct Happening {
    double at;
    What what;
    double to = 0;  // for Set and Sleep: the clock after it
  };
  ScriptedClock(double start, std::vector<Happening> script) : now_(start), script_(std::move(script)) {}

  double Now() override { return now_; }
  Wake WaitUntil(double instant) override {
    EXPECT_GT(instant, now_) << "a wait that does not wait";
    waits.push_back(instant);
    if (!script_.empty() && script_.front().at <= instant) {
      const Happening h = script_.front();
      script_.erase(script_.begin());
      now_ = h.to;
      if (h.what == What::Interrupt) return Wake::Interrupted;
      return h.what == What::Set ? Wake::ClockSet : Wake::Reached;
    }
    now_ = instant;
    return Wake::Reached;
  }

  std::vector<double> waits;

 private:
  double now_;
  std::vector<Happening> script_;
};

struct Started {
  double at;
  std::string command;
  std::map<std::string, std::string> environment;
};

class RecordingRunner : public CommandRunner {
 public:
  explicit RecordingRunner(const WatchClock& clock) : clock_(clock) {}
  void Start(const std::string& command, const Environment& environment) override {
    Started s{const_cast<WatchClock&>(clock_).Now(), command, {}};
    for (const auto& [k, v] : environment) s.environment[k] = v;
    started.push_back(s);
  }
  std::vector<Started> started;

 private:
  const WatchClock& clock_;
};

struct WatchRun {
  int status = 0;
  std::vector<std::string> lines;
  std::vector<Started> started;
  std::vector<double> waits;
};

WatchRun Watch(const std::vector<std::string>& names, double start, std::vector<ScriptedClock::Happening> script,
          double before = 60) {
  std::vector<orbit::Satellite> sats;
  for (const std::string& name : names) sats.push_back(test_support::SampleSatellite(name));
  ScriptedClock clock(start, std::move(script));
  RecordingRunner runner(clock);
  std::ostringstream out;
  WatchChoice choice;
  choice.beforeSeconds = before;
  choice.command = "ring the bell";
  WatchRun run;
  run.status = RunWatch(
      choice, [&](UnixTime from, double days) { return ListPasses(kGreenwich, sats, from, days, 0); }, clock, runner,
      out);
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  run.started = runner.started;
  run.waits = clock.waits;
  return run;
}

ScriptedClock::Happening InterruptAt(double at) { return {at, ScriptedClock::What::Interrupt, at}; }

// The ISS's passes of the evening of 25 November 2026 over Greenwich, from the list a
// watch started at 17:00 makes (the edges of lists of other starts and spans may lie a
// second apart, their highest points some seconds).
std::vector<ListedPass> IssEvening() {
  const PassList list = ListPasses(kGreenwich, {test_support::SampleSatellite("ISS")}, Utc(25, 17, 0), kWatchDays, 0);
  std::vector<ListedPass> evening;
  for (const ListedPass& p : list.passes)
    if (p.aos < Utc(25, 21, 0)) evening.push_back(p);
  return evening;
}

TEST(Watch, EachPassToldAheadOfAosAndAtLosWithThePassInTheEnvironment) {
  const std::vector<ListedPass> passes = IssEvening();
  ASSERT_GE(passes.size(), 2u);
  const WatchRun run = Watch({"ISS"}, static_cast<double>(Utc(25, 17, 0)), {InterruptAt(static_cast<double>(Utc(25, 21, 0)))});
  EXPECT_EQ(run.status, 130);
  ASSERT_EQ(run.started.size(), 2 * passes.size());
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const ListedPass& p = passes[i];
    const Started& aos = run.started[2 * i];
    const Started& los = run.started[2 * i + 1];
    EXPECT_EQ(aos.at, static_cast<double>(p.aos - 60)) << "a minute ahead";
    EXPECT_EQ(los.at, static_cast<double>(p.los));
    EXPECT_EQ(aos.command, "ring the bell");
    const std::map<std::string, std::string> expected = {
        {"ORBIT_EVENT", "aos"},
        {"ORBIT_SAT", "ISS"},
        {"ORBIT_AOS", format::UtcText(p.aos, "%Y-%m-%dT%H:%M:%SZ")},
        {"ORBIT_LOS", format::UtcText(p.los, "%Y-%m-%dT%H:%M:%SZ")},
        {"ORBIT_AOS_UNIX", std::to_string(p.aos)},
        {"ORBIT_LOS_UNIX", std::to_string(p.los)},
        {"ORBIT_DURATION", std::to_string(p.los - p.aos)},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(aos.environment.at(name), value) << name;
    EXPECT_EQ(aos.environment.at("ORBIT_TCA"), format::UtcText(p.tca, "%Y-%m-%dT%H:%M:%SZ"));
    EXPECT_EQ(los.environment.at("ORBIT_EVENT"), "los");
    EXPECT_NEAR(std::stod(aos.environment.at("ORBIT_MAX_EL")), p.pass.maxElevation, 0.051);
    EXPECT_NEAR(std::stod(aos.environment.at("ORBIT_AOS_AZ")), p.pass.aosAzimuth, 0.051);
    EXPECT_EQ(aos.environment.at("ORBIT_REVOLUTION"), std::to_string(p.revolution));
    EXPECT_EQ(aos.environment.at("ORBIT_VISIBILITY"), SeenText(p.light.seen));
  }
  // A line per event: the AOS a minute ahead, the LOS.
  ASSERT_EQ(run.lines.size(), 2 * passes.size());
  EXPECT_EQ(run.lines[0].rfind(format::UtcText(passes[0].aos - 60, "%Y-%m-%d %H:%M:%S") + "  ISS  AOS " +
                                   format::UtcText(passes[0].aos, "%H:%M:%S") + " in 1:00, azimuth ",
                               0),
            0u)
      << run.lines[0];
  EXPECT_EQ(run.lines[1].rfind(format::UtcText(passes[0].los, "%Y-%m-%d %H:%M:%S") + "  ISS  LOS ", 0), 0u)
      << run.lines[1];
  // It waited for each event and for nothing else.
  EXPECT_EQ(run.waits.size(), 2 * passes.size() + 1);
}

TEST(Watch, APassUnderWayIsToldAtOnce) {
  const ListedPass first = IssEvening()[0];
  const double start = static_cast<double>(first.aos + 120);
  const WatchRun run = Watch({"ISS"}, start, {InterruptAt(static_cast<double>(first.los + 10))});
  ASSERT_EQ(run.started.size(), 2u);
  EXPECT_EQ(run.started[0].at, start);
  EXPECT_EQ(run.started[0].environment.at("ORBIT_EVENT"), "aos");
  EXPECT_NE(run.lines[0].find("(under way)"), std::string::npos) << run.lines[0];
  EXPECT_EQ(run.started[1].at, static_cast<double>(first.los));
}

TEST(Watch, AClockThatJumpsAheadSaysWhatItSkipped) {
  const std::vector<ListedPass> passes = IssEvening();
  ASSERT_GE(passes.size(), 3u);
  const double start = static_cast<double>(Utc(25, 17, 0));
  // Asleep from 17:20 until after the second pass has set; woken by the timer, late, or
  // by the kernel's word that the clock was set.
  const double woken = static_cast<double>(passes[1].los + 300);
  for (const ScriptedClock::What how : {ScriptedClock::What::Sleep, ScriptedClock::What::Set}) {
    const WatchRun run = Watch({"ISS"}, start,
                          {{static_cast<double>(Utc(25, 17, 20)), how, woken},
                           InterruptAt(static_cast<double>(passes[2].los + 10))});
    ASSERT_FALSE(run.lines.empty());
    const std::string expected = format::UtcText(static_cast<UnixTime>(woken), "%Y-%m-%d %H:%M:%S") +
                                 "  the clock jumped ahead while waiting since 2026-11-25 17:00:00; skipped: ISS AOS " +
                                 format::UtcText(passes[0].aos, "%H:%M:%S") + ", ISS LOS " +
                                 format::UtcText(passes[0].los, "%H:%M:%S") + ", ISS AOS " +
                                 format::UtcText(passes[1].aos, "%H:%M:%S") + ", ISS LOS " +
                                 format::UtcText(passes[1].los, "%H:%M:%S");
    EXPECT_EQ(run.lines[0], expected);
    // Nothing run for what was skipped; the third pass told as it comes.
    ASSERT_EQ(run.started.size(), 2u);
    EXPECT_EQ(run.started[0].at, static_cast<double>(passes[2].aos - 60));
    EXPECT_EQ(run.started[0].environment.at("ORBIT_AOS"), format::UtcText(passes[2].aos, "%Y-%m-%dT%H:%M:%SZ"));
  }
}

TEST(Watch, AClockSetBackTellsThePassesAgainAsTheyCome) {
  const std::vector<ListedPass> passes = IssEvening();
  const double start = static_cast<double>(Utc(25, 17, 0));
  const double set = static_cast<double>(passes[0].los + 120);
  const WatchRun run = Watch({"ISS"}, start,
                        {{set, ScriptedClock::What::Set, static_cast<double>(Utc(25, 17, 10))},
                         InterruptAt(static_cast<double>(passes[0].los + 60))});
  ASSERT_EQ(run.started.size(), 4u);
  EXPECT_EQ(run.started[2].at, static_cast<double>(passes[0].aos - 60));
  EXPECT_EQ(run.started[3].at, static_cast<double>(passes[0].los));
  ASSERT_GE(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[2], "2026-11-25 17:10:00  the clock went back while waiting since " +
                              format::UtcText(passes[0].los, "%Y-%m-%d %H:%M:%S") + "; the passes from here on");
}

TEST(Watch, DaysOfWatchingTellEachPassOnce) {
  // Two satellites for two and a half days: the list is made again every half day, and
  // each pass is told once ahead of its AOS and once at its LOS.
  const double start = static_cast<double>(Utc(25, 12, 0));
  const double end = start + 2.5 * 86400;
  const WatchRun run = Watch({"ISS", "SO50"}, start, {InterruptAt(end)}, 300);
  const PassList all = ListPasses(kGreenwich, {test_support::SampleSatellite("ISS"), test_support::SampleSatellite("SO50")},
                                  Utc(25, 12, 0), 3, 0);
  struct Event {
    std::string what;  // satellite and event
    UnixTime at;       // AOS or LOS
    bool told = false;
  };
  std::vector<Event> expected;
  for (const ListedPass& p : all.passes) {
    if (static_cast<double>(p.aos - 300) > start && static_cast<double>(p.aos - 300) <= end)
      expected.push_back({NameText(p.satellite) + " aos", p.aos});
    if (static_cast<double>(p.los) > start && static_cast<double>(p.los) <= end && !p.pass.inProgress)
      expected.push_back({NameText(p.satellite) + " los", p.los});
  }
  double last = start;
  for (const Started& s : run.started) {
    EXPECT_GE(s.at, last) << "events in order";
    last = s.at;
    const std::string event = s.environment.at("ORBIT_EVENT");
    const std::string what = s.environment.at("ORBIT_SAT") + " " + event;
    const UnixTime at = std::stoll(s.environment.at(event == "aos" ? "ORBIT_AOS_UNIX" : "ORBIT_LOS_UNIX"));
    // Lists made from other instants give the edges to a second.
    bool found = false;
    for (Event& e : expected)
      if (!e.told && e.what == what && std::llabs(e.at - at) <= 1) {
        e.told = found = true;
        break;
      }
    EXPECT_TRUE(found) << what << " " << at << " told twice or not in the list";
  }
  for (const Event& e : expected) EXPECT_TRUE(e.told) << e.what << " " << e.at << " never told";
  EXPECT_GT(expected.size(), 40u);
}

TEST(Watch, InterruptedEndsAtOnce) {
  const WatchRun run = Watch({"ISS"}, static_cast<double>(Utc(25, 17, 0)), {InterruptAt(static_cast<double>(Utc(25, 17, 1)))});
  EXPECT_EQ(run.status, 130);
  EXPECT_TRUE(run.started.empty());
  EXPECT_TRUE(run.lines.empty());
  EXPECT_EQ(run.waits.size(), 1u);
}

}  // namespace
}  // namespace passes
