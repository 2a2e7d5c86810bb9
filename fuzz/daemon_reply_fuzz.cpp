// The rotator's and the radio's daemons (rotctld, rigctld): the HOST[:PORT] of the
// settings, the rotator's limits, the reply protocol and \dump_caps. What is taken is
// usable and writes back as itself; a reply after any stray lines is read whole.
//
// The input's first line is an endpoint text, its second the limits text, the rest the
// lines a daemon sends (each also taken as a \dump_caps reply). Its first byte picks
// the command the reply is read for.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "radio/endpoint.h"
#include "radio/protocol.h"
#include "radio/rotator_range.h"

namespace {

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();  // as the socket gives them
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

void Endpoint(const std::string& text) {
  const outcome::Result<radio::Endpoint> endpoint = radio::ParseEndpoint(text, radio::kRotctldPort);
  if (!endpoint) {
    if (endpoint.message.empty()) __builtin_trap();
    return;
  }
  if (endpoint->host.empty() || endpoint->port == 0) __builtin_trap();
  const outcome::Result<radio::Endpoint> again = radio::ParseEndpoint(endpoint->Text(), radio::kRigctldPort);
  if (!again || again->host != endpoint->host || again->port != endpoint->port) __builtin_trap();
}

void Limits(const std::string& text, const std::vector<std::string>& caps) {
  const outcome::Result<radio::RotatorRange> range = radio::ParseRotatorLimits(text);
  if (range) {
    if (!radio::RangeProblem(*range).empty()) __builtin_trap();
    (void)radio::RangeText(*range);
  } else if (range.message.empty()) {
    __builtin_trap();
  }
  const outcome::Result<radio::RotatorRange> fromCaps = radio::RangeFromCaps(caps);
  if (fromCaps ? !radio::RangeProblem(*fromCaps).empty() : fromCaps.message.empty()) __builtin_trap();
}

struct Command {
  const char* daemon;
  const char* command;
};
constexpr Command kCommands[] = {{"rigctld", "F 145800000"}, {"rigctld", "f"},          {"rigctld", "S 1 VFOB"},
                                 {"rigctld", "M FM 0"},       {"rotctld", "P 10.00 20.00"}, {"rotctld", "p"},
                                 {"rotctld", "\\dump_caps"},  {"rigctld", "Z 1"}};

// Stray lines, then the reply to our command: the reply is read whole, whatever came before.
void Reply(const Command& command, const std::vector<std::string>& stray) {
  const radio::WireCommand wire = radio::ExtendedForm(command.daemon, command.command);
  if (wire.line.empty() || wire.line[0] != '+' || wire.line.find('\n') != std::string::npos) __builtin_trap();
  for (bool echoes : {true, false}) {
    radio::ReplyReader reader(wire.name, echoes);
    bool ended = false;
    for (const std::string& line : stray) {
      const radio::ReplyReader::Step step = reader.Take(line);
      if (reader.lines().size() > 256) __builtin_trap();
      if (step == radio::ReplyReader::Step::Done) {
        // A report ends a reply only once our echo came, or from a daemon not known to echo.
        if (echoes && !wire.name.empty() && !reader.echoSeen()) __builtin_trap();
        if (radio::ReportCode(line) != reader.rprt()) __builtin_trap();
        ended = true;
        break;
      }
      if (step == radio::ReplyReader::Step::Foreign) {
        ended = true;
        break;
      }
    }
    // On a connection whose daemon echoes, a reply that follows the stray lines is read whole.
    if (ended || !echoes || wire.name.empty()) continue;
    const std::vector<std::string> values = {"Frequency: 145800000", "Azimuth: 10.000000"};
    bool done = false;
    for (const std::string& line : {wire.name + ": 1", values[0], values[1], std::string("RPRT -11")}) {
      if (done) __builtin_trap();
      done = reader.Take(line) == radio::ReplyReader::Step::Done;
    }
    if (!done || reader.rprt() != -11 || reader.lines() != values) __builtin_trap();
    if (radio::ReplyValue(reader.lines(), "Frequency") != std::optional<std::string>("145800000")) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = Lines(text);
  Endpoint(lines[0]);
  Limits(lines.size() > 1 ? lines[1] : std::string(), lines);
  const Command& command = kCommands[size ? data[0] % std::size(kCommands) : 0];
  Reply(command, lines);
  return 0;
}
