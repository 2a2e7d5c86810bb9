// RADIO.TXT: every channel read is one a radio can be tuned to, and the edits the
// tracker and element-import make keep what they do not mean to change: an offset set
// on a satellite's line reads back as that offset with every other channel as it was,
// and the imported lines replaced keep the user's part byte for byte.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/radio_file.h"
#include "files/radio_file_edit.h"

namespace {

constexpr const char* kFile = "RADIO.TXT";

bool SameChannel(const files::RadioChannel& a, const files::RadioChannel& b) {
  return a.name == b.name && a.downlinkMHz == b.downlinkMHz && a.downlinkHighMHz == b.downlinkHighMHz &&
         a.uplinkMHz == b.uplinkMHz && a.uplinkHighMHz == b.uplinkHighMHz && a.inverting == b.inverting &&
         a.mode == b.mode && a.toneHz == b.toneHz && a.offsetHz == b.offsetHz;
}

void CheckChannels(const files::RadioFile& file) {
  for (const files::RadioChannel& c : file.channels) {
    if (c.name.empty() || c.line < 1) __builtin_trap();
    if (!(c.downlinkMHz > 0 && c.downlinkHighMHz >= c.downlinkMHz && c.downlinkHighMHz <= 300000)) __builtin_trap();
    if (!(c.uplinkMHz >= 0 && c.uplinkHighMHz >= c.uplinkMHz && c.uplinkHighMHz <= 300000)) __builtin_trap();
    if (!(c.toneHz == 0 || (c.toneHz >= 60 && c.toneHz <= 260))) __builtin_trap();
    if (!(std::fabs(c.offsetHz) <= 999990 && c.offsetHz == std::round(c.offsetHz))) __builtin_trap();
    if (files::FindChannel(file, c.name) != &c) __builtin_trap();  // one channel a name
  }
  for (const std::string& problem : file.problems)
    if (problem.rfind(std::string(kFile) + " line ", 0) != 0) __builtin_trap();
}

// The first line of `text` whose first word is `name`, from 1 (0: none).
int FirstLineOf(std::string_view text, const std::string& name) {
  int number = 1;
  for (std::size_t at = 0; at < text.size(); ++number) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    line = line.substr(0, line.find('#'));
    std::size_t b = 0;
    while (b < line.size() && std::isspace(static_cast<unsigned char>(line[b]))) ++b;
    std::size_t e = b;
    while (e < line.size() && !std::isspace(static_cast<unsigned char>(line[e]))) ++e;
    if (line.substr(b, e - b) == name) return number;
    at = end + 1;
  }
  return 0;
}

// What comes before the marker of the imported lines (the whole text when it has none).
std::string UserPart(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view line = std::string_view(text).substr(at, end - at);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
      line.remove_suffix(1);
    if (line == files::kImportedMarker) return text.substr(0, at);
    at = end;
  }
  return text;
}

// An offset in whole Hz from two bytes of the input: 0 (taken out) or up to ±32767.
double OffsetFrom(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 120;
  return static_cast<double>(static_cast<std::int16_t>(data[0] | (data[1] << 8)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const files::RadioFile file = files::ParseRadioText(text, kFile);
  CheckChannels(file);
  const double offset = OffsetFrom(data, size);

  // The offset set on the line the reader takes for a satellite.
  for (const files::RadioChannel& c : file.channels) {
    if (FirstLineOf(text, c.name) != c.line) continue;
    const files::RadioFile after = files::ParseRadioText(files::WithOffset(text, c.name, offset, ""), kFile);
    CheckChannels(after);
    if (after.channels.size() != file.channels.size()) __builtin_trap();
    for (std::size_t k = 0; k < file.channels.size(); ++k) {
      files::RadioChannel expected = file.channels[k];
      if (expected.name == c.name) expected.offsetHz = offset;
      if (!SameChannel(after.channels[k], expected)) __builtin_trap();
    }
    break;
  }

  // A satellite without a line gets a new one, before the imported lines.
  const std::string fresh = "FUZZSAT-NEW";
  if (FirstLineOf(text, fresh) == 0 && offset != 0) {
    const files::RadioFile after =
        files::ParseRadioText(files::WithOffset(text, fresh, offset, fresh + " 145.800 0"), kFile);
    CheckChannels(after);
    const files::RadioChannel* added = files::FindChannel(after, fresh);
    if (!added || added->offsetHz != offset || after.channels.size() != file.channels.size() + 1) __builtin_trap();
  }

  // The imported part replaced: the user's part stays, and replacing again changes nothing.
  const std::vector<std::string> imported = {"AO-7 145.9775 0", "SO-50 436.795 145.850 FM tone=67.0"};
  const std::string once = files::WithImportedLines(text, imported);
  if (files::WithImportedLines(once, imported) != once) __builtin_trap();
  const std::string user = UserPart(text);
  if (once.compare(0, user.size(), user) != 0) __builtin_trap();
  std::string_view rest = std::string_view(once).substr(user.size());
  if (!user.empty() && user.back() != '\n') rest.remove_prefix(rest.rfind("\r\n", 0) == 0 ? 2 : 1);
  if (rest.rfind(files::kImportedMarker, 0) != 0) __builtin_trap();
  CheckChannels(files::ParseRadioText(once, kFile));
  return 0;
}
