/*
 * Copies a JSON text byte by byte while it counts nesting and lines, and puts quotes around
 * numbers that overflow a double. Strings are copied as they stand, so brackets and digits inside
 * them do not count.
 */
#include "elements/json_guard.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace elements {

namespace {

bool IsNumberByte(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

JsonGuard GuardJson(const std::string& text) {
  JsonGuard guard;
  guard.text.reserve(text.size());
  int depth = 0;
  int line = 1;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (inString) {
      guard.text += c;
      // The byte after a backslash is copied unexamined, so \" does not end the string.
      if (c == '\\' && i + 1 < text.size()) {
        guard.text += text[++i];
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        guard.ok = false;
        guard.line = line;
        guard.text.clear();
        return guard;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    } else if ((c >= '0' && c <= '9') || c == '-') {
      std::size_t end = i;
      while (end < text.size() && IsNumberByte(text[end])) ++end;
      const std::string number = text.substr(i, end - i);
      errno = 0;
      const double value = std::strtod(number.c_str(), nullptr);
      // strtod can also report ERANGE for a number too small; that one is not infinite and stays a
      // number.
      if (errno == ERANGE && std::isinf(value)) {
        guard.text += '"' + number + '"';
      } else {
        guard.text += number;
      }
      i = end - 1;
      continue;
    }
    guard.text += c;
  }
  return guard;
}

}  // namespace elements
