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

// The text std::snprintf makes of `pattern` and `values`, whole, however long.
template <class... Values>
std::string Printed(const char* pattern, Values... values) {
  const int length = std::snprintf(nullptr, 0, pattern, values...);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, values...);
  return text;
}

}  // namespace format
