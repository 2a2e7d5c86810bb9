/*
 * Turns the pass screen's choices into "key: value" text and back, and carries that text to and
 * from disk. Reading starts from default choices and overwrites a field only when its value is
 * usable, so a bad line costs no more than its own setting and no error is reported. Writing goes
 * through ReplaceFileAtomically and hands back its Status.
 */
#include "files/pass_screen_file.h"

#include <cstdio>
#include <sstream>

#include "file_read/file_read.h"
#include "format/decimal.h"

namespace files {

namespace {

// A carriage return counts as a blank, so a file with CR LF line ends gives the same values as one
// with LF.
std::string Trimmed(std::string s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// What a satellite key may hold: printable characters, no line end (the file is text).
bool PrintableKey(const std::string& key) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 names
  // would be refused.
  for (char c : key)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return key.size() <= 40;
}

}  // namespace

PassScreenChoices ParsePassScreenText(std::string_view text) {
  PassScreenChoices choices;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // The first colon splits the line, so a value may hold further colons.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = Trimmed(line.substr(0, colon)), value = Trimmed(line.substr(colon + 1));
    if (key == "times" && (value == "local" || value == "utc")) {
      choices.localTime = value == "local";
    } else if (key == "satellite" && PrintableKey(value)) {
      choices.satellite = value;
    } else if (key == "min-elevation") {
      const std::optional<float> degrees = format::ParseDecimalSingle(value);
      if (degrees && *degrees >= 0 && *degrees <= 90) choices.minElevation = *degrees;
    }
  }
  return choices;
}

std::string PassScreenText(const PassScreenChoices& choices) {
  std::ostringstream out;
  out << "# the pass screen's choices, kept between visits\n";
  out << "times: " << (choices.localTime ? "local" : "utc") << "\n";
  // A key the reader would refuse is written as empty, which reads back as all satellites.
  out << "satellite: " << (PrintableKey(choices.satellite) ? choices.satellite : std::string()) << "\n";
  // Nine digits give a single-precision value back as it was.
  char degrees[32];
  std::snprintf(degrees, sizeof degrees, "%.9g", static_cast<double>(choices.minElevation));
  out << "min-elevation: " << degrees << "\n";
  return out.str();
}

PassScreenChoices ReadPassScreenFile(const std::string& path) {
  const file_read::FileBytes bytes = file_read::ReadFileHead(path, std::size_t{1} << 16);
  if (bytes.outcome != file_read::FileBytes::Outcome::Ok) return {};
  return ParsePassScreenText(bytes.bytes);
}

Status WritePassScreenFile(const std::string& path, const PassScreenChoices& choices) {
  return ReplaceFileAtomically(path, PassScreenText(choices));
}

}  // namespace files
