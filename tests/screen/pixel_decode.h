// Decoders of the sixel and kitty graphics the terminal front-end writes, for tests.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pixel_test {

// ---- A sixel decoder: DCS P1;P2;P3 q, raster attributes, colour registers, data ----
struct Decoded {
  // Taken from the raster attributes, not from the pixels painted, so a test can compare the two.
  int width = 0, height = 0;
  std::map<int, std::uint32_t> registers;
  // A position that no sixel painted has no entry; one painted twice keeps the later register.
  std::map<std::pair<int, int>, int> pixels;  // (x, y) -> register
};

// Leaves i on the first character that is no digit, so the caller steps over the separator itself.
// Without digits it returns 0 and i stays put.
inline int Number(const std::string& s, std::size_t& i) {
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
  return n;
}

inline Decoded DecodeSixel(const std::string& s) {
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
      // The first two numbers, the pixel aspect ratio, are read only to get past them.
      Number(s, i), ++i;
      Number(s, i), ++i;
      d.width = Number(s, i), ++i;
      d.height = Number(s, i);
    } else if (c == '#') {
      ++i;
      // A number alone selects the register; one followed by ';' and a colour also defines it.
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
        // Rounds to the nearest byte: 67 percent gives (17085 + 50) / 100 = 171.
        auto byte = [](int percent) { return static_cast<std::uint32_t>((percent * 255 + 50) / 100); };
        d.registers[colour] = byte(r) << 16 | byte(g) << 8 | byte(b);
      }
    } else if (c == '$') {
      // Back to the left edge of the same band, so another colour can be laid over it; '-' goes on
      // to the next six rows.
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, band += 6, ++i;
    } else {
      int repeat = 1;
      if (c == '!') {
        ++i;
        repeat = Number(s, i);
      }
      // Six bits, the lowest for the top row: '~' is 0x7E, less 0x3F gives 63, all six rows.
      const int bits = s[i++] - 0x3F;
      EXPECT_GE(bits, 0);
      EXPECT_LT(bits, 64);
      // Clear bits leave earlier pixels alone, but x still advances.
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

// Shifts in six bits per digit and takes a byte out once eight are waiting. "Zg==" gives 25 and
// 32, so value is 1632 with 12 bits; 1632 >> 4 is 102, 'f', and the four bits left over are
// dropped.
inline std::vector<std::uint8_t> FromBase64(const std::string& text) {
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

// Joins the payloads of the chunks before decoding, because only the whole is a PNG.
inline KittyDecoded DecodeKitty(const std::string& s) {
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
      // Later chunks contribute only m, so the keys of the first stay as they were sent.
      if (chunks == 0 || pair.substr(0, eq) == "m") d.keys[pair.substr(0, eq)] = pair.substr(eq + 1);
      k = comma + 1;
    }
    // Here more still tells what the previous chunk announced, so this check must come before the
    // update.
    EXPECT_TRUE(more) << "a chunk after m=0";
    more = d.keys["m"] == "1";
    data += payload;
    at = end + 2;
    ++chunks;
  }
  EXPECT_FALSE(more) << "the last chunk has no m=0";
  const std::vector<std::uint8_t> png = FromBase64(data);
  png_image image;
  // libpng's simplified reader wants the structure zeroed and its version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  image.format = PNG_FORMAT_RGB;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 packs the rows without gaps, so pixel (x, y) starts at (y * width + x) * 3.
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr));
  return d;
}

}  // namespace pixel_test
