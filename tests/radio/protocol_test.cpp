// The daemons' replies read by the protocol: the extended form of each command, and a
// reply told from stray lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/protocol.h"

namespace radio {
namespace {

TEST(Protocol, ExtendedForm) {
  struct Case {
    const char* daemon;
    const char* command;
    const char* line;
    const char* name;
  } cases[] = {
      {"rigctld", "F 145800000", "+\\set_freq 145800000", "set_freq"},
      {"rigctld", "f", "+\\get_freq", "get_freq"},
      {"rigctld", "S 1 VFOB", "+\\set_split_vfo 1 VFOB", "set_split_vfo"},
      {"rigctld", "I 435000000", "+\\set_split_freq 435000000", "set_split_freq"},
      {"rigctld", "M USB 0", "+\\set_mode USB 0", "set_mode"},
      {"rigctld", "C 670", "+\\set_ctcss_tone 670", "set_ctcss_tone"},
      {"rotctld", "P 10.00 20.00", "+\\set_pos 10.00 20.00", "set_pos"},
      {"rotctld", "p", "+\\get_pos", "get_pos"},
      {"rotctld", "S", "+\\stop", "stop"},  // the same letter, another command
      {"rotctld", "\\dump_caps", "+\\dump_caps", "dump_caps"},
      {"rigctld", "Q", "+Q", ""},  // unknown: sent as it is, taken without an echo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const WireCommand wire = ExtendedForm(c.daemon, c.command);
    EXPECT_EQ(wire.line, c.line);
    EXPECT_EQ(wire.name, c.name);
  }
}

TEST(Protocol, ReportCode) {
  EXPECT_EQ(ReportCode("RPRT 0"), 0);
  EXPECT_EQ(ReportCode("RPRT -11"), -11);
  EXPECT_EQ(ReportCode("RPRT"), std::nullopt);
  EXPECT_EQ(ReportCode("RPRT x"), std::nullopt);
  EXPECT_EQ(ReportCode("RPRT -1 "), std::nullopt);
  EXPECT_EQ(ReportCode("145800000"), std::nullopt);
}

// Lines fed one by one to the reader of one command's reply: where it ends, with what,
// or that it is no Hamlib daemon.
TEST(Protocol, ReplyReaderResynchronises) {
  using Step = ReplyReader::Step;
  struct Case {
    const char* what;
    const char* name;
    bool echoes;  // the daemon echoed before on this connection
    std::vector<std::string> lines;
    Step last;
    std::size_t taken;  // lines taken when it ended
    int rprt;
    std::vector<std::string> values;
  } cases[] = {
      {"a query", "get_freq", false, {"get_freq:", "Frequency: 145800000", "RPRT 0"}, Step::Done, 3, 0,
       {"Frequency: 145800000"}},
      {"a refusal", "set_split_vfo", true, {"set_split_vfo: 1 VFOB", "RPRT -11"}, Step::Done, 2, -11, {}},
      {"a daemon without echo", "set_freq", false, {"RPRT 0"}, Step::Done, 1, 0, {}},
      {"a stray report before our echo", "get_freq", true,
       {"RPRT 0", "get_freq:", "Frequency: 1", "RPRT 0"}, Step::Done, 4, 0, {"Frequency: 1"}},
      {"a late answer to another command", "set_freq", true,
       {"get_freq:", "Frequency: 2", "RPRT 0", "set_freq: 3", "RPRT -1"}, Step::Done, 5, -1, {}},
      {"not a daemon of Hamlib", "set_pos", false, {"HTTP/1.0 400 Bad Request"}, Step::Foreign, 1, 0, {}},
      {"an unknown command's reply", "", false, {"whatever", "RPRT -4"}, Step::Done, 2, -4, {"whatever"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplyReader reader(c.name, c.echoes);
    Step step = Step::More;
    std::size_t taken = 0;
    for (const std::string& line : c.lines) {
      step = reader.Take(line);
      ++taken;
      if (step != Step::More) break;
    }
    EXPECT_EQ(step, c.last);
    EXPECT_EQ(taken, c.taken);
    if (step == Step::Done) {
      EXPECT_EQ(reader.rprt(), c.rprt);
      EXPECT_EQ(reader.lines(), c.values);
    }
  }
}

TEST(Protocol, ReplyValue) {
  const std::vector<std::string> lines = {"Mode: USB", "Passband: 2400"};
  EXPECT_EQ(ReplyValue(lines, "Passband"), "2400");
  EXPECT_EQ(ReplyValue(lines, "Mode"), "USB");
  EXPECT_EQ(ReplyValue(lines, "Frequency"), std::nullopt);
  EXPECT_EQ(ReplyValue({"Mode:"}, "Mode"), "");
}

}  // namespace
}  // namespace radio
