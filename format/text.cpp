/*
 * Trims, pads, capitalises and prints short texts. The trimming functions return views into the
 * caller's characters, so those must outlive the result; the others return new strings.
 */
#include "format/text.h"

#include <cctype>
#include <charconv>
#include <cmath>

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
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string PaddedName(std::string_view name, std::size_t width) {
  std::string out(name.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string Fixed(double value, int digits, int width) {
  // Room for the longest case: a sign, 309 integer digits, the point and 100 decimals make 411
  // characters.
  char text[512];
  const std::to_chars_result r = std::isfinite(value) && digits >= 0 && digits <= 100
                                     ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits)
                                     : std::to_chars_result{nullptr, std::errc::value_too_large};
  // NaN, infinities and digit counts outside 0 to 100 take the printf route, which measures its
  // own length.
  if (r.ec != std::errc()) return Printed("%*.*f", width, digits, value);
  const std::size_t length = static_cast<std::size_t>(r.ptr - text);
  const std::size_t wide = width > 0 ? static_cast<std::size_t>(width) : 0;
  std::string out(length < wide ? wide - length : 0, ' ');
  out.append(text, length);
  return out;
}

}  // namespace format
