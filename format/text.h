// Small text jobs shared by the readers and the program frame: blanks around a text,
// letter case, names padded to a record's width, numbers printed into a string.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace format {

// Blanks as the data files use them: space and tab.
inline constexpr std::string_view kBlanksAndTabs = " \t";

// `text` without the leading and trailing characters that are in `strip`.
std::string_view Trim(std::string_view text, std::string_view strip = " ");
// `text` without the trailing characters that are in `strip`.
std::string_view TrimRight(std::string_view text, std::string_view strip = " ");

// The text in capitals (ASCII letters only).
std::string Upper(std::string_view text);

// `name` cut or filled with blanks to `width` characters, as a record stores it.
std::string PaddedName(std::string_view name, std::size_t width);

// `value` with `digits` decimals, right-aligned in `width` characters: what printf's
// "%*.*f" writes (std::to_chars, exact as printf and without its multi-precision work).
std::string Fixed(double value, int digits, int width = 0);

// The text std::snprintf makes of `pattern` and `values`, whole, however long (printed
// once when it fits a line's buffer, else measured first).
template <class... Values>
std::string Printed(const char* pattern, Values... values) {
  char line[256];
  const int length = std::snprintf(line, sizeof line, pattern, values...);
  if (length <= 0) return {};
  if (static_cast<std::size_t>(length) < sizeof line) return std::string(line, static_cast<std::size_t>(length));
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, values...);
  return text;
}

}  // namespace format
