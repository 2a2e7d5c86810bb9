// The links against Hamlib's dummy daemons and against fake ones that fail on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>

#include "radio/radio.h"
#include "tests/support/hamlib_daemon.h"
#include "tests/support/run_program.h"
#include "tests/support/scripted_daemon.h"

namespace radio {
namespace {

using namespace std::chrono_literals;
using test_support::Eventually;

Endpoint Local(std::uint16_t port) { return Endpoint{"127.0.0.1", port}; }

// Short waits, so that the faults below are seen and mended within a test's time.
LinkTiming Quick() {
  LinkTiming t;
  t.retry = 200ms;
  t.connectTimeout = 1s;
  t.replyTimeout = 1s;
  return t;
}

bool Connected(const Link& link) { return link.State().phase == LinkState::Phase::Connected; }

TEST(RotatorLink, TellsRotctldTheNewestDirection) {
  const auto folder = test_support::FreshFolder("rotator-link");
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log");
  {
    RotatorLink link(Local(rotctld.port()));
    link.Want(Pointing{123.4, 45.6});
    ASSERT_TRUE(Eventually([&] { return link.State().sent == "AZ 123.4 EL 45.6"; })) << link.State().error;
    // Less than a degree: not worth moving the antenna for.
    link.Want(Pointing{123.9, 45.6});
    link.Want(Pointing{200.0, 10.0});
    ASSERT_TRUE(Eventually([&] { return link.State().sent == "AZ 200.0 EL 10.0"; }));
    link.Want(std::nullopt);  // the tracking ended: nothing more, and no direction shown
    EXPECT_EQ(link.State().sent, "");
    EXPECT_EQ(StateText("ROT", link.endpoint(), link.State(), 79),
              "ROT 127.0.0.1:" + std::to_string(rotctld.port()) + " connected");
  }
  const auto set = rotctld.PositionsSet();
  ASSERT_FALSE(set.empty()) << rotctld.Log();
  EXPECT_EQ(set.front(), std::make_pair(123.4, 45.6));
  EXPECT_EQ(set.back(), std::make_pair(200.0, 10.0));
  for (const auto& [az, el] : set) EXPECT_NE(az, 123.9) << "a change under a degree was sent";
}

// Asked for its range, rotctld -m 1 gives its backend's own (-180..450, 0..90), before
// any direction goes out; without `askRange` nothing is asked.
TEST(RotatorLink, AsksRotctldForItsRangeFirst) {
  const auto folder = test_support::FreshFolder("rotator-link-caps");
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log");
  {
    RotatorLink link(Local(rotctld.port()), Quick(), {}, true);
    ASSERT_TRUE(Eventually([&] { return link.RangeAnswer().has_value(); })) << link.State().error;
    const RotatorLink::CapsRange caps = *link.RangeAnswer();
    ASSERT_TRUE(caps) << caps.message;
    EXPECT_EQ(*caps, (RotatorRange{-180, 450, 0, 90}));
    link.Want(Pointing{-100, 20});
    ASSERT_TRUE(Eventually([&] { return link.State().sent == "AZ -100.0 EL 20.0"; })) << link.State().error;
  }
  EXPECT_EQ(rotctld.PositionsSet(), (std::vector<std::pair<double, double>>{{-100, 20}}));
  RotatorLink plain(Local(rotctld.port()), Quick());
  plain.Want(Pointing{1, 2});
  ASSERT_TRUE(Eventually([&] { return plain.State().sent == "AZ 1.0 EL 2.0"; }));
  EXPECT_FALSE(plain.RangeAnswer());
}

// A daemon whose \dump_caps is refused, gives no range, a garbled one, or no answer at
// all: no range, with what was wrong; the directions go out all the same.
TEST(RotatorLink, ARangeThatCannotBeHadIsNamed) {
  const std::vector<std::string> dummy = {"Min Azimuth:\t\t-180.00", "Max Azimuth:\t\t450.00",
                                          "Min Elevation:\t\t0.00", "Max Elevation:\t\t90.00"};
  struct Case {
    const char* what;
    int rprt;                         // to \dump_caps
    std::vector<std::string> values;  // its lines
    bool silent;                      // no answer to it at all
    const char* problem;
  } cases[] = {
      {"refused", -4, {}, false, "rotctld answered \\dump_caps with RPRT -4"},
      {"no range in it", 0, {"Model name:\tDummy"}, false, "rotctld's \\dump_caps gives no Min Azimuth"},
      {"garbled", 0, {dummy[0], "Max Azimuth:\t\tfour hundred", dummy[2], dummy[3]}, false,
       "rotctld's Max Azimuth: is no number"},
      {"no answer", 0, {}, true, "rotctld did not answer \\dump_caps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScriptedDaemon daemon([&](const std::string& line) -> std::vector<std::string> {
      if (line == "+\\dump_caps") {
        if (c.silent) return {};
        return {test_support::ExtendedReply(line, c.rprt, c.values)};
      }
      return {test_support::ExtendedReply(line, 0)};
    });
    LinkTiming timing = Quick();
    timing.replyTimeout = 300ms;
    RotatorLink link(Local(daemon.port()), timing, {}, true);
    link.Want(Pointing{10, 20});
    ASSERT_TRUE(Eventually([&] { return link.State().sent == "AZ 10.0 EL 20.0"; })) << link.State().error;
    const std::optional<RotatorLink::CapsRange> caps = link.RangeAnswer();
    ASSERT_TRUE(caps);
    EXPECT_FALSE(*caps);
    EXPECT_EQ(caps->message, c.problem);
    const auto received = daemon.Received();
    EXPECT_EQ(std::count(received.begin(), received.end(), "+\\dump_caps"), 1) << "asked once";
  }
}

// The direction goes out again after the refresh time even when it has not changed (10 s
// in use; 300 ms here), and no more once nothing is wanted.
TEST(RotatorLink, SentAgainAfterTheRefreshTime) {
  test_support::FakeDaemon fake("RPRT 0", 0ms);
  RotatorLink link(Local(fake.port()), Quick(), RotatorPacing{1.0, 300ms});
  link.Want(Pointing{45, 30});
  ASSERT_TRUE(Eventually([&] { return fake.Received().size() >= 4; }));
  const auto received = fake.Received();
  EXPECT_EQ(received.front(), "+\\get_pos") << "the probe after connecting";
  for (std::size_t k = 1; k < received.size(); ++k) EXPECT_EQ(received[k], "+\\set_pos 45.00 30.00");
  link.Want(std::nullopt);
  const std::size_t after = fake.Received().size();
  std::this_thread::sleep_for(700ms);
  EXPECT_LE(fake.Received().size(), after + 1) << "at most the one under way when the choice was cleared";
}

TEST(RotatorLink, ClosingSendsTheLastValueNotYetSent) {
  const auto folder = test_support::FreshFolder("rotator-close");
  test_support::HamlibDaemon rotctld("rotctld", folder / "rotctld.log");
  for (double az : {10.0, 20.0, 30.0}) {
    RotatorLink link(Local(rotctld.port()));
    link.Want(Pointing{az, 5.0});
  }  // each closed at once, before or after its thread got to it
  const auto set = rotctld.PositionsSet();
  ASSERT_EQ(set.size(), 3u) << rotctld.Log();
  EXPECT_EQ(set[2], std::make_pair(30.0, 5.0));
}

TEST(RigLink, TunesRigctldWithSplitUplink) {
  const auto folder = test_support::FreshFolder("rig-link");
  test_support::HamlibDaemon rigctld("rigctld", folder / "rigctld.log");
  RigLink link(Local(rigctld.port()));
  link.Want(Tuning{145'980'123, 435'099'876});
  ASSERT_TRUE(Eventually([&] { return !link.State().sent.empty(); })) << link.State().error;
  EXPECT_EQ(link.State().sent, "RX 145.980123 TX 435.099876");
  EXPECT_EQ(test_support::AskDaemon(rigctld.port(), "f", 1), std::vector<std::string>{"145980123"});
  EXPECT_EQ(test_support::AskDaemon(rigctld.port(), "i", 1), std::vector<std::string>{"435099876"});
  EXPECT_EQ(test_support::AskDaemon(rigctld.port(), "s", 2), (std::vector<std::string>{"1", "VFOB"}));

  // A satellite without an uplink: split off again.
  link.Want(Tuning{437'800'000, 0});
  ASSERT_TRUE(Eventually([&] { return link.State().sent == "RX 437.800000"; }));
  EXPECT_EQ(test_support::AskDaemon(rigctld.port(), "f", 1), std::vector<std::string>{"437800000"});
  EXPECT_EQ(test_support::AskDaemon(rigctld.port(), "s", 1), std::vector<std::string>{"0"});
}

// However fast the wanted frequency moves, the radio is told at most 4 times a second.
TEST(RigLink, AtMostFourTimesASecond) {
  test_support::FakeDaemon fake("RPRT 0", 0ms);
  RigLink link(Local(fake.port()));
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < 120; ++k) {
    link.Want(Tuning{145'000'000.0 + 100.0 * k, 0});
    std::this_thread::sleep_for(10ms);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(Eventually([&] { return link.State().sent == "RX 145.011900"; }));
  auto received = fake.Received();
  ASSERT_GE(received.size(), 3u);
  EXPECT_EQ(received.front(), "+\\get_freq") << "the probe after connecting";
  received.erase(received.begin());
  EXPECT_LE(static_cast<double>(received.size()), 4.0 * (seconds + 0.25) + 1.0);
  for (const std::string& line : received) EXPECT_EQ(line.rfind("+\\set_freq ", 0), 0u) << line;
}

// A frequency that moved less than its step is not set again with the other: the
// uplink goes out once, then only the downlink as it moves.
TEST(RigLink, OnlyTheFrequencyThatMovedIsSetAgain) {
  test_support::FakeDaemon fake("RPRT 0", 0ms);
  RigLink link(Local(fake.port()));
  link.Want(Tuning{145'900'000, 435'100'000});
  ASSERT_TRUE(Eventually([&] { return link.State().sent == "RX 145.900000 TX 435.100000"; }));
  link.Want(Tuning{145'900'020, 435'100'004});
  ASSERT_TRUE(Eventually([&] { return link.State().sent == "RX 145.900020 TX 435.100000"; }));
  link.Want(Tuning{145'900'024, 435'100'012});
  ASSERT_TRUE(Eventually([&] { return link.State().sent == "RX 145.900020 TX 435.100012"; }));
  std::vector<std::string> sets;
  for (const std::string& line : fake.Received())
    if (line.rfind("+\\get_freq", 0) != 0) sets.push_back(line);
  EXPECT_EQ(sets, (std::vector<std::string>{"+\\set_freq 145900000", "+\\set_split_vfo 1 VFOB",
                                            "+\\set_split_freq 435100000", "+\\set_freq 145900020",
                                            "+\\set_split_freq 435100012"}));
}

TEST(Links, NoDaemonListening) {
  const std::uint16_t port = test_support::FreePort();
  RotatorLink rotator(Local(port), Quick());
  RigLink rig(Local(port), Quick());
  rotator.Want(Pointing{1, 2});
  ASSERT_TRUE(Eventually([&] { return rotator.State().phase == LinkState::Phase::Failed; }));
  ASSERT_TRUE(Eventually([&] { return rig.State().phase == LinkState::Phase::Failed; }));
  EXPECT_EQ(rotator.State().error, "connection refused");
  EXPECT_EQ(StateText("ROT", rotator.endpoint(), rotator.State(), 79),
            "ROT connection refused (127.0.0.1:" + std::to_string(port) + ")");
}

// A daemon that dies is noticed at once; when it is back, the link connects again by
// itself and sends the newest value.
TEST(Links, DaemonKilledAndStartedAgain) {
  const auto folder = test_support::FreshFolder("link-killed");
  auto rotctld = std::make_unique<test_support::HamlibDaemon>("rotctld", folder / "first.log");
  const std::uint16_t port = rotctld->port();
  RotatorLink link(Local(port), Quick());
  link.Want(Pointing{50, 5});
  ASSERT_TRUE(Eventually([&] { return link.State().sent == "AZ 50.0 EL 5.0"; }));
  rotctld->Kill();
  ASSERT_TRUE(Eventually([&] { return link.State().phase == LinkState::Phase::Failed; }))
      << "the lost connection is seen without a command";
  link.Want(Pointing{70, 8});
  rotctld = std::make_unique<test_support::HamlibDaemon>("rotctld", folder / "second.log", port);
  ASSERT_TRUE(Eventually([&] { return link.State().sent == "AZ 70.0 EL 8.0"; })) << link.State().error;
  EXPECT_TRUE(Connected(link));
  const auto set = rotctld->PositionsSet();
  ASSERT_FALSE(set.empty());
  EXPECT_EQ(set.back(), std::make_pair(70.0, 8.0));
}

// A daemon that answers only after 3 s: the values wanted while the probe is answered
// replace one another instead of queueing, on the same connection, and closing does not
// wait for the answer beyond its grace.
TEST(Links, SlowDaemonGetsOnlyTheNewestValue) {
  test_support::FakeDaemon slow("RPRT 0", 3000ms);
  auto link = std::make_unique<RotatorLink>(Local(slow.port()));
  link->Want(Pointing{10, 1});
  ASSERT_TRUE(Eventually([&] { return slow.Received().size() == 1; }));
  for (int k = 0; k < 1000; ++k) link->Want(Pointing{20.0 + k * 0.1, 2});
  EXPECT_EQ(slow.Received().size(), 1u);
  ASSERT_TRUE(Eventually([&] { return slow.Received().size() == 2; }, 6s)) << "after the answer, the newest";
  EXPECT_EQ(slow.Received()[0], "+\\get_pos");
  EXPECT_EQ(slow.Received()[1], "+\\set_pos 119.90 2.00");
  EXPECT_EQ(slow.connections(), 1) << "values wanted while a reply is awaited keep the connection";
  EXPECT_EQ(link->State().phase, LinkState::Phase::Connected) << link->State().error;
  link.reset();  // a reply still outstanding: closed within the grace
  EXPECT_EQ(slow.Received().size(), 2u);
}

// An error reply leaves the connection standing; the value is tried again after `retry`.
TEST(Links, RefusedCommandIsTriedAgain) {
  test_support::FakeDaemon refusing("RPRT -1", 0ms);
  RotatorLink link(Local(refusing.port()), Quick());
  link.Want(Pointing{10, 95});
  ASSERT_TRUE(Eventually([&] { return !link.State().error.empty(); }));
  EXPECT_EQ(link.State().error, "RPRT -1 to P 10.00 95.00");
  EXPECT_TRUE(Connected(link));
  ASSERT_TRUE(Eventually([&] { return refusing.Received().size() >= 3; }));
  EXPECT_EQ(refusing.connections(), 1);
}

// Closed at once, while its thread is still connecting: the stop is never lost, though
// the connect may already have taken the wake-up the close sent.
TEST(Links, ClosedWhileConnecting) {
  test_support::FakeDaemon fake("RPRT 0", 0ms);
  for (int k = 0; k < 300; ++k) {
    RigLink link(Endpoint{"localhost", fake.port()}, Quick());
  }
  EXPECT_GE(fake.connections(), 1);
}

// A host name is resolved, and each of its addresses tried in turn: where localhost is
// ::1 before 127.0.0.1, a daemon that listens on 127.0.0.1 alone is still reached.
TEST(Links, AHostNameIsResolved) {
  test_support::FakeDaemon fake("RPRT 0", 0ms);
  RotatorLink link(Endpoint{"localhost", fake.port()}, Quick());
  link.Want(Pointing{12, 3});
  ASSERT_TRUE(Eventually([&] { return link.State().sent == "AZ 12.0 EL 3.0"; })) << link.State().error;
  EXPECT_EQ(fake.Received(), (std::vector<std::string>{"+\\get_pos", "+\\set_pos 12.00 3.00"}));
}

// A program that takes the connection and never answers is never "connected": the state
// says "no answer" from the first timeout on, also while the link connects again.
TEST(Links, ConnectedOnlyOnceAnAnswerCame) {
  test_support::ScriptedDaemon silent([](const std::string&) { return std::vector<std::string>{}; });
  RigLink link(Local(silent.port()), Quick());
  link.Want(Tuning{145'800'000, 0});
  bool everConnected = false, sawNoAnswer = false, connectingAfter = false;
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < end) {
    const LinkState state = link.State();
    everConnected = everConnected || state.phase == LinkState::Phase::Connected;
    if (state.phase == LinkState::Phase::Failed) {
      EXPECT_EQ(state.error, "no answer");
      sawNoAnswer = true;
    } else if (sawNoAnswer) {
      connectingAfter = true;
    }
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(everConnected);
  EXPECT_TRUE(sawNoAnswer);
  EXPECT_FALSE(connectingAfter) << "the state went back from \"no answer\" before any answer";
  EXPECT_GE(silent.connections(), 2) << "it tried again";
}

// A daemon that answers every command twice, the second copy a little late: each answer
// still goes with its own command, so that the refusal of split is never taken for a
// refused frequency, and the receive frequency keeps going out.
TEST(Links, TwoRepliesPerCommandShiftNothing) {
  auto answer = [](const std::string& line) {
    const int rprt = line.rfind("+\\set_split_vfo 1", 0) == 0 ? -11 : 0;
    std::vector<std::string> values;
    if (line == "+\\get_freq") values = {"Frequency: 145800000"};
    const std::string reply = test_support::ExtendedReply(line, rprt, values);
    return std::vector<std::string>{reply, reply};
  };
  test_support::ScriptedDaemon twice(answer, 30ms);
  RigLink link(Local(twice.port()), Quick());
  for (int k = 0; k < 8; ++k) {
    link.Want(Tuning{145'800'000.0 + 100.0 * k, 435'000'000.0});
    std::this_thread::sleep_for(300ms);
    const LinkState state = link.State();
    EXPECT_EQ(state.error.find("to F "), std::string::npos) << state.error;
    EXPECT_EQ(state.error.find("to I "), std::string::npos) << state.error;
  }
  ASSERT_TRUE(Eventually([&] { return link.State().sent == "RX 145.800700 split unavailable"; }))
      << link.State().sent << " / " << link.State().error;
  EXPECT_EQ(twice.connections(), 1);
}

// A radio that refuses split (RPRT -11) still gets its receive frequency with every
// change; split is asked once, no transmit frequency is sent, and the state says so.
TEST(RigLink, ARadioWithoutSplitStillGetsItsDownlink) {
  auto answer = [](const std::string& line) {
    const int rprt = line.rfind("+\\set_split_vfo", 0) == 0 ? -11 : 0;
    return std::vector<std::string>{test_support::ExtendedReply(line, rprt)};
  };
  test_support::ScriptedDaemon noSplit(answer);
  RigLink link(Local(noSplit.port()), Quick());
  link.Want(Tuning{145'980'123, 435'099'876});
  ASSERT_TRUE(Eventually([&] { return !link.State().error.empty(); }));
  EXPECT_EQ(link.State().error, "RPRT -11 to S 1 VFOB");
  link.Want(Tuning{145'980'523, 435'099'476});
  ASSERT_TRUE(Eventually([&] { return link.State().sent == "RX 145.980523 split unavailable"; }))
      << link.State().sent;
  ASSERT_TRUE(Eventually([&] { return link.State().error.empty(); })) << "the refusal is named for a while";
  const auto received = noSplit.Received();
  int splits = 0, receive = 0;
  for (const std::string& line : received) {
    if (line.rfind("+\\set_split_vfo", 0) == 0) ++splits;
    if (line.rfind("+\\set_freq ", 0) == 0) ++receive;
    EXPECT_EQ(line.rfind("+\\set_split_freq", 0), std::string::npos) << "a transmit frequency without split";
  }
  EXPECT_EQ(splits, 1);
  EXPECT_EQ(receive, 2);
  EXPECT_EQ(received.back(), "+\\set_freq 145980523");
}

// A radio of the test's own behind a scripted rigctld: its receive and transmit
// frequencies, which the test may turn as an operator would, and the commands it refuses.
class FakeRadio {
 public:
  explicit FakeRadio(std::vector<std::string> refuses = {})
      : refuses_(std::move(refuses)), daemon_([this](const std::string& line) { return Answer(line); }) {}
  std::uint16_t port() const { return daemon_.port(); }
  void Turn(double hz) {
    std::lock_guard lock(mutex_);
    rx_ = hz;
  }
  // What follows the number in each reply to get_freq (a radio that garbles it).
  void Garble(std::string tail) {
    std::lock_guard lock(mutex_);
    tail_ = std::move(tail);
  }
  double rx() const {
    std::lock_guard lock(mutex_);
    return rx_;
  }
  double tx() const {
    std::lock_guard lock(mutex_);
    return tx_;
  }
  std::vector<std::string> Received() const { return daemon_.Received(); }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : daemon_.Received()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

 private:
  std::vector<std::string> Answer(const std::string& line) {
    for (const std::string& r : refuses_)
      if (line.rfind(r, 0) == 0) return {test_support::ExtendedReply(line, -11)};
    std::lock_guard lock(mutex_);
    if (line == "+\\get_freq")
      return {test_support::ExtendedReply(line, 0, {"Frequency: " + std::to_string(std::llround(rx_)) + tail_})};
    if (line.rfind("+\\set_freq ", 0) == 0) rx_ = std::stod(line.substr(11));
    if (line.rfind("+\\set_split_freq ", 0) == 0) tx_ = std::stod(line.substr(17));
    return {test_support::ExtendedReply(line, 0)};
  }
  std::vector<std::string> refuses_;
  mutable std::mutex mutex_;
  double rx_ = 145'000'000, tx_ = 0;
  std::string tail_;
  test_support::ScriptedDaemon daemon_;
};

// Watching the dial: a frequency the operator turned to is left as it is and counted,
// and nothing is set over it until a tuning that has seen it is wanted.
TEST(RigLink, TheOperatorsDialIsLeftAlone) {
  FakeRadio radio;
  RigLink link(Local(radio.port()), Quick());
  Tuning t{435'625'000, 145'950'000, 10, true, 0, 0};
  link.Want(t);
  ASSERT_TRUE(Eventually([&] { return radio.rx() == 435'625'000 && radio.tx() == 145'950'000; }));
  radio.Turn(435'626'000);  // the operator, 1 kHz up
  ASSERT_TRUE(Eventually([&] { return link.Dial().tunings == 1; }));
  EXPECT_EQ(link.Dial().hz, 435'626'000);
  // A newer value made before the tracker saw the turn: not set.
  t.downlink = 435'625'050;
  link.Want(t);
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(radio.rx(), 435'626'000) << "the turn was undone";
  // One that has seen it goes out.
  t = Tuning{435'626'040, 145'948'960, 10, true, 1, 0};
  link.Want(t);
  ASSERT_TRUE(Eventually([&] { return radio.tx() == 145'948'960; }));
  EXPECT_EQ(radio.rx(), 435'626'040);
  EXPECT_EQ(link.Dial().tunings, 1u) << "what the link set itself is no turn of the operator's";
}

// A reply to get_freq that is not one plain number is no reading of the dial: the
// frequency after it is no turn of the operator's, and the tuning goes on.
TEST(RigLink, AGarbledDialReplyIsNoReading) {
  FakeRadio radio;
  RigLink link(Local(radio.port()), Quick());
  Tuning t{435'625'000, 145'950'000, 10, true, 0, 0};
  link.Want(t);
  ASSERT_TRUE(Eventually([&] { return link.Dial().hz == 435'625'000; }));
  radio.Garble("xyz");
  radio.Turn(435'626'000);
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(link.Dial().tunings, 0u) << "145626000xyz was taken for the operator's turn";
  EXPECT_EQ(link.Dial().hz, 435'625'000);
}

// Commands asked once (the mode, the tone) go out once before the rest; one the radio
// refuses is named for a while and not tried again, and the tuning goes on.
TEST(RigLink, AskedOnceAndARefusalNamed) {
  FakeRadio radio({"+\\set_mode"});
  RigLink link(Local(radio.port()), Quick());
  link.Want(Tuning{436'795'000, 145'850'000, 500});
  ASSERT_TRUE(Eventually([&] { return radio.rx() == 436'795'000; }));
  link.Ask({"M FM 0", "C 670"});
  ASSERT_TRUE(Eventually([&] { return radio.Count("+\\set_ctcss_tone 670") == 1; }));
  EXPECT_EQ(radio.Count("+\\set_mode FM 0"), 1);
  EXPECT_EQ(link.State().error, "RPRT -11 to M FM 0");
  link.Want(Tuning{436'796'000, 145'850'000, 500});
  ASSERT_TRUE(Eventually([&] { return radio.rx() == 436'796'000; })) << "tuning goes on";
  ASSERT_TRUE(Eventually([&] { return link.State().error.empty(); }));
  EXPECT_EQ(radio.Count("+\\set_mode"), 1);
}

TEST(Links, NotADaemonOfHamlib) {
  test_support::FakeDaemon web("HTTP/1.0 400 Bad Request", 0ms);
  RotatorLink link(Local(web.port()), Quick());
  link.Want(Pointing{10, 10});
  ASSERT_TRUE(Eventually([&] { return link.State().phase == LinkState::Phase::Failed; }));
  EXPECT_EQ(link.State().error, "not rotctld: \"HTTP/1.0 400 Bad Req\"");
}

}  // namespace
}  // namespace radio
