/*
 * Parses the radio frequency file into channels and matches these to the suite's satellites. Each
 * line passes through ReadBand for its two frequencies and ReadMore for its optional words; the
 * first failure adds one problem text with the line number and drops the line, and parsing goes on
 * with the next. AssignChannels runs on the parsed result, adds its own problems to the same list
 * and returns indexes into file.channels, so that vector must not be reordered afterwards.
 */
#include "files/radio_file.h"

#include <cmath>
#include <optional>

#include "file_read/file_read.h"
#include "files/word_lines.h"
#include "format/decimal.h"

namespace files {

namespace {

constexpr double kHighestMHz = 300000;  // 300 GHz
constexpr double kMaxOffsetHz = 999990;

// Hamlib's modes as a line may name them.
constexpr std::string_view kModes[] = {"USB", "LSB", "CW", "CWR", "AM", "FM", "FMN", "WFM", "PKTUSB", "PKTLSB", "PKTFM"};

// The comparison is exact, so "usb" is no mode and ends in ReadMore's last message.
bool IsMode(std::string_view word) {
  for (std::string_view m : kModes)
    if (m == word) return true;
  return false;
}

// One frequency in MHz, or a passband LOW-HIGH; false with nothing set otherwise.
bool ReadBand(const std::string& field, bool zeroAllowed, double& low, double& high, bool& band) {
  // The search starts at the second character, so a leading minus stays a sign: "-5" is read as
  // one number and refused by the range check. "435.610-435.640" splits at index 7 into 435.610
  // and 435.640.
  const std::size_t dash = field.find('-', 1);
  band = dash != std::string::npos;
  const std::optional<double> a = format::ParseDecimal(field.substr(0, dash));
  // A single frequency is its own high edge, which leaves IsTransponder() false for it.
  const std::optional<double> b = band ? format::ParseDecimal(field.substr(dash + 1)) : a;
  if (!a || !b) return false;
  // Zero means "none" only as a single uplink; a passband may not begin at 0.
  const bool inRange = (*a > 0 || (zeroAllowed && !band && *a == 0)) && *a <= kHighestMHz && *b <= kHighestMHz;
  if (!inRange || (band && !(*b > *a))) return false;
  low = *a;
  high = *b;
  return true;
}

// What is wrong with the words after the uplink, or nothing.
std::string ReadMore(const std::vector<std::string>& fields, RadioChannel& channel, bool band) {
  // A repeated mode or tone shows in the channel itself, since an accepted mode is never empty and
  // an accepted tone is at least 60. An offset of 0 is valid and equals the default, so it needs a
  // flag of its own.
  bool sense = false, offsetGiven = false;
  for (std::size_t k = 3; k < fields.size(); ++k) {
    const std::string& w = fields[k];
    if (w == "inverting" || w == "normal") {
      if (!band) return "\"" + w + "\" is for a transponder's passbands (LOW-HIGH)";
      channel.inverting = w == "inverting";
      sense = true;
    } else if (IsMode(w)) {
      if (!channel.mode.empty()) return "two modes, " + channel.mode + " and " + w;
      channel.mode = w;
    } else if (w.rfind("tone=", 0) == 0) {
      if (channel.toneHz != 0) return "two tones: one tone= a line";
      const std::optional<double> tone = format::ParseDecimal(w.substr(5));
      if (!tone || *tone < 60 || *tone > 260) return "the tone \"" + w.substr(5) + "\" is not a CTCSS tone in Hz (60 to 260)";
      channel.toneHz = *tone;
    } else if (w.rfind("offset=", 0) == 0) {
      // The tracker changes the one offset= word a line has.
      if (offsetGiven) return "two offsets: one offset= a line";
      offsetGiven = true;
      const std::optional<double> offset = format::ParseDecimal(w.substr(7), format::Exponent::None);
      // A fraction of a Hz is refused, not rounded: 12.5 differs from its rounded value 13.
      if (!offset || std::fabs(*offset) > kMaxOffsetHz || *offset != std::round(*offset))
        return "the offset \"" + w.substr(7) + "\" is not a whole number of Hz (-999990 to 999990)";
      channel.offsetHz = *offset;
    } else {
      return "\"" + w + "\" is no mode (USB, LSB, CW, FM, ...), inverting, normal, tone=HZ or offset=HZ";
    }
  }
  if (band && !sense) return "a transponder needs \"inverting\" or \"normal\"";
  return {};
}

}  // namespace

RadioFile ParseRadioText(std::string_view text, const std::string& fileName) {
  RadioFile file;
  for (const WordLine& line : WordLines(text)) {
    const std::vector<std::string>& fields = line.words;
    const std::string where = fileName + " line " + std::to_string(line.number) + ": ";
    if (fields.size() < 3) {
      file.problems.push_back(where + "needs 3 fields (name, downlink MHz, uplink MHz), not " +
                              std::to_string(fields.size()));
      continue;
    }
    RadioChannel channel;
    channel.name = fields[0];
    channel.line = line.number;
    bool downBand = false, upBand = false;
    if (!ReadBand(fields[1], false, channel.downlinkMHz, channel.downlinkHighMHz, downBand)) {
      file.problems.push_back(where + "the downlink \"" + fields[1] + "\" is not a frequency in MHz");
      continue;
    }
    if (!ReadBand(fields[2], true, channel.uplinkMHz, channel.uplinkHighMHz, upBand)) {
      file.problems.push_back(where + "the uplink \"" + fields[2] + "\" is not a frequency in MHz (0 for none)");
      continue;
    }
    if (downBand != upBand) {
      file.problems.push_back(where + "a transponder gives both passbands as LOW-HIGH");
      continue;
    }
    // ReadMore may have filled part of the channel before it failed; the channel is local to this
    // pass of the loop, so nothing of it is kept.
    if (const std::string wrong = ReadMore(fields, channel, downBand); !wrong.empty()) {
      file.problems.push_back(where + wrong);
      continue;
    }
    if (FindChannel(file, channel.name) != nullptr) {
      file.problems.push_back(where + channel.name + " is given twice; the first line counts");
      continue;
    }
    file.channels.push_back(channel);
  }
  return file;
}

RadioFile ReadRadioFile(const std::string& path) {
  // A line a satellite: a megabyte is far more than any such file holds.
  const file_read::FileBytes bytes = file_read::ReadFileHead(path, std::size_t{1} << 20);
  if (bytes.outcome == file_read::FileBytes::Outcome::Missing) return {};
  // A file longer than the limit is refused whole, because its last line could be cut in the
  // middle of a number and still parse.
  if (bytes.outcome != file_read::FileBytes::Outcome::Ok || bytes.cut()) {
    RadioFile file;
    file.problems.push_back(path + " cannot be read: " + file_read::ReadFailure(bytes));
    return file;
  }
  return ParseRadioText(bytes.bytes, path);
}

// The pointer goes into file.channels and is invalid once that vector grows or the file is
// destroyed.
const RadioChannel* FindChannel(const RadioFile& file, const std::string& name) {
  for (const RadioChannel& c : file.channels)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<int> AssignChannels(RadioFile& file, const std::vector<names::Satellite>& satellites,
                                const std::string& fileName) {
  // Runs parallel to `satellites`; -1 stays where no line names the satellite.
  std::vector<int> channelOf(satellites.size(), -1);
  for (std::size_t k = 0; k < file.channels.size(); ++k) {
    const RadioChannel& c = file.channels[k];
    const std::string where = fileName + " line " + std::to_string(c.line) + ": ";
    const names::Lookup lookup = names::Find(c.name, satellites);
    if (!lookup.problem.empty()) {
      file.problems.push_back(where + c.name + " " + lookup.problem);
      continue;
    }
    const std::size_t first = lookup.found.front();
    if (channelOf[first] >= 0) {
      file.problems.push_back(where + c.name + " is " + names::Shown(satellites[first]) + " again; line " +
                              std::to_string(file.channels[static_cast<std::size_t>(channelOf[first])].line) +
                              " counts");
      continue;
    }
    for (std::size_t s : lookup.found) channelOf[s] = static_cast<int>(k);
  }
  return channelOf;
}

}  // namespace files
