// The daemons' reply protocol, read by its rules rather than by counting lines.
//
// Every command goes out in Hamlib's extended response form, "+\set_freq 145800000":
// the daemon then answers with an echo of the command's long name ("set_freq: ..."),
// the values of a query ("Frequency: 145800000"), and always ends with "RPRT n" (0 for
// success, a negative Hamlib error code otherwise). A reply can so be told from a
// stray line (a daemon that answers twice, a late answer to an earlier command): lines
// before our echo are dropped, and so is an "RPRT" that ends none of ours.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace radio {

// A command of the links ("F 145800000", "p", "\dump_caps") as sent to `daemon`
// ("rotctld" or "rigctld": their one-letter commands differ), "+\set_freq 145800000", and
// the long name its reply echoes ("set_freq"); the name is empty for a letter the table
// does not know, whose reply is then taken without an echo.
struct WireCommand {
  std::string line;
  std::string name;
};
WireCommand ExtendedForm(std::string_view daemon, std::string_view command);

// The answer to one command: its RPRT code and the lines between the echo and RPRT.
struct Answer {
  std::string command;  // as the link planned it ("F 145800000")
  int rprt = 0;
  std::vector<std::string> lines;
};

// Reads the reply to one command, a line at a time.
class ReplyReader {
 public:
  enum class Step { More, Done, Foreign };

  // `echoes`: the daemon has echoed a command on this connection before, so that an
  // "RPRT" without our echo before it is a stray one.
  ReplyReader(std::string name, bool echoes) : name_(std::move(name)), echoes_(echoes) {}

  // Done: the reply is complete (rprt() and lines()); Foreign: the line is no part of
  // the protocol at the start of a connection (not a Hamlib daemon); More: read on.
  Step Take(std::string_view line);
  int rprt() const { return rprt_; }
  const std::vector<std::string>& lines() const { return lines_; }
  bool echoSeen() const { return echoSeen_; }

 private:
  std::string name_;
  bool echoes_;
  bool echoSeen_ = false;
  int rprt_ = 0;
  std::vector<std::string> lines_;
};

// "RPRT -11" -> -11; nullopt for a line that is not such a report.
std::optional<int> ReportCode(std::string_view line);

// The value of "Key: value" among a reply's lines ("Frequency" -> "145800000").
std::optional<std::string> ReplyValue(const std::vector<std::string>& lines, std::string_view key);

}  // namespace radio
