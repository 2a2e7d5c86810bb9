// The terminal's answers to the graphics query (kitty graphics and the device
// attributes), read as the terminal front-end reads them: in pieces of any size until
// they are complete. Once complete they stay complete whatever follows, and what they
// say is what they hold: kitty only for an "OK" to the query's own image id, sixel
// only for attribute 4 of a device attributes reply.
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/pixel_picture.h"

namespace {

using screen::terminal::PixelSupport;

// Whether `replies` holds a kitty graphics reply "ESC _ G keys ; OK ESC \" whose keys
// name image 31 (the query's).
bool KittyOk(std::string_view replies) {
  for (std::size_t at = replies.find("\x1b_G"); at != std::string_view::npos; at = replies.find("\x1b_G", at + 1)) {
    const std::size_t end = replies.find("\x1b\\", at);
    if (end == std::string_view::npos) return false;
    const std::string_view reply = replies.substr(at + 3, end - at - 3);
    const std::size_t semicolon = reply.find(';');
    if (semicolon == std::string_view::npos || reply.substr(semicolon + 1) != "OK") continue;
    const std::string_view keys = reply.substr(0, semicolon);
    for (std::size_t k = 0; k <= keys.size();) {
      std::size_t comma = keys.find(',', k);
      if (comma == std::string_view::npos) comma = keys.size();
      if (keys.substr(k, comma - k) == "i=31") return true;
      k = comma + 1;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: the size of the pieces the terminal's answer arrives in.
  const std::size_t piece = data[0] % 64 + 1;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string replies;
  std::size_t at = 0;
  while (!screen::terminal::RepliesComplete(replies) && at < input.size()) {
    replies.append(input.substr(at, piece));
    at += piece;
  }
  const bool complete = screen::terminal::RepliesComplete(replies);
  if (complete != screen::terminal::RepliesComplete(input)) __builtin_trap();  // complete stays complete
  const PixelSupport support = screen::terminal::SupportFromReplies(replies);
  if (support == PixelSupport::Kitty && !KittyOk(replies)) __builtin_trap();
  if (support == PixelSupport::Sixel && (!complete || KittyOk(replies))) __builtin_trap();
  if (support == PixelSupport::None && KittyOk(replies)) __builtin_trap();
  return 0;
}
