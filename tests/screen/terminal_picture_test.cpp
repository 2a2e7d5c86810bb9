// The graphics screen as a picture of terminal cells at the window's size: the scaling,
// the characters printed over the graphics, and the marked cells.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <string>

#include "screen/pc.h"
#include "screen/terminal_picture.h"
#include "screen/terminal_render.h"

namespace {

using namespace screen;
using namespace screen::terminal;

constexpr int kMapColour = 2;  // green

PixelBlock Cross() {
  PixelBlock block{9, 5, std::vector<std::uint8_t>(45, 0)};
  for (int i = 0; i < 9; ++i) block.bits[static_cast<std::size_t>(2 * 9 + i)] = 1;
  for (int j = 0; j < 5; ++j) block.bits[static_cast<std::size_t>(j * 9 + 4)] = 1;
  return block;
}

// A graphics PC in the map colour with `picture` loaded whole.
Pc MapPc(const VideoBuffer& picture = {}) {
  Pc pc;
  pc.SetGraphicsMode();
  pc.Out(kColorSelectPort, kMapColour);
  pc.LoadVideo(picture);
  return pc;
}

const PictureCell& At(const std::vector<PictureCell>& picture, const GraphicsLayout& layout, int row,
                      int column) {
  return picture[static_cast<std::size_t>(row * layout.columns() + column)];
}

TEST(GraphicsLayout, LargestAreaWithTheProportionsOf80x25) {
  struct Case {
    int windowColumns, windowRows, columns, rows;
  };
  const Case cases[] = {
      {80, 25, 80, 25},   {160, 50, 160, 50}, {100, 25, 80, 25}, {80, 40, 80, 25},
      {200, 50, 160, 50}, {120, 40, 120, 37}, {90, 60, 90, 28},  {240, 75, 240, 75},
  };
  for (const Case& c : cases) {
    GraphicsLayout layout(c.windowColumns, c.windowRows);
    EXPECT_EQ(layout.columns(), c.columns) << c.windowColumns << "x" << c.windowRows;
    EXPECT_EQ(layout.rows(), c.rows) << c.windowColumns << "x" << c.windowRows;
  }
}

TEST(GraphicsLayout, DotsCoverThePixelsWithoutGapsOrOverlaps) {
  // At 80x25 a dot is 4x2 pixels, at 160x50 2x1: four times the dots.
  struct Case {
    int windowColumns, windowRows, dotWidth, dotHeight;
  };
  const Case cases[] = {{80, 25, 4, 2}, {160, 50, 2, 1}, {320, 100, 1, 0}};
  for (const Case& c : cases) {
    GraphicsLayout layout(c.windowColumns, c.windowRows);
    int next = 0;
    for (int d = 0; d < 2 * layout.columns(); ++d) {
      const auto span = layout.DotColumnPixels(d);
      if (c.dotWidth > 0) {
        EXPECT_EQ(span.first, next) << d;
        EXPECT_EQ(span.last - span.first, c.dotWidth) << d;
      }
      next = span.last;
    }
    EXPECT_EQ(next, kPixelWidth);
    next = 0;
    for (int d = 0; d < 4 * layout.rows(); ++d) {
      const auto span = layout.DotRowPixels(d);
      if (c.dotHeight > 0) {
        EXPECT_EQ(span.first, next) << d;
        EXPECT_EQ(span.last - span.first, c.dotHeight) << d;
      } else {
        EXPECT_EQ(span.last - span.first, 1) << d;  // more dots than pixels: each dot one pixel
      }
      next = span.last;
    }
    EXPECT_EQ(next, kPixelHeight);
  }
}

TEST(GraphicsPicture, At80x25EachCellIsTheBrailleOrShadingOfItsPixels) {
  // Random pixels, some characters printed, one overdrawn: nothing is lost at 80x25.
  Pc pc;
  pc.SetGraphicsMode();
  std::mt19937 random(18);
  for (auto& byte : pc.videoBuffer()) byte = static_cast<std::uint8_t>(random() & random() & 0xFF);
  pc.Locate(23, 3);
  pc.Print("AZIMUTH 123.4");
  pc.Locate(1, 70);
  pc.Print("\x01 \xB0");
  pc.Line(40, 176, 47, 183);  // through the "Z" of row 23
  const GraphicsLayout layout(80, 25);
  for (bool utf8 : {true, false}) {
    const auto picture = GraphicsPicture(pc, layout, utf8);
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column) {
        const char32_t expected =
            GraphicsCellChar(pc.CellAt(row, column), CellPixels(pc.videoBuffer(), row, column), utf8);
        EXPECT_EQ(At(picture, layout, row - 1, column - 1).ch, expected) << row << "," << column;
      }
  }
}

TEST(GraphicsPicture, AMarkerShowsInItsOwnColourAtItsCells) {
  // The cross centred on (320, 93): pixels 316..324 of row 93 and rows 91..95 of column 320.
  Pc pc = MapPc();
  pc.PutXor(316, 91, Cross());
  struct Case {
    int windowColumns, windowRows;
    std::set<std::pair<int, int>> marked;  // (row, column) from 0
    int row, column;                       // one of them ...
    char32_t braille;                      // ... and its dots
  };
  const Case cases[] = {
      // 8x8 pixels a cell: columns 39 (316..319) and 40 (320..327), row 11 (88..95).
      // Cell (11, 40): dots 4x2 pixels; x 320 at y 91..95 gives left dots 2, 3, 7, and
      // y 93 at x 320..324 left dot 3 and right dot 6.
      {80, 25, {{11, 39}, {11, 40}}, 11, 40, 0x2800 + 0x02 + 0x04 + 0x40 + 0x20},
      // 4x4 pixels a cell: columns 79..81, rows 22 (88..91: only y 91 of x 320) and
      // 23 (92..95). Cell (23, 80): dots 2x1 pixels; x 320 at y 92..95 gives dots 1, 2,
      // 3, 7, y 93 at x 320..323 dots 2 and 5.
      {160, 50, {{22, 80}, {23, 79}, {23, 80}, {23, 81}}, 23, 80, 0x2800 + 0x01 + 0x02 + 0x04 + 0x40 + 0x10},
  };
  for (const Case& c : cases) {
    const GraphicsLayout layout(c.windowColumns, c.windowRows);
    const auto picture = GraphicsPicture(pc, layout, true);
    for (int row = 0; row < layout.rows(); ++row)
      for (int column = 0; column < layout.columns(); ++column) {
        const bool inside = c.marked.count({row, column}) != 0;
        const PictureCell& cell = At(picture, layout, row, column);
        EXPECT_EQ(cell.fg, inside ? MarkerColor(kMapColour) : kMapColour)
            << c.windowColumns << "x" << c.windowRows << " cell " << row << "," << column;
        EXPECT_EQ(cell.ch == U' ', !inside) << row << "," << column;
      }
    EXPECT_EQ(At(picture, layout, c.row, c.column).ch, c.braille) << c.windowColumns << "x" << c.windowRows;
  }
}

TEST(GraphicsPicture, AMarkerHiddenInTheDotsStillColoursItsCell) {
  // The station circle drawn on a solid patch of coastline changes no pixel and no dot.
  VideoBuffer solid{};
  for (int y = 40; y < 56; ++y)
    for (int x = 96; x < 128; ++x)
      solid[static_cast<std::size_t>(PixelByte(x, y))] |= static_cast<std::uint8_t>(1u << PixelBit(x));
  Pc plain = MapPc(solid);
  Pc circled = MapPc(solid);
  circled.Circle(112, 48, 2);
  ASSERT_EQ(plain.videoBuffer(), circled.videoBuffer());
  for (const GraphicsLayout& layout : {GraphicsLayout(80, 25), GraphicsLayout(160, 50)}) {
    const auto before = GraphicsPicture(plain, layout, true);
    const auto after = GraphicsPicture(circled, layout, true);
    int coloured = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].ch, before[i].ch) << i;
      if (after[i].fg == MarkerColor(kMapColour)) ++coloured;
    }
    EXPECT_GE(coloured, 1) << layout.columns();
    EXPECT_LE(coloured, 4) << layout.columns();  // the circle is 5x3 pixels
  }
  // The ASCII picture colours it too.
  const auto ascii = GraphicsPicture(circled, GraphicsLayout(80, 25), false);
  EXPECT_EQ(At(ascii, GraphicsLayout(80, 25), 6, 14).fg, MarkerColor(kMapColour));
  EXPECT_EQ(At(ascii, GraphicsLayout(80, 25), 6, 14).ch, U'#');
}

TEST(GraphicsPicture, MarkerColourIsBrightAndNotTheMapColour) {
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_NE(MarkerColor(colour), colour) << colour;
    EXPECT_GE(MarkerColor(colour), 8) << colour;
  }
}

TEST(GraphicsPicture, PrintedRowsStayCharactersWhenScaled) {
  VideoBuffer line{};  // a line over the whole width at pixel row 150, part of the map
  for (int x = 0; x < kPixelWidth; ++x)
    line[static_cast<std::size_t>(PixelByte(x, 150))] |= static_cast<std::uint8_t>(1u << PixelBit(x));
  Pc pc = MapPc(line);
  pc.Locate(23, 3);
  pc.Print("AZ EL");
  pc.Locate(23, 20);
  pc.Print("RANGE");
  const GraphicsLayout layout(160, 50);
  const auto picture = GraphicsPicture(pc, layout, true);
  // PC row 23 is terminal rows 44 and 45; PC column 3 begins at terminal column 4 and
  // column 20 at 38. The characters stand side by side on row 44, the rest is blank.
  std::string row44, row45;
  for (int column = 0; column < 60; ++column) {
    row44 += static_cast<char>(At(picture, layout, 44, column).ch);
    row45 += static_cast<char>(At(picture, layout, 45, column).ch);
  }
  EXPECT_EQ(row44, "    AZ EL                             RANGE                 ");
  EXPECT_EQ(row45, std::string(60, ' '));
  // The line of pixel row 150: terminal row 37 (rows 148..151), the third dot row, in
  // the map colour.
  for (int column = 0; column < layout.columns(); ++column) {
    EXPECT_EQ(At(picture, layout, 37, column).ch, char32_t{0x2800 + 0x04 + 0x20}) << column;
    EXPECT_EQ(At(picture, layout, 37, column).fg, kMapColour) << column;
  }
  // The cursor behind "RANGE" (column 25) is behind its last character on the screen.
  const CellPosition cursor = GraphicsCursor(pc, layout, 23, 25);
  EXPECT_EQ(cursor.row, 44);
  EXPECT_EQ(cursor.column, 43);
}

}  // namespace

namespace {

// The cache gives what the whole picture gives, whatever changed since its last call:
// markers placed and moved, a status row rewritten, a map loaded anew, another size.
TEST(PictureCache, EqualsTheWholePictureAfterEveryChange) {
  std::mt19937 random(7);
  VideoBuffer map{};
  for (auto& byte : map) byte = static_cast<std::uint8_t>(random() % 8 == 0 ? random() : 0);
  Pc pc = MapPc(map);
  PictureCache caches[2];  // braille and ASCII, each changed only by the picture
  const GraphicsLayout layouts[] = {{80, 25}, {160, 50}, {123, 41}};
  for (int step = 0; step < 60; ++step) {
    switch (step % 4) {
      case 0: pc.PutXor(static_cast<int>(random() % 620), static_cast<int>(random() % 190), Cross()); break;
      case 1:
        pc.Locate(25, 1);
        pc.Print("SAT" + std::to_string(step) + "  " + std::to_string(random() % 1000));
        break;
      case 2: pc.PSet(static_cast<int>(random() % 640), static_cast<int>(random() % 200)); break;
      case 3:
        if (step % 20 == 3) pc.LoadVideo(map);
        break;
    }
    for (bool utf8 : {true, false}) {
      const GraphicsLayout& layout = layouts[(step / 10) % 3];
      EXPECT_EQ(caches[utf8].Picture(pc, layout, utf8), GraphicsPicture(pc, layout, utf8)) << "step " << step;
    }
  }
}

}  // namespace
