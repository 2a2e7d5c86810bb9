// The terminal front-end's picture of the PC screen: graphics cells as braille or ASCII
// shading, printed characters kept, the PC character set and the colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "screen/pc.h"
#include "screen/terminal_render.h"

namespace {

using namespace screen;
using namespace screen::terminal;
using Pixels = std::array<std::uint8_t, 8>;

TEST(BrailleCell, EachDotStandsForItsBlockOfPixels) {
  // One pixel set at (x, y) of the cell: the dot of the 4-wide, 2-high block holding it.
  struct Case {
    int x, y;
    char32_t expected;
  };
  const Case cases[] = {
      {0, 0, 0x2801}, {3, 1, 0x2801},  // dot 1
      {0, 2, 0x2802}, {2, 3, 0x2802},  // dot 2
      {1, 5, 0x2804},                  // dot 3
      {0, 7, 0x2840}, {3, 6, 0x2840},  // dot 7
      {4, 0, 0x2808}, {7, 1, 0x2808},  // dot 4
      {5, 2, 0x2810},                  // dot 5
      {6, 4, 0x2820},                  // dot 6
      {4, 7, 0x2880},                  // dot 8
  };
  for (const Case& c : cases) {
    Pixels pixels{};
    pixels[static_cast<std::size_t>(c.y)] = static_cast<std::uint8_t>(0x80 >> c.x);
    EXPECT_EQ(BrailleForCell(pixels), c.expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(BrailleForCell(Pixels{}), char32_t{0x2800});
  Pixels full;
  full.fill(0xFF);
  EXPECT_EQ(BrailleForCell(full), char32_t{0x28FF});
}

TEST(ShadeCell, ByHowManyPixelsAreSet) {
  Pixels pixels{};
  EXPECT_EQ(ShadeForCell(pixels), ' ');
  pixels[0] = 0x01;
  EXPECT_EQ(ShadeForCell(pixels), '.');
  pixels[0] = 0x0F;
  EXPECT_EQ(ShadeForCell(pixels), '.');
  pixels[1] = 0x01;
  EXPECT_EQ(ShadeForCell(pixels), ':');
  pixels[0] = 0xFF;
  pixels[1] = 0x7F;
  EXPECT_EQ(ShadeForCell(pixels), ':');
  pixels[1] = 0xFF;
  EXPECT_EQ(ShadeForCell(pixels), '#');
}

TEST(GraphicsCell, PixelsAreReadFromTheInterlacedBuffer) {
  Pc pc;
  pc.SetGraphicsMode();
  // Row 2, column 3 of the text grid covers x 16..23, y 8..15; y 9 lies in the odd half.
  pc.PSet(16, 8);
  pc.PSet(23, 9);
  pc.PSet(20, 15);
  Pixels pixels = CellPixels(pc.videoBuffer(), 2, 3);
  EXPECT_EQ(pixels[0], 0x80);
  EXPECT_EQ(pixels[1], 0x01);
  EXPECT_EQ(pixels[7], 0x08);
  EXPECT_EQ(CellPixels(pc.videoBuffer(), 2, 2), Pixels{});
  EXPECT_EQ(CellPixels(pc.videoBuffer(), 1, 3), Pixels{});
  // The bottom-right cell reaches the last byte of the odd half.
  pc.PSet(639, 199);
  EXPECT_EQ(CellPixels(pc.videoBuffer(), 25, 80)[7], 0x01);
}

TEST(GraphicsCell, PrintedCharacterShowsWhileItsPixelsAreIntact) {
  Pc pc;
  pc.SetGraphicsMode();
  pc.Locate(5, 10);
  pc.Print("A");
  const Cell& cell = pc.CellAt(5, 10);
  ASSERT_TRUE(cell.text);
  Pixels pixels = CellPixels(pc.videoBuffer(), 5, 10);
  EXPECT_EQ(GraphicsCellChar(cell, pixels, true), U'A');
  EXPECT_EQ(GraphicsCellChar(cell, pixels, false), U'A');
  // A line drawn through it: the cell is a picture again.
  pc.Line(72, 32, 79, 39);
  pixels = CellPixels(pc.videoBuffer(), 5, 10);
  char32_t shown = GraphicsCellChar(pc.CellAt(5, 10), pixels, true);
  EXPECT_GE(shown, char32_t{0x2801});
  EXPECT_LE(shown, char32_t{0x28FF});
  char32_t ascii = GraphicsCellChar(pc.CellAt(5, 10), pixels, false);
  EXPECT_TRUE(ascii == U'.' || ascii == U':' || ascii == U'#');
  // An empty cell is a blank, not a blank braille pattern.
  EXPECT_EQ(GraphicsCellChar(pc.CellAt(1, 1), CellPixels(pc.videoBuffer(), 1, 1), true), U' ');
}

TEST(PcCharacters, CodePage437BothWays) {
  EXPECT_EQ(PcCharToUnicode('A'), U'A');
  EXPECT_EQ(PcCharToUnicode(0), U' ');
  EXPECT_EQ(PcCharToUnicode(0x82), U'\u00E9');
  EXPECT_EQ(PcCharToUnicode(0xB0), U'\u2591');
  EXPECT_EQ(PcCharToUnicode(0xC4), U'\u2500');
  EXPECT_EQ(PcCharToUnicode(0xDB), U'\u2588');
  EXPECT_EQ(PcCharToUnicode(0xF8), U'\u00B0');
  // Every upper code is a character of its own and comes back from it.
  std::set<char32_t> seen;
  for (int code = 0x80; code <= 0xFF; ++code) {
    char32_t ch = PcCharToUnicode(static_cast<unsigned char>(code));
    EXPECT_TRUE(seen.insert(ch).second) << std::hex << code;
    EXPECT_EQ(UnicodeToPcChar(ch), code) << std::hex << code;
  }
  EXPECT_EQ(UnicodeToPcChar(U'\u4E00'), -1);
}

// The red, green and blue of xterm's 256 colours (cube and grey ramp).
std::array<int, 3> XtermRgb(int index) {
  if (index >= 232) {
    int v = 8 + 10 * (index - 232);
    return {v, v, v};
  }
  const int levels[6] = {0, 95, 135, 175, 215, 255};
  int i = index - 16;
  return {levels[i / 36], levels[(i / 6) % 6], levels[i % 6]};
}

TEST(Colors, The256ColourPaletteIsCloseToTheCga) {
  const std::array<int, 3> cga[16] = {
      {0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},     {170, 0, 170},
      {170, 85, 0},    {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
      {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  for (int c = 0; c < 16; ++c) {
    auto rgb = XtermRgb(CgaTo256(c));
    for (std::size_t k = 0; k < 3; ++k) EXPECT_LE(std::abs(rgb[k] - cga[c][k]), 10) << "colour " << c;
  }
}

TEST(Colors, SixteenColourTerminalsGetTheCgaColoursInCursesOrder) {
  // curses: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  EXPECT_EQ(CgaToCurses16(1), 4);   // blue
  EXPECT_EQ(CgaToCurses16(4), 1);   // red
  EXPECT_EQ(CgaToCurses16(6), 3);   // brown on the yellow slot
  EXPECT_EQ(CgaToCurses16(3), 6);   // cyan
  EXPECT_EQ(CgaToCurses16(14), 11); // yellow is bright brown
  EXPECT_EQ(CgaToCurses16(9), 12);  // light blue
}

TEST(TypedKeys, TerminalCharactersBecomeThePcKeys) {
  EXPECT_EQ(KeyForTypedCharacter(U'\r'), kEnter);
  EXPECT_EQ(KeyForTypedCharacter(U'\n'), kEnter);
  EXPECT_EQ(KeyForTypedCharacter(0x7F), kBackspace);
  EXPECT_EQ(KeyForTypedCharacter(0x08), kBackspace);
  EXPECT_EQ(KeyForTypedCharacter(0x1B), kEsc);
  EXPECT_EQ(KeyForTypedCharacter(U'\t'), kTab);
  EXPECT_EQ(KeyForTypedCharacter(U'y'), 'y');
  EXPECT_EQ(KeyForTypedCharacter(U'~'), '~');
  // The stand-ins for the function keys a terminal may keep for itself.
  EXPECT_EQ(KeyForTypedCharacter(kF9Stand), kF9);
  EXPECT_EQ(KeyForTypedCharacter(kF10Stand), kF10);
  // Characters beyond ASCII: their PC character, or nothing.
  EXPECT_EQ(KeyForTypedCharacter(U'\u00E9'), 0x82);
  EXPECT_EQ(KeyForTypedCharacter(U'\u4E00'), kNoKey);
}

// Key sequences the terminal description may not name, as xterm, rxvt and tmux send
// them; the PC codes are those of its keyboard (Ctrl+Left 73h, Alt+Up 98h, ...).
TEST(TypedKeys, SequencesWithModifiersBecomeThePcKeys) {
  struct Case {
    char intro;
    const char* body;
    Key key;
  };
  const Case cases[] = {
      {'[', "1;5D", Extended(0x73)}, {'[', "1;5C", Extended(0x74)}, {'[', "1;5A", Extended(0x8D)},
      {'[', "1;5B", Extended(0x91)}, {'[', "1;5H", Extended(0x77)}, {'[', "1;5F", Extended(0x75)},
      {'[', "1;3A", Extended(0x98)}, {'[', "1;3D", Extended(0x9B)}, {'[', "1;2A", kUp},
      {'[', "1;7D", Extended(0x73)},  // Ctrl+Alt: Ctrl's code
      {'[', "D", kLeft},             {'O', "D", kLeft},             {'O', "1;5D", Extended(0x73)},
      {'[', "5;5~", Extended(0x84)}, {'[', "6;5~", Extended(0x76)}, {'[', "3;5~", Extended(0x93)},
      {'[', "3~", kDelete},          {'[', "2~", kInsert},          {'[', "7~", kHome},
      {'[', "20~", kF9},             {'[', "21~", kF10},            {'[', "20;2~", Extended(0x5C)},
      {'[', "21;5~", Extended(0x67)}, {'[', "11~", kF1},            {'O', "P", kF1},
      {'[', "1;3P", Extended(0x68)}, {'[', "24~", Extended(0x86)},  {'[', "Z", Extended(0x0F)},
      // rxvt
      {'O', "d", Extended(0x73)},    {'[', "d", kLeft},             {'[', "5^", Extended(0x84)},
      // no keys: focus and mouse reports, unknown numbers, too many parameters
      {'[', "I", kNoKey},            {'[', "O", kNoKey},            {'[', "<0;10;5M", kNoKey},
      {'[', "99~", kNoKey},          {'[', "1;5;3D", kNoKey},       {'[', "?1h", kNoKey},
      {'[', "", kNoKey},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyForSequence(c.intro, c.body), c.key) << "Esc " << c.intro << c.body;
}

TEST(TypedKeys, AltWithACharacterIsThePcAltCode) {
  EXPECT_EQ(AltKey(U'a'), Extended(0x1E));
  EXPECT_EQ(AltKey(U'A'), Extended(0x1E));
  EXPECT_EQ(AltKey(U'q'), Extended(0x10));
  EXPECT_EQ(AltKey(U'm'), Extended(0x32));
  EXPECT_EQ(AltKey(U'z'), Extended(0x2C));
  EXPECT_EQ(AltKey(U'1'), Extended(0x78));
  EXPECT_EQ(AltKey(U'9'), Extended(0x80));
  EXPECT_EQ(AltKey(U'0'), Extended(0x81));
  EXPECT_EQ(AltKey(U'='), Extended(0x83));
  EXPECT_EQ(AltKey(U'.'), kNoKey);
  EXPECT_EQ(AltKey(U'\u00E9'), kNoKey);
}

TEST(TypedKeys, CursesNamesOfModifiedKeys) {
  EXPECT_EQ(KeyForModifiedName("kLFT5"), Extended(0x73));
  EXPECT_EQ(KeyForModifiedName("kRIT5"), Extended(0x74));
  EXPECT_EQ(KeyForModifiedName("kUP3"), Extended(0x98));
  EXPECT_EQ(KeyForModifiedName("kDN2"), kDown);
  EXPECT_EQ(KeyForModifiedName("kRIT"), kRight);
  EXPECT_EQ(KeyForModifiedName("kNXT5"), Extended(0x76));
  EXPECT_EQ(KeyForModifiedName("kDC5"), Extended(0x93));
  EXPECT_EQ(KeyForModifiedName("kLFT9"), kNoKey);
  EXPECT_EQ(KeyForModifiedName("kf63"), kNoKey);
  EXPECT_EQ(KeyForModifiedName("KEY_MOUSE"), kNoKey);
}

TEST(Blink, HalfASecondOnHalfASecondOff) {
  EXPECT_TRUE(BlinkVisible(0));
  EXPECT_TRUE(BlinkVisible(499));
  EXPECT_FALSE(BlinkVisible(500));
  EXPECT_FALSE(BlinkVisible(999));
  EXPECT_TRUE(BlinkVisible(1000));
}

}  // namespace
