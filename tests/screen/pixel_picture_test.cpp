// The pixel pictures for terminals that show real pixels: the sixel and kitty encoders
// checked by decoding what they write, and the detection from the terminal's replies.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "screen/pc.h"
#include "screen/pixel_picture.h"
#include "screen/settings.h"
#include "screen/terminal_picture.h"
#include "screen/window_picture.h"
#include "tests/screen/pixel_decode.h"

namespace {

using namespace screen;
using namespace screen::terminal;
using namespace pixel_test;

// A picture of random indexes 0..2 in the map's palette.
IndexedPicture RandomPicture(int width, int height, unsigned seed) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  // The position in this list is the index stored in the pixels: 0 black, 1 green, 2 yellow.
  picture.palette = {0x000000, 0x00AA00, 0xFFFF55};
  std::mt19937 random(seed);
  for (int i = 0; i < width * height; ++i) {
    // Long runs of black with scattered colours, as a map has.
    const unsigned r = random() % 16;
    // Of sixteen equally likely values twelve give black, three green and one yellow.
    picture.pixels.push_back(static_cast<std::uint8_t>(r < 12 ? 0 : (r < 15 ? 1 : 2)));
  }
  return picture;
}

TEST(SixelImage, DecodesToThePicture) {
  struct Case {
    int width, height;
  };
  // Heights that fill the last band of six rows and ones that do not.
  const Case cases[] = {{1, 1}, {7, 6}, {13, 7}, {640, 200}, {100, 11}};
  // A sixel band is six rows high. 7x6 fills one exactly, 13x7 leaves a single row for the second,
  // and 200 rows make 33 bands and two rows more.
  for (const Case& c : cases) {
    const IndexedPicture picture = RandomPicture(c.width, c.height, static_cast<unsigned>(c.width * 31 + c.height));
    const Decoded d = DecodeSixel(SixelImage(picture));
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    // Colour registers are in percent: each channel within one percent.
    for (std::size_t r = 0; r < picture.palette.size(); ++r)
      for (int shift : {16, 8, 0}) {
        // at() throws for a register that was not defined, so the whole palette must be written,
        // even for the 1x1 picture that uses one colour. The shift binds tighter than the mask,
        // which picks out one channel.
        const int got = static_cast<int>(d.registers.at(static_cast<int>(r)) >> shift & 0xFF);
        const int want = static_cast<int>(picture.palette[r] >> shift & 0xFF);
        // One percent of 255 is 2.55, so rounding to whole percents can move a channel by a little
        // over 1. For example 0x55 is 85, or 33.3 percent, and 33 percent comes back as about 84.
        EXPECT_LE(std::abs(got - want), 2) << r << " " << shift;
      }
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        auto it = d.pixels.find({x, y});
        // A pixel that was not painted counts as wrong, black ones too: the encoder may not rely
        // on the terminal's background. Counting gives one failure in place of up to 128000.
        if (it == d.pixels.end() || it->second != picture.at(x, y)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
    // Nothing outside the picture.
    for (const auto& [xy, colour] : d.pixels) {
      // The last band has room for six rows even when the picture ends earlier. At height 7, rows
      // 7 to 11 of the second band must stay unpainted.
      EXPECT_LT(xy.first, c.width);
      EXPECT_LT(xy.second, c.height);
    }
  }
}

TEST(SixelImage, RunsAreRepeatedNotSpelledOut) {
  IndexedPicture picture;
  picture.width = 600;
  picture.height = 6;
  picture.palette = {0x000000, 0x00AA00};
  picture.pixels.assign(3600, 0);
  const std::string sixel = SixelImage(picture);
  // In sixel "!600" repeats the next character 600 times, and "~" is 63 + 63, all six rows of a
  // column set. The picture is one band of one colour, so a single run covers it.
  EXPECT_NE(sixel.find("!600~"), std::string::npos);
  // Spelled out, the run alone would take 600 characters.
  EXPECT_LT(sixel.size(), 100u);
}

TEST(KittyImage, DecodesToThePictureWithItsPlacement) {
  struct Case {
    int width, height, columns, rows;
  };
  const Case cases[] = {{1, 1, 80, 25}, {640, 200, 160, 50}, {300, 70, 120, 37}};
  for (const Case& c : cases) {
    const IndexedPicture picture = RandomPicture(c.width, c.height, static_cast<unsigned>(c.width + c.rows));
    const std::string command = KittyImage(PngImage(picture), c.columns, c.rows, 7);
    const KittyDecoded d = DecodeKitty(command);
    // In the kitty protocol a=T sends and shows the image at once, f=100 says the data is PNG, and
    // c and r are the cells it is stretched over, independent of its size in pixels.
    EXPECT_EQ(d.keys.at("a"), "T");
    EXPECT_EQ(d.keys.at("f"), "100");
    EXPECT_EQ(d.keys.at("i"), "7");
    EXPECT_EQ(d.keys.at("c"), std::to_string(c.columns));
    EXPECT_EQ(d.keys.at("r"), std::to_string(c.rows));
    EXPECT_EQ(d.keys.at("q"), "2");  // no replies to read back as keys
    // The loop finds bytes in d.rgb from the expected width and height, so a wrong size must stop
    // the test before it reads past the end.
    ASSERT_EQ(d.width, c.width);
    ASSERT_EQ(d.height, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const std::uint8_t* p = &d.rgb[static_cast<std::size_t>((y * c.width + x) * 3)];
        const std::uint32_t got = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        if (got != picture.palette[picture.at(x, y)]) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
  }
}

TEST(Base64, KnownEncodings) {
  struct Case {
    std::string in, out;
  };
  // These cover the three endings: one byte left over gives two characters and "==", two give
  // three and "=", and a multiple of three has no padding.
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases)
    EXPECT_EQ(Base64(std::vector<std::uint8_t>(c.in.begin(), c.in.end())), c.out) << c.in;
}

TEST(GraphicsPixels, MapMarkersAndScaling) {
  Pc pc;
  pc.SetGraphicsMode();
  pc.Out(kColorSelectPort, 2);
  VideoBuffer map{};
  map[static_cast<std::size_t>(PixelByte(100, 50))] = static_cast<std::uint8_t>(1u << PixelBit(100));
  pc.LoadVideo(map);
  pc.PSet(320, 93);  // drawn after the map: a marker pixel
  const IndexedPicture same = GraphicsPixels(pc, 640, 200);
  // Index 0 is the background, 1 the map and 2 what is drawn after it; the pixel checks below rely
  // on this order.
  EXPECT_EQ(same.palette[1], window::CgaRgb(2));
  EXPECT_EQ(same.palette[2], window::CgaRgb(MarkerColor(2)));
  EXPECT_EQ(same.at(100, 50), 1);
  EXPECT_EQ(same.at(320, 93), 2);
  EXPECT_EQ(same.at(0, 0), 0);
  // At 1280x500 each PC pixel is a block of 2x2.5.
  const IndexedPicture big = GraphicsPixels(pc, 1280, 500);
  // Back to PC pixels, x is halved and y multiplied by 200/500, both rounded down. So (200, 125)
  // is (100, 50), and (201, 126), at row 50.4, is still the same pixel. Column 202 is already PC
  // column 101, which is blank.
  EXPECT_EQ(big.at(200, 125), 1);
  EXPECT_EQ(big.at(201, 126), 1);
  EXPECT_EQ(big.at(202, 125), 0);
  // Row 233 gives 93.2 and row 234 gives 93.6, both PC row 93, where the marker stands.
  EXPECT_EQ(big.at(640, 233), 2);
  EXPECT_EQ(big.at(641, 234), 2);
}

TEST(PixelSupport, FromTheTerminalsReplies) {
  struct Case {
    std::string replies;
    PixelSupport support;
    bool complete;
  };
  // A reply of OK for image 31 means kitty; an error there leaves the choice to the device
  // attributes, where a 4 standing as a whole parameter means sixel. The final "c" of the
  // attributes completes the replies. Until it comes the answer is None, even if a 4 has already
  // been read.
  const Case cases[] = {
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", PixelSupport::Kitty, true},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;4;22c", PixelSupport::Sixel, true},
      {"\x1b[?62;4;6;22c", PixelSupport::Sixel, true},
      {"\x1b[?4c", PixelSupport::Sixel, true},
      {"\x1b[?1;2c", PixelSupport::None, true},      // tmux
      {"\x1b[?62;14;22c", PixelSupport::None, true},  // 14 is not 4
      {"\x1b[?64;44c", PixelSupport::None, true},
      {"\x1b_Gi=99;OK\x1b\\\x1b[?1;2c", PixelSupport::None, true},  // another image's reply
      {"\x1b_Gi=310;OK\x1b\\\x1b[?1;2c", PixelSupport::None, true},  // so is image 310's
      {"\x1b_Ga=q,i=31;OK\x1b\\\x1b[?1;2c", PixelSupport::Kitty, true},
      {"\x1b[?62;4", PixelSupport::None, false},     // not all there yet
      {"", PixelSupport::None, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SupportFromReplies(c.replies), c.support) << c.replies.substr(1);
    EXPECT_EQ(RepliesComplete(c.replies), c.complete) << c.replies.substr(1);
  }
}

TEST(GraphicsSetting, NamesAndRefusals) {
  struct Case {
    std::string text;
    bool ok;
    GraphicsKind kind;
  };
  // An empty value counts as not set and gives Auto. Names must match in case too, so "Sixel" is
  // refused.
  const Case cases[] = {{"", true, GraphicsKind::Auto},         {"braille", true, GraphicsKind::Braille},
                        {"ascii", true, GraphicsKind::Ascii},   {"sixel", true, GraphicsKind::Sixel},
                        {"kitty", true, GraphicsKind::Kitty},   {"Sixel", false, GraphicsKind::Auto},
                        {"pixels", false, GraphicsKind::Auto}};
  for (const Case& c : cases) {
    Settings settings;
    // Answers for this one variable and gives null for others, as getenv does for unset ones. The
    // pointer is into c.text, which outlives the call to ReadSettings.
    const SettingSource source{[&c](const char* name) -> const char* {
      return std::string(name) == "ORBIT_GRAPHICS" ? c.text.c_str() : nullptr;
    }, {}};
    const outcome::Status read = ReadSettings(Program::Tracker, settings, source);
    EXPECT_EQ(read.ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(settings.graphics, c.kind) << c.text;
    } else {
      // The refusal must quote the variable with the value it was given, such as
      // ORBIT_GRAPHICS="pixels", so that the user can see which setting to change.
      EXPECT_NE(read.message.find("ORBIT_GRAPHICS=\"" + c.text + "\""), std::string::npos) << read.message;
    }
  }
}

}  // namespace
