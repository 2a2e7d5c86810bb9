// The PC's screen as the window front-end shows it: 640x200 pixels in the CGA's
// colours (the text screen drawn with the suite's 8x8 font), shown with the screen's
// pixel aspect at whole scale factors. Plain functions, so they can be checked without
// a window.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/pc.h"

namespace screen::window {

// 0xRRGGBB of CGA colour 0..15.
std::uint32_t CgaRgb(int cga);

// The whole horizontal and vertical factors a 640x200 picture is shown at: pixels of
// this mode are 12/5 as high as they are wide, so the vertical factor is the
// horizontal one times 12/5, rounded (1x2, 2x5, 3x7, 4x10, ...).
struct Scale {
  int x = 1, y = 2;
  bool operator==(const Scale&) const = default;
};
// The largest such scale whose picture fits `width` x `height`; 1x2 when none fits.
Scale ScaleFor(int width, int height);

// The screen of `pc`, 640x200 pixels of 0xRRGGBB row by row: in the graphics mode set
// pixels in the colour-select colour on black; in the text mode each cell's glyph in
// its colours, blinking cells without their glyph while `blinkOn` is false, and the
// cursor, when visible and `blinkOn`, as the two bottom pixel rows of its cell.
void RenderScreen(const Pc& pc, bool blinkOn, std::vector<std::uint32_t>& rgb);

}  // namespace screen::window
