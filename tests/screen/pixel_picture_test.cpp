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

namespace {

using namespace screen;
using namespace screen::terminal;

// ---- A sixel decoder: DCS P1;P2;P3 q, raster attributes, colour registers, data ----
struct Decoded {
  int width = 0, height = 0;
  std::map<int, std::uint32_t> registers;
  std::map<std::pair<int, int>, int> pixels;  // (x, y) -> register
};

int Number(const std::string& s, std::size_t& i) {
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
  return n;
}

Decoded DecodeSixel(const std::string& s) {
  Decoded d;
  EXPECT_EQ(s.rfind("\x1bP", 0), 0u);
  std::size_t i = s.find('q');
  EXPECT_NE(i, std::string::npos);
  ++i;
  EXPECT_GE(s.size(), 2u);
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
  const std::size_t end = s.size() - 2;
  int x = 0, band = 0, colour = 0;
  while (i < end) {
    const char c = s[i];
    if (c == '"') {
      ++i;
      Number(s, i), ++i;
      Number(s, i), ++i;
      d.width = Number(s, i), ++i;
      d.height = Number(s, i);
    } else if (c == '#') {
      ++i;
      colour = Number(s, i);
      if (i < end && s[i] == ';') {
        ++i;
        EXPECT_EQ(Number(s, i), 2);  // RGB
        ++i;
        const int r = Number(s, i);
        ++i;
        const int g = Number(s, i);
        ++i;
        const int b = Number(s, i);
        auto byte = [](int percent) { return static_cast<std::uint32_t>((percent * 255 + 50) / 100); };
        d.registers[colour] = byte(r) << 16 | byte(g) << 8 | byte(b);
      }
    } else if (c == '$') {
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, band += 6, ++i;
    } else {
      int repeat = 1;
      if (c == '!') {
        ++i;
        repeat = Number(s, i);
      }
      const int bits = s[i++] - 0x3F;
      EXPECT_GE(bits, 0);
      EXPECT_LT(bits, 64);
      for (int k = 0; k < repeat; ++k, ++x)
        for (int dy = 0; dy < 6; ++dy)
          if (bits & (1 << dy)) d.pixels[{x, band + dy}] = colour;
    }
  }
  return d;
}

// ---- The kitty graphics commands: keys of the first chunk, the PNG decoded ----
struct KittyDecoded {
  std::map<std::string, std::string> keys;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

std::vector<std::uint8_t> FromBase64(const std::string& text) {
  std::vector<std::uint8_t> out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(digits, c);
    if (c == '=' || p == nullptr) continue;
    value = value << 6 | static_cast<unsigned>(p - digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(value >> bits & 0xFF));
    }
  }
  return out;
}

KittyDecoded DecodeKitty(const std::string& s) {
  KittyDecoded d;
  std::string data;
  std::size_t at = 0;
  int chunks = 0;
  bool more = true;
  while (at < s.size()) {
    EXPECT_EQ(s.compare(at, 3, "\x1b_G"), 0) << at;
    const std::size_t end = s.find("\x1b\\", at);
    EXPECT_NE(end, std::string::npos);
    const std::string body = s.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    const std::string keys = body.substr(0, semicolon);
    const std::string payload = body.substr(semicolon + 1);
    EXPECT_LE(payload.size(), 4096u);
    std::size_t k = 0;
    while (k < keys.size()) {
      std::size_t comma = keys.find(',', k);
      if (comma == std::string::npos) comma = keys.size();
      const std::string pair = keys.substr(k, comma - k);
      const std::size_t eq = pair.find('=');
      if (chunks == 0 || pair.substr(0, eq) == "m") d.keys[pair.substr(0, eq)] = pair.substr(eq + 1);
      k = comma + 1;
    }
    EXPECT_TRUE(more) << "a chunk after m=0";
    more = d.keys["m"] == "1";
    data += payload;
    at = end + 2;
    ++chunks;
  }
  EXPECT_FALSE(more) << "the last chunk has no m=0";
  const std::vector<std::uint8_t> png = FromBase64(data);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  image.format = PNG_FORMAT_RGB;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr));
  return d;
}

// A picture of random indexes 0..2 in the map's palette.
IndexedPicture RandomPicture(int width, int height, unsigned seed) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.palette = {0x000000, 0x00AA00, 0xFFFF55};
  std::mt19937 random(seed);
  for (int i = 0; i < width * height; ++i) {
    // Long runs of black with scattered colours, as a map has.
    const unsigned r = random() % 16;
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
  for (const Case& c : cases) {
    const IndexedPicture picture = RandomPicture(c.width, c.height, static_cast<unsigned>(c.width * 31 + c.height));
    const Decoded d = DecodeSixel(SixelImage(picture));
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    // Colour registers are in percent: each channel within one percent.
    for (std::size_t r = 0; r < picture.palette.size(); ++r)
      for (int shift : {16, 8, 0}) {
        const int got = static_cast<int>(d.registers.at(static_cast<int>(r)) >> shift & 0xFF);
        const int want = static_cast<int>(picture.palette[r] >> shift & 0xFF);
        EXPECT_LE(std::abs(got - want), 2) << r << " " << shift;
      }
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        auto it = d.pixels.find({x, y});
        if (it == d.pixels.end() || it->second != picture.at(x, y)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
    // Nothing outside the picture.
    for (const auto& [xy, colour] : d.pixels) {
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
  EXPECT_NE(sixel.find("!600~"), std::string::npos);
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
    EXPECT_EQ(d.keys.at("a"), "T");
    EXPECT_EQ(d.keys.at("f"), "100");
    EXPECT_EQ(d.keys.at("i"), "7");
    EXPECT_EQ(d.keys.at("c"), std::to_string(c.columns));
    EXPECT_EQ(d.keys.at("r"), std::to_string(c.rows));
    EXPECT_EQ(d.keys.at("q"), "2");  // no replies to read back as keys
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
  EXPECT_EQ(same.palette[1], window::CgaRgb(2));
  EXPECT_EQ(same.palette[2], window::CgaRgb(MarkerColor(2)));
  EXPECT_EQ(same.at(100, 50), 1);
  EXPECT_EQ(same.at(320, 93), 2);
  EXPECT_EQ(same.at(0, 0), 0);
  // At 1280x500 each PC pixel is a block of 2x2.5.
  const IndexedPicture big = GraphicsPixels(pc, 1280, 500);
  EXPECT_EQ(big.at(200, 125), 1);
  EXPECT_EQ(big.at(201, 126), 1);
  EXPECT_EQ(big.at(202, 125), 0);
  EXPECT_EQ(big.at(640, 233), 2);
  EXPECT_EQ(big.at(641, 234), 2);
}

TEST(PixelSupport, FromTheTerminalsReplies) {
  struct Case {
    std::string replies;
    PixelSupport support;
    bool complete;
  };
  const Case cases[] = {
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", PixelSupport::Kitty, true},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;4;22c", PixelSupport::Sixel, true},
      {"\x1b[?62;4;6;22c", PixelSupport::Sixel, true},
      {"\x1b[?4c", PixelSupport::Sixel, true},
      {"\x1b[?1;2c", PixelSupport::None, true},      // tmux
      {"\x1b[?62;14;22c", PixelSupport::None, true},  // 14 is not 4
      {"\x1b[?64;44c", PixelSupport::None, true},
      {"\x1b_Gi=99;OK\x1b\\\x1b[?1;2c", PixelSupport::None, true},  // another image's reply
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
  const Case cases[] = {{"", true, GraphicsKind::Auto},         {"braille", true, GraphicsKind::Braille},
                        {"ascii", true, GraphicsKind::Ascii},   {"sixel", true, GraphicsKind::Sixel},
                        {"kitty", true, GraphicsKind::Kitty},   {"Sixel", false, GraphicsKind::Auto},
                        {"pixels", false, GraphicsKind::Auto}};
  for (const Case& c : cases) {
    Settings settings;
    std::string error;
    const bool ok = ReadSettings(settings, error, [&c](const char* name) -> const char* {
      return std::string(name) == "ORBIT_GRAPHICS" ? c.text.c_str() : nullptr;
    });
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(settings.graphics, c.kind) << c.text;
    } else {
      EXPECT_NE(error.find("ORBIT_GRAPHICS=\"" + c.text + "\""), std::string::npos) << error;
    }
  }
}

}  // namespace
