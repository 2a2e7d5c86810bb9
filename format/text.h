// Small text jobs shared by the readers and the program frame: blanks around a text,
// letter case, names padded to a record's width.
#pragma once

#include <cstddef>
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

}  // namespace format
