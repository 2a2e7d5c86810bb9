// The marker plane: which pixels were drawn since the last whole picture was loaded.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen/pc.h"

namespace {

using screen::Pc;

bool Marked(const Pc& pc, int x, int y) {
  return (pc.markPlane()[static_cast<std::size_t>(screen::PixelByte(x, y))] >> screen::PixelBit(x)) & 1;
}

int MarkCount(const Pc& pc) {
  int n = 0;
  for (int y = 0; y < screen::kPixelHeight; ++y)
    for (int x = 0; x < screen::kPixelWidth; ++x) n += Marked(pc, x, y) ? 1 : 0;
  return n;
}

// A picture with every other pixel of the top half set, as a map would be.
screen::VideoBuffer Picture() {
  Pc scratch;
  scratch.SetGraphicsMode();
  for (int y = 0; y < 100; ++y)
    for (int x = y % 2; x < screen::kPixelWidth; x += 2) scratch.PSet(x, y);
  return scratch.videoBuffer();
}

screen::PixelBlock Cross() {
  screen::PixelBlock block{9, 5, std::vector<std::uint8_t>(45, 0)};
  for (int i = 0; i < 9; ++i) block.bits[static_cast<std::size_t>(2 * 9 + i)] = 1;
  for (int j = 0; j < 5; ++j) block.bits[static_cast<std::size_t>(j * 9 + 4)] = 1;
  return block;
}

TEST(MarkerPlane, RecordsWhatIsDrawnAfterThePictureIsLoaded) {
  struct Case {
    std::string what;
    std::function<void(Pc&)> draw;
    int x, y;      // a pixel that must be marked (or none when x < 0)
    int marks;     // how many pixels are marked in all
  };
  const screen::PixelBlock cross = Cross();
  const Case cases[] = {
      {"nothing drawn", [](Pc&) {}, -1, 0, 0},
      {"a pixel on a set map pixel", [](Pc& pc) { pc.PSet(10, 10); }, 10, 10, 1},
      {"a line", [](Pc& pc) { pc.Line(100, 150, 109, 150); }, 105, 150, 10},
      {"a cross by exclusive-or", [&](Pc& pc) { pc.PutXor(316, 91, cross); }, 320, 93, 13},
      {"the same cross placed twice", [&](Pc& pc) { pc.PutXor(316, 91, cross); pc.PutXor(316, 91, cross); }, -1, 0, 0},
      {"a cross moved", [&](Pc& pc) { pc.PutXor(316, 91, cross); pc.PutXor(316, 91, cross); pc.PutXor(0, 195, cross); }, 4, 197, 13},
      {"a pixel cleared", [](Pc& pc) { pc.PSet(10, 10); pc.PSet(10, 10, false); }, -1, 0, 0},
      {"a character printed over a drawn cell", [](Pc& pc) { pc.PSet(10, 10); pc.PSet(20, 10); pc.Locate(2, 2); pc.Print("A"); }, 20, 10, 1},
      {"the screen cleared", [](Pc& pc) { pc.PSet(10, 10); pc.Cls(); pc.PSet(11, 11); }, -1, 0, 0},
      {"the picture loaded again", [](Pc& pc) { pc.PSet(10, 10); pc.LoadVideo(Picture()); pc.PSet(12, 12); }, 12, 12, 1},
      {"text mode and back", [](Pc& pc) { pc.PSet(10, 10); pc.SetTextMode(); pc.SetGraphicsMode(); pc.PSet(11, 11); }, -1, 0, 0},
  };
  for (const Case& c : cases) {
    Pc pc;
    pc.SetGraphicsMode();
    pc.LoadVideo(Picture());
    c.draw(pc);
    EXPECT_EQ(MarkCount(pc), c.marks) << c.what;
    if (c.x >= 0) {
      EXPECT_TRUE(Marked(pc, c.x, c.y)) << c.what;
    }
  }
}

TEST(MarkerPlane, NothingIsMarkedWithoutALoadedPicture) {
  // A map drawn point by point (station set-up) is all drawn since the mode began, and
  // none of it is a marker.
  Pc pc;
  pc.SetGraphicsMode();
  pc.Line(0, 0, 639, 199);
  pc.Circle(320, 100, 40);
  pc.Paint(320, 100);
  EXPECT_EQ(MarkCount(pc), 0);
}

TEST(MarkerPlane, ThePictureIsTheSameAsWithoutMarks) {
  // The same drawing over a picture loaded whole and over one written byte by byte.
  const screen::PixelBlock cross = Cross();
  auto draw = [&](Pc& pc) {
    pc.Circle(300, 60, 2);
    pc.PutXor(296, 58, cross);
    pc.Line(0, 120, 639, 120);
    pc.Locate(23, 3);
    pc.Print("AZ EL");
    pc.PutXor(20, 178, cross);
  };
  Pc loaded;
  loaded.SetGraphicsMode();
  loaded.LoadVideo(Picture());
  draw(loaded);
  Pc written;
  written.SetGraphicsMode();
  written.videoBuffer() = Picture();
  written.VideoChanged();
  draw(written);
  EXPECT_EQ(loaded.videoBuffer(), written.videoBuffer());
  EXPECT_EQ(loaded.PbmDump(), written.PbmDump());
  EXPECT_GT(MarkCount(loaded), 0);
  EXPECT_EQ(MarkCount(written), 0);
}

TEST(MarkerPlane, ScrollingMovesTheMarksWithThePixels) {
  Pc pc;
  pc.SetGraphicsMode();
  pc.LoadVideo(Picture());
  pc.PSet(100, 20);
  pc.Locate(25, 1);
  pc.PrintLine("X");  // a line end on the bottom row scrolls up by one text row
  EXPECT_TRUE(Marked(pc, 100, 12));
  EXPECT_EQ(MarkCount(pc), 1);
}

}  // namespace
