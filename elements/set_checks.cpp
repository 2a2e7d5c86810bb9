/*
 * Examines the start of a text for readers that must pass over a byte-order mark.
 */
#include "elements/set_checks.h"

namespace elements {

std::string_view WithoutBom(std::string_view text) {
  return text.substr(0, kUtf8Bom.size()) == kUtf8Bom ? text.substr(kUtf8Bom.size()) : text;
}

char FirstContentChar(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  std::size_t at = text.find_first_not_of(kSpace);
  // Blanks may stand on both sides of the mark, hence the second search.
  if (at != std::string_view::npos && text.substr(at, kUtf8Bom.size()) == kUtf8Bom)
    at = text.find_first_not_of(kSpace, at + kUtf8Bom.size());
  return at == std::string_view::npos ? '\0' : text[at];
}

}  // namespace elements
