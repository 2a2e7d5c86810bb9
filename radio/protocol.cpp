/*
 * Turns a command into the extended form a daemon is sent, and sorts what comes back one line at a
 * time. ExtendedForm yields the long name a ReplyReader is built with; Take looks for that name as
 * the echo, gathers the lines after it and stops at the report ReportCode recognises. ReplyValue
 * then picks a value out of the gathered lines. Nothing clears a reader's echoSeen_, so a new
 * command needs a new reader.
 */
#include "radio/protocol.h"

#include <charconv>
#include <span>
#include <utility>

namespace radio {

namespace {

struct Letter {
  char letter;
  const char* name;
};

// Two tables are needed because a letter can mean different commands: 'S' is stop to rotctld and
// set_split_vfo to rigctld.
constexpr Letter kRotctld[] = {{'P', "set_pos"}, {'p', "get_pos"}, {'K', "park"},    {'S', "stop"},
                               {'M', "move"},    {'R', "reset"},   {'_', "get_info"}};
constexpr Letter kRigctld[] = {{'F', "set_freq"},       {'f', "get_freq"},       {'I', "set_split_freq"},
                               {'i', "get_split_freq"}, {'S', "set_split_vfo"},  {'s', "get_split_vfo"},
                               {'M', "set_mode"},       {'m', "get_mode"},       {'X', "set_split_mode"},
                               {'x', "get_split_mode"}, {'C', "set_ctcss_tone"}, {'c', "get_ctcss_tone"},
                               {'V', "set_vfo"},        {'v', "get_vfo"},        {'_', "get_info"}};

// A stray line or two is normal; a reply that never ends is no daemon of ours.
constexpr std::size_t kMostLines = 256;

}  // namespace

WireCommand ExtendedForm(std::string_view daemon, std::string_view command) {
  const std::size_t blank = command.find(' ');
  const std::string_view word = command.substr(0, blank);
  // The rest keeps its leading blank so that it can follow the long name directly: "F 145800000"
  // splits into "F" and " 145800000".
  const std::string_view rest = blank == std::string_view::npos ? std::string_view() : command.substr(blank);
  WireCommand wire;
  if (word.size() > 1 && word[0] == '\\') {
    wire.name = std::string(word.substr(1));
  } else if (word.size() == 1) {
    for (const Letter& l : daemon == "rotctld" ? std::span<const Letter>(kRotctld) : std::span<const Letter>(kRigctld))
      if (l.letter == word[0]) wire.name = l.name;
  }
  std::string line(1, '+');
  // An unknown letter goes out as written, and its empty name makes Take accept the first report
  // without an echo.
  if (wire.name.empty())
    line.append(command);
  else
    line.append(1, '\\').append(wire.name).append(rest);
  wire.line = std::move(line);
  return wire;
}

std::optional<int> ReportCode(std::string_view line) {
  constexpr std::string_view kReport = "RPRT ";
  if (line.substr(0, kReport.size()) != kReport) return std::nullopt;
  const std::string_view number = line.substr(kReport.size());
  int code = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), code);
  // from_chars stops at the first character that does not fit, so the end is compared too: "RPRT
  // 0x" is refused rather than read as 0.
  if (error != std::errc() || end != number.data() + number.size() || number.empty()) return std::nullopt;
  return code;
}

ReplyReader::Step ReplyReader::Take(std::string_view line) {
  // The colon must follow at once, or a longer name that starts the same would pass for the echo.
  const bool echo = !name_.empty() && line.substr(0, name_.size()) == name_ && line.size() > name_.size() &&
                    line[name_.size()] == ':';
  if (echo) {
    echoSeen_ = true;
    lines_.clear();  // whatever came before was no part of this reply
    return Step::More;
  }
  if (const std::optional<int> code = ReportCode(line)) {
    // A report ends our reply once our echo was seen, or from a daemon that does not
    // echo; from one that does, a report before the echo ended someone else's.
    if (echoSeen_ || !echoes_ || name_.empty()) {
      rprt_ = *code;
      return Step::Done;
    }
    lines_.clear();
    return Step::More;
  }
  // Reports are handled above, so a daemon not yet known to echo may still answer with a bare
  // RPRT; a different line before the first echo marks it as foreign.
  if (!echoSeen_ && !echoes_ && !name_.empty()) return Step::Foreign;
  if (lines_.size() >= kMostLines) return Step::Foreign;
  lines_.emplace_back(line);
  return Step::More;
}

std::optional<std::string> ReplyValue(const std::vector<std::string>& lines, std::string_view key) {
  for (const std::string& line : lines) {
    const std::string_view text = line;
    if (text.size() > key.size() && text.substr(0, key.size()) == key && text[key.size()] == ':') {
      std::string_view value = text.substr(key.size() + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      return std::string(value);
    }
  }
  return std::nullopt;
}

}  // namespace radio
