// The settings part of --help, made from the table of settings.
#include <algorithm>
#include <string>
#include <vector>

#include "screen/settings.h"
#include "screen/settings_table.h"

namespace screen {

namespace {

constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kLeastTextWidth = 30;  // beside a name too long for the line

// `text` in lines of at most `width` characters, broken at blanks (a longer word stands
// alone); a line end in `text` ends a line.
std::vector<std::string> Wrapped(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    lines.push_back(line);
    line.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\n') {
      flush();
      ++at;
      continue;
    }
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) flush();
    if (!line.empty()) line += ' ';
    line += word;
    at = end;
  }
  if (!line.empty()) flush();
  return lines;
}

}  // namespace

std::string EnvironmentHelp(Programs programs) {
  std::size_t nameWidth = 0;
  for (const SettingRow& row : SettingRows())
    if (row.users.Meets(programs)) nameWidth = std::max(nameWidth, std::string_view(row.name).size());
  if (nameWidth == 0) return {};
  const std::size_t textColumn = 2 + nameWidth + 2;
  std::string text = "\nSettings (environment):\n";
  for (const SettingRow& row : SettingRows()) {
    if (!row.users.Meets(programs)) continue;
    std::string first = "  " + std::string(row.name);
    first.resize(textColumn, ' ');
    bool isFirst = true;
    const std::size_t room = textColumn + kLeastTextWidth < kLineWidth ? kLineWidth - textColumn : kLeastTextWidth;
    for (const std::string& line : Wrapped(row.help, room)) {
      text += (isFirst ? first : std::string(textColumn, ' ')) + line + "\n";
      isFirst = false;
    }
  }
  return text;
}

}  // namespace screen
