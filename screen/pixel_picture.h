// Graphics as real pixels in terminals that can show them: the kitty graphics protocol
// and DEC sixel. The terminal is asked what it can do, and its replies decide; the
// encoders are plain functions, so they can be checked against decoded output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/pc.h"

namespace screen::terminal {

// What the terminal answered to PixelQuery: a kitty graphics reply "OK" for the query
// image, or sixel (attribute 4) among the primary device attributes.
enum class PixelSupport { None, Sixel, Kitty };
// The query: a kitty graphics query for a 1x1 image, then the primary device attributes,
// which every terminal answers (so the replies end with it).
std::string_view PixelQuery();
// True once `replies` holds the whole answer (the device attributes' final 'c').
bool RepliesComplete(std::string_view replies);
PixelSupport SupportFromReplies(std::string_view replies);

// A picture of palette indexes, row by row.
struct IndexedPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The PC's graphics screen at `width` x `height` pixels (each taken from the PC pixel
// under it): palette 0 black, 1 the colour-select colour, 2 the marker colour for the
// pixels of the marker plane (MarkerColor).
IndexedPicture GraphicsPixels(const Pc& pc, int width, int height);

// A sixel image (DCS ... ST) of the picture: its palette as colour registers, each band
// of six rows colour by colour, runs of one sixel repeated with '!'.
std::string SixelImage(const IndexedPicture& picture);

// The picture as a PNG with its palette.
std::vector<std::uint8_t> PngImage(const IndexedPicture& picture);
// A kitty graphics command that shows `png` scaled to `columns` x `rows` cells at the
// cursor (image and placement `id`, replacing an earlier one of that id), the cursor
// left where it is, in chunks of at most 4096 base64 characters.
std::string KittyImage(const std::vector<std::uint8_t>& png, int columns, int rows, int id);

std::string Base64(const std::vector<std::uint8_t>& bytes);

}  // namespace screen::terminal
