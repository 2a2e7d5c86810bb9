/*
 * Decides from a terminal's replies whether it can show pixels, and encodes the PC's graphics
 * screen for it. RepliesComplete tells when the answer to PixelQuery is whole, and
 * SupportFromReplies then picks a protocol from it. GraphicsPixels samples the screen into an
 * IndexedPicture; SixelImage encodes that directly, while the kitty path goes through PngImage and
 * then KittyImage, which carries the PNG as base64. The functions keep no state between calls and
 * only return their results, so sending them is left to the caller.
 */
#include "screen/pixel_picture.h"

#include <png.h>

#include <cstring>

#include "screen/terminal_picture.h"
#include "screen/window_picture.h"

namespace screen::terminal {

namespace {
// Has to match the i= key written in PixelQuery, or the kitty reply is not recognised.
constexpr std::string_view kKittyQueryId = "i=31";
}  // namespace

std::string_view PixelQuery() { return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c"; }

// The primary device attributes: ESC [ ? digits and ';' ... 'c'.
static std::size_t DeviceAttributes(std::string_view replies, std::string_view& attributes) {
  // A sequence that ends in something other than 'c', such as ESC [ ? 25 h, is passed over and the
  // search goes on. ESC [ ? 62;4 c yields "62;4", a view into `replies`, and the index of the 'c'.
  // A reply cut off before its 'c' counts as not found.
  for (std::size_t at = replies.find("\x1b[?"); at != std::string_view::npos; at = replies.find("\x1b[?", at + 1)) {
    std::size_t i = at + 3;
    while (i < replies.size() && (replies[i] == ';' || (replies[i] >= '0' && replies[i] <= '9'))) ++i;
    if (i < replies.size() && replies[i] == 'c') {
      attributes = replies.substr(at + 3, i - at - 3);
      return i;
    }
  }
  return std::string_view::npos;
}

bool RepliesComplete(std::string_view replies) {
  std::string_view attributes;
  return DeviceAttributes(replies, attributes) != std::string_view::npos;
}

// Kitty is looked for first, so it wins when a terminal offers both protocols.
PixelSupport SupportFromReplies(std::string_view replies) {
  // Kitty: ESC _ G i=31 ; OK ESC \  (an error message instead of OK: no images).
  for (std::size_t at = replies.find("\x1b_G"); at != std::string_view::npos; at = replies.find("\x1b_G", at + 1)) {
    const std::size_t end = replies.find("\x1b\\", at);
    if (end == std::string_view::npos) break;
    const std::string_view reply = replies.substr(at + 3, end - at - 3);
    const std::size_t semicolon = reply.find(';');
    if (semicolon == std::string_view::npos) continue;
    if (reply.substr(semicolon + 1) != "OK") continue;
    // The keys, "i=31" among them for the query's image ("i=310" is another's).
    const std::string_view keys = reply.substr(0, semicolon);
    // Keys are compared whole, one between each pair of commas. For the last key `comma` becomes
    // keys.size(), so `start` ends one past it and the loop stops.
    for (std::size_t start = 0; start <= keys.size();) {
      std::size_t comma = keys.find(',', start);
      if (comma == std::string_view::npos) comma = keys.size();
      if (keys.substr(start, comma - start) == kKittyQueryId) return PixelSupport::Kitty;
      start = comma + 1;
    }
  }
  std::string_view attributes;
  if (DeviceAttributes(replies, attributes) != std::string_view::npos) {
    std::size_t start = 0;
    while (start <= attributes.size()) {
      std::size_t end = attributes.find(';', start);
      if (end == std::string_view::npos) end = attributes.size();
      // The whole item has to be "4": the 4 inside "64" or "14" does not mean sixel.
      if (attributes.substr(start, end - start) == "4") return PixelSupport::Sixel;
      start = end + 1;
    }
  }
  return PixelSupport::None;
}

IndexedPicture GraphicsPixels(const Pc& pc, int width, int height) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  const int color = pc.colorSelect() & 15;
  picture.palette = {0x000000, window::CgaRgb(color), window::CgaRgb(MarkerColor(color))};
  picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const VideoBuffer& video = pc.videoBuffer();
  const VideoBuffer& marks = pc.markPlane();
  for (int y = 0; y < height; ++y) {
    // Scaling by truncated division: at height 400, picture rows 0 and 1 both show PC row 0; at
    // height 100, every second PC row is skipped.
    const int py = y * kPixelHeight / height;
    for (int x = 0; x < width; ++x) {
      const int px = x * kPixelWidth / width;
      const auto byte = static_cast<std::size_t>(PixelByte(px, py));
      const int bit = PixelBit(px);
      std::uint8_t index = 0;
      // The marker plane is tested first, so a marked pixel gets the marker colour whether or not
      // it is lit.
      if ((marks[byte] >> bit) & 1) index = 2;
      else if ((video[byte] >> bit) & 1) index = 1;
      picture.pixels[static_cast<std::size_t>(y * width + x)] = index;
    }
  }
  return picture;
}

std::string SixelImage(const IndexedPicture& picture) {
  std::string out = "\x1bP0;1;0q";  // pixel aspect 1:1, pixels of colour 0 painted too
  out.append("\"1;1;").append(std::to_string(picture.width)).append(";").append(std::to_string(picture.height));
  for (std::size_t c = 0; c < picture.palette.size(); ++c) {
    const std::uint32_t rgb = picture.palette[c];
    // Sixel colour registers take 0 to 100 per channel; adding 127 rounds to the nearest, so 170
    // gives 17127 / 255 = 67.
    auto percent = [](std::uint32_t v) { return std::to_string((v * 100 + 127) / 255); };
    out.append("#").append(std::to_string(c)).append(";2;").append(percent(rgb >> 16 & 0xFF)).append(";");
    out.append(percent(rgb >> 8 & 0xFF)).append(";").append(percent(rgb & 0xFF));
  }
  std::vector<char> sixels(static_cast<std::size_t>(picture.width));
  for (int band = 0; band < picture.height; band += 6) {
    bool firstColour = true;
    for (std::size_t c = 0; c < picture.palette.size(); ++c) {
      bool any = false;
      for (int x = 0; x < picture.width; ++x) {
        unsigned bits = 0;
        // The top pixel of the band is bit 0. A last band with fewer than six rows leaves its
        // missing bits clear.
        for (int dy = 0; dy < 6 && band + dy < picture.height; ++dy)
          if (picture.at(x, band + dy) == c) bits |= 1u << dy;
        sixels[static_cast<std::size_t>(x)] = static_cast<char>(0x3F + bits);
        any = any || bits != 0;
      }
      if (!any) continue;
      if (!firstColour) out += '$';  // back to the band's start for the next colour
      firstColour = false;
      out.append("#").append(std::to_string(c));
      // Trailing empty sixels are left out; runs of one sixel are repeated.
      int end = picture.width;
      while (end > 0 && sixels[static_cast<std::size_t>(end - 1)] == 0x3F) --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && sixels[static_cast<std::size_t>(x + run)] == sixels[static_cast<std::size_t>(x)]) ++run;
        // A repeat takes at least three characters ("!4" and the sixel), so it only pays for runs
        // of four or more.
        if (run > 3)
          out.append("!").append(std::to_string(run)).append(1, sixels[static_cast<std::size_t>(x)]);
        else
          out.append(static_cast<std::size_t>(run), sixels[static_cast<std::size_t>(x)]);
        x += run;
      }
    }
    // '-' moves to the next band, so none follows the last one.
    if (band + 6 < picture.height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

std::vector<std::uint8_t> PngImage(const IndexedPicture& picture) {
  png_image image;
  // Zeroing comes before the fields are set, as libpng expects the rest of the structure, its
  // opaque pointer included, to be null.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(picture.palette.size());
  std::vector<std::uint8_t> colormap;
  for (std::uint32_t rgb : picture.palette) {
    colormap.push_back(static_cast<std::uint8_t>(rgb >> 16));
    colormap.push_back(static_cast<std::uint8_t>(rgb >> 8));
    colormap.push_back(static_cast<std::uint8_t>(rgb));
  }
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size; the second call writes the file. If either
  // fails, the result is empty.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), picture.width, colormap.data()))
    return {};
  std::vector<std::uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, picture.pixels.data(), picture.width, colormap.data()))
    return {};
  png.resize(size);
  return png;
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes are packed into 24 bits and cut into four 6-bit digits; missing bytes count as 0
    // and their digits become '='. The single byte 0x4D gives 19, 16 and two pads: "TQ==".
    const std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16 |
                            (i + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u) |
                            (i + 2 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 2]) : 0u);
    out += kDigits[n >> 18 & 63];
    out += kDigits[n >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

std::string KittyImage(const std::vector<std::uint8_t>& png, int columns, int rows, int id) {
  constexpr std::size_t kChunk = 4096;
  const std::string data = Base64(png);
  std::string out;
  // 4096 is a multiple of 4, so no base64 group is split between chunks. 5000 characters go out as
  // 4096 with m=1 and 904 with m=0. Testing at == 0 still produces one command when the data is
  // empty.
  for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
    const bool last = at + kChunk >= data.size();
    out += "\x1b_G";
    // Only the first chunk carries the image's keys; later ones have just m. q=2 keeps the
    // terminal from sending replies that would arrive among typed keys.
    if (at == 0)
      out += "a=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",p=" + std::to_string(id) + ",c=" +
             std::to_string(columns) + ",r=" + std::to_string(rows) + ",";
    out += last ? "m=0;" : "m=1;";
    out += data.substr(at, kChunk);
    out += "\x1b\\";
    if (data.empty()) break;
  }
  return out;
}

}  // namespace screen::terminal
