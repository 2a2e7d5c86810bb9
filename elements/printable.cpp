/*
 * Escapes the bytes of a text that could act on a terminal and copies the rest. Printable walks
 * from character to character: ASCII is judged by its byte, anything above by Utf8Length, which
 * decodes one sequence and returns 0 when it is malformed.
 */
#include "elements/printable.h"

#include <cstdint>

namespace elements {

namespace {

void Escape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The length of the well-formed UTF-8 sequence at `at` (2 to 4), or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at, std::uint32_t& code) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  // 80 to C1 and F5 to FF cannot start a sequence; C0 and C1 would be overlong.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 gives 3 * 64 + 41 = 233, U+00E9.
    code = (code << 6) | (next & 0x3Fu);
  }
  // Overlong forms, surrogates and code points beyond U+10FFFF are not well formed.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F)
        Escape(out, byte);
      else
        out += static_cast<char>(byte);
      ++at;
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = Utf8Length(text, at, code);
    if (length == 0 || (code >= 0x80 && code <= 0x9F)) {
      // A malformed byte is escaped alone, so the one after it is examined afresh; a C1 character
      // such as C2 9B is escaped whole, as \xc2\x9b.
      const std::size_t bytes = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < bytes; ++k) Escape(out, static_cast<unsigned char>(text[at + k]));
      at += bytes;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace elements
