/*
 * Trims, upper-cases and pads text; the trimming functions return views into the caller's text,
 * which must outlive them, while the others return new strings.
 */
#include "format/text.h"

#include <cctype>

namespace format {

std::string_view Trim(std::string_view text, std::string_view strip) {
  std::size_t first = text.find_first_not_of(strip);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(strip);
  return text.substr(first, last - first + 1);
}

std::string_view TrimRight(std::string_view text, std::string_view strip) {
  std::size_t last = text.find_last_not_of(strip);
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string Upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative char values, hence the unsigned cast.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string PaddedName(std::string_view name, std::size_t width) {
  // Cuts, then pads: at width 4, "ABCDE" gives "ABCD".
  std::string out(name.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace format
