/*
 * Builds the 640x200 picture of the PC's screen as plain RGB values and picks the whole factors it
 * is enlarged by. RenderScreen repaints every pixel from the Pc it is given, from video memory in
 * graphics mode and from the cells in text mode, and keeps nothing between calls. Both modes take
 * their colours from CgaRgb.
 */
#include "screen/window_picture.h"

namespace screen::window {

std::uint32_t CgaRgb(int cga) {
  constexpr std::uint32_t kPalette[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kPalette[cga & 15];
}

Scale ScaleFor(int width, int height) {
  Scale best;
  for (int x = 1; x <= 16; ++x) {
    const int y = (x * 12 + 2) / 5;  // x * 12/5 rounded to the nearest
    // Both factors grow with x, so the last fit is the largest: 1300x1000 takes 2x5 (1280x1000),
    // since 3x7 needs 1920 across.
    if (kPixelWidth * x <= width && kPixelHeight * y <= height) best = Scale{x, y};
  }
  return best;
}

void RenderScreen(const Pc& pc, bool blinkOn, std::vector<std::uint32_t>& rgb) {
  rgb.assign(static_cast<std::size_t>(kPixelWidth * kPixelHeight), 0);
  if (pc.graphicsMode()) {
    const std::uint32_t on = CgaRgb(pc.colorSelect());
    const VideoBuffer& video = pc.videoBuffer();
    for (int y = 0; y < kPixelHeight; ++y)
      for (int x = 0; x < kPixelWidth; ++x)
        if ((video[static_cast<std::size_t>(PixelByte(x, y))] >> PixelBit(x)) & 1)
          rgb[static_cast<std::size_t>(y * kPixelWidth + x)] = on;
    return;
  }
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = pc.CellAt(row, column);
      const std::uint32_t fg = CgaRgb(cell.fg & 15);
      const std::uint32_t bg = CgaRgb(cell.bg & 7);
      // A foreground of 16 or more marks a blinking cell and its low four bits stay the colour: 20
      // is blinking colour 4.
      const bool shown = cell.fg < 16 || blinkOn;
      const bool cursor = blinkOn && pc.cursorVisible() && pc.CursorRow() == row && pc.CursorColumn() == column;
      const auto& glyph = Glyph(cell.ch);
      for (int dy = 0; dy < 8; ++dy) {
        unsigned bits = shown ? glyph[static_cast<std::size_t>(dy)] : 0u;
        if (cursor && dy >= 6) bits = 0xFF;
        std::uint32_t* out = &rgb[static_cast<std::size_t>(((row - 1) * 8 + dy) * kPixelWidth + (column - 1) * 8)];
        for (int dx = 0; dx < 8; ++dx) out[dx] = (bits >> (7 - dx)) & 1u ? fg : bg;
      }
    }
}

}  // namespace screen::window
