/*
 * Draws on a Pc in graphics mode and checks the result pixel by pixel, through Point, the raw
 * video buffer, the text cells and the dumps. Most tests start from a fresh GraphicsPc, draw, and
 * then let SetPixels reduce the whole screen to a bounding box and a count, so a stray pixel
 * anywhere shows. The later tests cover what text, scrolling, mode changes and port writes do to
 * the pixels, and then the font and the PBM dump.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "screen/pc.h"

namespace {

using screen::Pc;

// The bounds start inverted, beyond any screen coordinate, so the first set pixel replaces all
// four. On an empty screen they stay that way, so they mean something only when count is above 0.
struct Box {
  int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
  int count = 0;
};

Box SetPixels(const Pc& pc) {
  Box box;
  for (int y = 0; y < screen::kPixelHeight; ++y)
    for (int x = 0; x < screen::kPixelWidth; ++x)
      if (pc.Point(x, y)) {
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
        ++box.count;
      }
  return box;
}

Pc GraphicsPc() {
  Pc pc;
  pc.SetGraphicsMode();
  return pc;
}

TEST(Graphics, PixelLayoutFollowsTheCgaBuffer) {
  struct Case {
    int x, y, byte, bit;
  };
  // Even rows fill the buffer from 0 and odd rows from 0x2000, 80 bytes per row, with the leftmost
  // pixel in bit 7. For (639, 199) that is 0x2000 + 99 * 80 + 79 = 0x3F3F, bit 0.
  const Case cases[] = {
      {0, 0, 0, 7}, {639, 199, 0x3F3F, 0}, {8, 1, 0x2001, 7}, {7, 0, 0, 0}, {0, 2, 80, 7}, {1, 3, 0x2050, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen::PixelByte(c.x, c.y), c.byte) << c.x << "," << c.y;
    EXPECT_EQ(screen::PixelBit(c.x), c.bit) << c.x << "," << c.y;
    Pc pc = GraphicsPc();
    pc.PSet(c.x, c.y);
    EXPECT_TRUE(pc.Point(c.x, c.y));
    // Comparing the whole buffer proves that one byte changed and that it holds a single bit.
    for (int i = 0; i < screen::kVideoBufferSize; ++i)
      EXPECT_EQ(pc.videoBuffer()[static_cast<std::size_t>(i)], i == c.byte ? (1 << c.bit) : 0)
          << "byte " << i << " for pixel " << c.x << "," << c.y;
    pc.PSet(c.x, c.y, false);
    EXPECT_EQ(SetPixels(pc).count, 0);
  }
}

TEST(Graphics, PointsOffTheScreenAreIgnored) {
  Pc pc = GraphicsPc();
  // One point just past each edge. Without a bounds check, (640, 0) would work out to byte 80,
  // which belongs to pixel (0, 2).
  for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 200}}) pc.PSet(x, y);
  EXPECT_EQ(SetPixels(pc).count, 0);
  EXPECT_FALSE(pc.Point(-1, 5));
}

TEST(Graphics, LineSetsBothEndsAndOnePixelPerStepOfTheLongerAxis) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // Covers a shallow slope in both directions, a vertical line drawn upwards and an exact
  // diagonal.
  for (const Case& c : {Case{10, 10, 30, 15}, Case{30, 15, 10, 10}, Case{5, 50, 5, 40}, Case{0, 0, 7, 7}}) {
    Pc pc = GraphicsPc();
    pc.Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(pc.Point(c.x1, c.y1));
    EXPECT_TRUE(pc.Point(c.x2, c.y2));
    const Box box = SetPixels(pc);
    // From (10, 10) to (30, 15) the longer axis is 20 steps, so 21 pixels are set; the shorter
    // axis adds none.
    EXPECT_EQ(box.count, std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
    EXPECT_EQ(box.minX, std::min(c.x1, c.x2));
    EXPECT_EQ(box.maxY, std::max(c.y1, c.y2));
  }
  // A line running off the screen draws its visible part.
  Pc pc = GraphicsPc();
  // Columns 630 to 639 are on the screen, which makes the ten pixels counted below.
  pc.Line(630, 100, 650, 100);
  EXPECT_EQ(SetPixels(pc).count, 10);
}

TEST(Graphics, CircleHasTheAspectOfTheMode) {
  Pc pc = GraphicsPc();
  pc.Circle(100, 50, 12);
  const Box box = SetPixels(pc);
  // A radius of 12 reaches from 88 to 112, both ends included.
  EXPECT_EQ(box.maxX - box.minX + 1, 25);
  EXPECT_EQ(box.minX, 88);
  EXPECT_EQ(box.maxY - box.minY + 1, 11);  // vertical radius 12 * 5/12 = 5
  EXPECT_EQ(box.minY, 45);
  // Symmetric about its centre.
  for (int y = 40; y <= 60; ++y)
    for (int dx = 0; dx <= 14; ++dx) {
      EXPECT_EQ(pc.Point(100 + dx, y), pc.Point(100 - dx, y));
      // 100 - y is the mirror image of y about the centre row 50. The loops run past the outline,
      // so stray pixels just outside it are caught too.
      EXPECT_EQ(pc.Point(100 + dx, y), pc.Point(100 + dx, 100 - y));
    }
}

TEST(Graphics, FillInsideASmallCircleStaysInside) {
  // The disc of a map marker: radius 4 at (4, 2), filled from (2, 2), within a 9x5 block.
  Pc pc = GraphicsPc();
  // The vertical radius is 4 * 5/12, about 1.7, which comes out as 2 rows: the disc spans rows 0
  // to 4 and touches two screen edges.
  pc.Circle(4, 2, 4);
  pc.Paint(2, 2);
  const Box box = SetPixels(pc);
  EXPECT_EQ(box.minX, 0);
  EXPECT_EQ(box.maxX, 8);
  EXPECT_EQ(box.minY, 0);
  EXPECT_EQ(box.maxY, 4);
  for (int x = 0; x <= 8; ++x) EXPECT_TRUE(pc.Point(x, 2)) << x;
  EXPECT_TRUE(pc.Point(4, 0));
  EXPECT_TRUE(pc.Point(4, 4));
}

TEST(Graphics, FillFromInsideLargeCirclesNeverLeaks) {
  for (int r : {2, 3, 5, 7, 12, 20, 40, 90}) {
    Pc pc = GraphicsPc();
    pc.Circle(320, 100, r);
    // The outline's box is taken before filling. A leak through a gap would spread outside and
    // widen the box, while the higher count shows that the fill did set something.
    const Box outline = SetPixels(pc);
    pc.Paint(320, 100);
    const Box filled = SetPixels(pc);
    EXPECT_EQ(filled.minX, outline.minX) << r;
    EXPECT_EQ(filled.maxX, outline.maxX) << r;
    EXPECT_EQ(filled.minY, outline.minY) << r;
    EXPECT_EQ(filled.maxY, outline.maxY) << r;
    EXPECT_GT(filled.count, outline.count) << r;
  }
}

TEST(Graphics, FillIsBoundedBySetPixelsAndTheScreenEdge) {
  Pc pc = GraphicsPc();
  // The four lines share their corners and close a square 11 pixels wide and high. The separate
  // pixel at (100, 100) is the extra 1 in the counts below.
  pc.Line(10, 10, 20, 10);
  pc.Line(20, 10, 20, 20);
  pc.Line(20, 20, 10, 20);
  pc.Line(10, 20, 10, 10);
  pc.PSet(100, 100);
  pc.Paint(15, 15);
  EXPECT_EQ(SetPixels(pc).count, 11 * 11 + 1);
  pc.Paint(15, 15);  // on a set pixel: nothing
  EXPECT_EQ(SetPixels(pc).count, 11 * 11 + 1);
  // From outside the box: the whole rest of the screen, without recursion.
  pc.Paint(0, 0);
  // The fill flows around the square and the lone pixel, which are set already, so every pixel
  // ends up set.
  EXPECT_EQ(SetPixels(pc).count, screen::kPixelWidth * screen::kPixelHeight);
}

TEST(Graphics, BlockPlacedTwiceByExclusiveOrRestoresTheScreen) {
  Pc pc = GraphicsPc();
  pc.Circle(4, 2, 4);
  pc.Paint(2, 2);
  // Both corners belong to the block, so 0 to 8 gives width 9 and 0 to 4 gives height 5.
  const screen::PixelBlock disc = pc.GetBlock(8, 4, 0, 0);  // corners in any order
  ASSERT_EQ(disc.width, 9);
  ASSERT_EQ(disc.height, 5);
  pc.PutXor(0, 0, disc);  // erases it
  EXPECT_EQ(SetPixels(pc).count, 0);

  pc.Line(0, 60, 639, 60);
  pc.Line(300, 0, 300, 199);
  const screen::VideoBuffer before = pc.videoBuffer();
  // The first place centres the disc on the crossing of the two lines at (300, 60), so set and
  // clear pixels both get flipped. The last two hang over the bottom right and top left corners.
  for (auto [x, y] : {std::pair{296, 58}, {0, 0}, {636, 197}, {-3, -2}}) {
    pc.PutXor(x, y, disc);
    // Guards against a PutXor that does nothing, which would pass the restore check on its own.
    EXPECT_NE(pc.videoBuffer(), before) << x << "," << y;
    pc.PutXor(x, y, disc);
    EXPECT_EQ(pc.videoBuffer(), before) << x << "," << y;
  }
  // Off-screen parts are skipped, not wrapped onto the next row.
  pc.PutXor(636, 100, disc);
  // Columns 640 to 644 of the block are off the screen. Bytes past the end of a row belong to the
  // row two below, so wrapped pixels would appear in columns 0 to 4 of rows 102 to 106.
  for (int y = 100; y <= 106; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_FALSE(pc.Point(x, y)) << x << "," << y;
}

TEST(Graphics, TextOverGraphicsReplacesTheWholeCell) {
  Pc pc = GraphicsPc();
  pc.Paint(0, 0);  // every pixel set
  pc.Locate(2, 3);
  pc.Print("A ");
  const auto& glyph = screen::Glyph('A');
  for (int i = 0; i < 8; ++i) {
    // Text row 2, column 3 starts at pixel (16, 8), eight pixels per cell each way. The glyph
    // replaces the set pixels rather than adding to them, the printed blank clears its cell, and
    // the next cell stays full.
    EXPECT_EQ(pc.videoBuffer()[static_cast<std::size_t>(screen::PixelByte(16, 8 + i))],
              glyph[static_cast<std::size_t>(i)]);
    EXPECT_EQ(pc.videoBuffer()[static_cast<std::size_t>(screen::PixelByte(24, 8 + i))], 0);  // the blank
    EXPECT_EQ(pc.videoBuffer()[static_cast<std::size_t>(screen::PixelByte(32, 8 + i))], 0xFF);
  }
  EXPECT_TRUE(pc.CellAt(2, 3).text);
  EXPECT_EQ(pc.CellAt(2, 3).ch, 'A');
  EXPECT_FALSE(pc.CellAt(2, 5).text);
  // The dump shows printed characters only, however many pixels are set.
  EXPECT_EQ(pc.TextDump().substr(0, 6), "\n  A\n\n");
}

TEST(Graphics, ScrollingMovesThePixelsUpOneTextRow) {
  Pc pc = GraphicsPc();
  // A text row is 8 pixel rows: y = 8 moves to 0, y = 3 leaves the screen, and y = 199 moves to
  // 191 while blank rows come in at the bottom.
  pc.PSet(5, 8);
  pc.PSet(6, 3);
  pc.PSet(100, 199);
  pc.Locate(25, 1);
  pc.PrintLine("x");
  EXPECT_TRUE(pc.Point(5, 0));
  EXPECT_FALSE(pc.Point(6, 3));
  EXPECT_TRUE(pc.Point(100, 191));
  EXPECT_FALSE(pc.Point(100, 199));
  EXPECT_EQ(pc.CellAt(24, 1).ch, 'x');
}

TEST(Graphics, ModeChangesClearCellsAndPixels) {
  Pc pc = GraphicsPc();
  pc.PSet(1, 1);
  pc.Print("abc");
  pc.SetTextMode();
  EXPECT_EQ(SetPixels(pc).count, 0);
  EXPECT_EQ(pc.RowText(1), std::string(80, ' '));
  pc.Print("abc");
  pc.SetGraphicsMode();
  EXPECT_EQ(pc.RowText(1), std::string(80, ' '));
  EXPECT_EQ(pc.CursorColumn(), 1);
  EXPECT_TRUE(pc.graphicsMode());
}

TEST(Graphics, CgaRegisters) {
  Pc pc = GraphicsPc();
  EXPECT_TRUE(pc.videoOn());
  // This value and 0x1E below differ only in bit 3 (0x08), the one that switches the picture on.
  pc.Out(screen::kModeControlPort, 0x16);
  EXPECT_FALSE(pc.videoOn());
  pc.Out(screen::kModeControlPort, 0x1E);
  EXPECT_TRUE(pc.videoOn());
  pc.Out(screen::kColorSelectPort, 6);
  EXPECT_EQ(pc.colorSelect(), 6);
  EXPECT_TRUE(pc.graphicsMode());  // the registers do not switch the mode
}

TEST(Font, PrintableCharactersHaveDistinctGlyphsAndOthersAreBlank) {
  std::set<std::array<std::uint8_t, 8>> seen;
  const std::array<std::uint8_t, 8> blank{};
  for (int c = 33; c <= 126; ++c) {
    const auto& g = screen::Glyph(static_cast<char>(c));
    EXPECT_NE(g, blank) << static_cast<char>(c);
    // insert reports false for an element already present, so two characters sharing a glyph fail
    // here with the later one named.
    EXPECT_TRUE(seen.insert(g).second) << "glyph of " << static_cast<char>(c) << " repeats another";
  }
  // Where char is signed, 128 and above turn negative in this cast, so Glyph has to cope with such
  // values and still give a blank.
  for (int c : {0, 7, 31, 127, 128, 200, 255}) EXPECT_EQ(screen::Glyph(static_cast<char>(c)), blank) << c;
  EXPECT_EQ(screen::Glyph(' '), blank);
}

TEST(Dumps, PbmHasTheHeaderAndOneDigitPerPixelInShortLines) {
  Pc pc = GraphicsPc();
  pc.PSet(0, 0);
  pc.PSet(639, 199);
  pc.PSet(70, 0);
  const std::string pbm = pc.PbmDump();
  ASSERT_EQ(pbm.rfind("P1\n640 200\n", 0), 0u);
  std::string digits;
  // The header is 11 characters long, 3 for "P1" and its line end and 8 for the size line, so the
  // digits start at index 11.
  std::istringstream lines(pbm.substr(11));
  for (std::string line; std::getline(lines, line);) {
    // The plain PBM format asks for lines of no more than 70 characters, so one pixel row is
    // spread over several lines.
    EXPECT_LE(line.size(), 70u);
    digits += line;
  }
  ASSERT_EQ(digits.size(), 640u * 200u);
  EXPECT_EQ(std::count(digits.begin(), digits.end(), '1'), 3);
  EXPECT_EQ(digits[0], '1');
  // Joined up, the digits run row by row, so pixel (x, y) is at y * 640 + x. Index 70 lies just
  // past a full 70-digit line and would expose a digit lost at the break.
  EXPECT_EQ(digits[70], '1');
  EXPECT_EQ(digits.back(), '1');
}

}  // namespace
