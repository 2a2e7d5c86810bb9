/*
 * Looks at raw text before it is parsed. IsDecimalText walks one index through the text with
 * Digits, which advances it and returns the count, so each part starts where the one before ended.
 */
#include "element-import/set_checks.h"

namespace element_import {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at` on; returns how many.
std::size_t Digits(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at - start;
}

}  // namespace

std::string_view WithoutBom(std::string_view text) {
  return text.substr(0, kUtf8Bom.size()) == kUtf8Bom ? text.substr(kUtf8Bom.size()) : text;
}

char FirstContentChar(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  std::size_t at = text.find_first_not_of(kSpace);
  if (at != std::string_view::npos && text.substr(at, kUtf8Bom.size()) == kUtf8Bom)
    at = text.find_first_not_of(kSpace, at + kUtf8Bom.size());
  return at == std::string_view::npos ? '\0' : text[at];
}

bool IsDecimalText(std::string_view text, bool exponent) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = Digits(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += Digits(text, at);
  }
  // Refuses an empty text, a lone sign and a lone point, while "5." and ".5" pass.
  if (digits == 0) return false;
  if (exponent && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (Digits(text, at) == 0) return false;
  }
  // Anything left over refuses the text, a trailing blank too; without `exponent`, 1e5 stops at
  // the e and fails here.
  return at == text.size();
}

}  // namespace element_import
