// The window front-end's picture of the PC screen: the scale factors, the CGA colours,
// text cells, blinking and the cursor, graphics in the colour-select colour.
#include <gtest/gtest.h>

#include <vector>

#include "screen/pc.h"
#include "screen/window_picture.h"

namespace {

using namespace screen;
using namespace screen::window;

// Pixels lie row by row, kPixelWidth to a row, each one 0xRRGGBB value; x and y count from 0 and
// are not range-checked.
std::uint32_t PixelAt(const std::vector<std::uint32_t>& rgb, int x, int y) {
  return rgb[static_cast<std::size_t>(y * kPixelWidth + x)];
}

TEST(WindowScale, LargestWholeFactorsWithThePixelAspect) {
  struct Case {
    int width, height;
    Scale scale;
  };
  // The picture is 640x200 pixels, so factors {2, 5} need 1280x1000: 1279x999 stays at {1, 2}, and
  // 6000x1000 is held to {2, 5} by its height. A window too small for {1, 2}, such as 639x400,
  // still gets it.
  const Case cases[] = {
      {640, 400, {1, 2}},    {639, 400, {1, 2}},    {1279, 999, {1, 2}},  {1280, 1000, {2, 5}},
      {1920, 1080, {2, 5}},  {1920, 1400, {3, 7}},  {2560, 2000, {4, 10}}, {3200, 2400, {5, 12}},
      {6000, 1000, {2, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleFor(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

TEST(WindowPicture, TextCellsInTheirColoursWithTheFont) {
  Pc pc;
  pc.SetTextMode();
  pc.ShowCursor(false);
  pc.Color(14, 1);  // yellow on blue
  pc.Locate(3, 5);
  pc.Print("A");
  // 31 is 16 + 15: the 16 asks for blinking, the 15 is bright white.
  pc.Color(31, 4);  // bright white blinking, on red
  pc.Print("B");
  std::vector<std::uint32_t> on, off;
  RenderScreen(pc, true, on);
  RenderScreen(pc, false, off);
  // An assertion, because the loops below index the buffer by pixel.
  ASSERT_EQ(on.size(), static_cast<std::size_t>(kPixelWidth * kPixelHeight));
  for (int dy = 0; dy < 8; ++dy)
    for (int dx = 0; dx < 8; ++dx) {
      // Locate counts from 1: column 5 starts at x (5 - 1) * 8 = 32, row 3 at y (3 - 1) * 8 = 16.
      const int x = 32 + dx, y = 16 + dy;
      // The top bit of a glyph byte is the leftmost dot, hence 7 - dx.
      const bool a = (Glyph('A')[static_cast<std::size_t>(dy)] >> (7 - dx)) & 1;
      EXPECT_EQ(PixelAt(on, x, y), a ? 0xFFFF55u : 0x0000AAu) << x << "," << y;
      EXPECT_EQ(PixelAt(off, x, y), PixelAt(on, x, y)) << "not blinking";
      const bool b = (Glyph('B')[static_cast<std::size_t>(dy)] >> (7 - dx)) & 1;
      EXPECT_EQ(PixelAt(on, x + 8, y), b ? 0xFFFFFFu : 0xAA0000u) << x + 8 << "," << y;
      EXPECT_EQ(PixelAt(off, x + 8, y), 0xAA0000u) << "blinking cell off";
    }
  EXPECT_EQ(PixelAt(on, 0, 0), 0x000000u);
}

TEST(WindowPicture, CursorIsTheCellsBottomRowsWhileTheBlinkIsOn) {
  Pc pc;
  pc.SetTextMode();
  pc.Locate(10, 20);
  std::vector<std::uint32_t> on, off;
  RenderScreen(pc, true, on);
  RenderScreen(pc, false, off);
  for (int dx = 0; dx < 8; ++dx) {
    // Row 10, column 20 has its corner at (152, 72); the cursor fills pixel rows 78 and 79 of that
    // cell.
    EXPECT_EQ(PixelAt(on, 152 + dx, 72 + 6), 0xAAAAAAu);
    EXPECT_EQ(PixelAt(on, 152 + dx, 72 + 7), 0xAAAAAAu);
    EXPECT_EQ(PixelAt(on, 152 + dx, 72 + 5), 0x000000u);
    EXPECT_EQ(PixelAt(off, 152 + dx, 72 + 7), 0x000000u);
  }
  pc.ShowCursor(false);
  RenderScreen(pc, true, on);
  EXPECT_EQ(PixelAt(on, 152, 79), 0x000000u);
}

TEST(WindowPicture, GraphicsInTheColourSelectColour) {
  Pc pc;
  pc.SetGraphicsMode();
  pc.Out(kColorSelectPort, 2);
  pc.PSet(0, 0);
  pc.PSet(639, 199);
  pc.PSet(101, 57);
  std::vector<std::uint32_t> rgb;
  RenderScreen(pc, true, rgb);
  // Counting the lit pixels shows that nothing besides the three dots was drawn.
  int set = 0;
  for (std::uint32_t p : rgb) {
    EXPECT_TRUE(p == 0u || p == 0x00AA00u);
    set += p != 0 ? 1 : 0;
  }
  EXPECT_EQ(set, 3);
  EXPECT_EQ(PixelAt(rgb, 101, 57), 0x00AA00u);
  EXPECT_EQ(PixelAt(rgb, 639, 199), 0x00AA00u);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(CgaRgb(c) == 0, c == 0) << c;
}

}  // namespace
