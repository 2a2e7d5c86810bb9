// map-image: turns a MAP.DAT picture into a PNG, to look at the world map outside the
// suite (and for the README).
//
//   map-image [--color N] MAP.DAT map.png      (or - for standard output)
//
// The 640x200 picture is written as 640x400 with every row twice, so that the map keeps
// the proportions it has on a 4:3 screen (a CGA pixel is about twice as tall as wide).
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "files/replace_file.h"
#include "files/map_image.h"
#include "format/cga_layout.h"
#include "format/decimal.h"
#include "files/status.h"
#include "outcome/outcome.h"

namespace {

constexpr int kWidth = 640;
constexpr int kRows = 200;
constexpr int kRowRepeat = 2;  // each picture row is written this many times
constexpr int kDefaultColor = 2;

// The sixteen CGA colours as RGB.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kCgaColors = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

const char kHelp[] =
    "usage: map-image [--color N] MAP.DAT map.png\n"
    "       map-image [--color N] MAP.DAT - > map.png\n"
    "\n"
    "Writes the world-map picture of a MAP.DAT file (as station-setup saves it) as a PNG\n"
    "image of 640x400 pixels: each of the 640x200 picture rows is written twice, so the\n"
    "map looks as it does on the screen. Map points are drawn in a CGA colour on black.\n"
    "\n"
    "  --color N  colour of the map points, a CGA colour number 1 to 15 (default 2, green):\n"
    "             1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 white, 8 gray,\n"
    "             9 light blue, 10 light green, 11 light cyan, 12 light red,\n"
    "             13 light magenta, 14 yellow, 15 high-intensity white\n"
    "  --help     show this text\n"
    "\n"
    "The PNG replaces map.png whole (a link's target is replaced, its owner, group and\n"
    "mode kept); '-' writes it to standard output instead (a file or a pipe, not a\n"
    "terminal). The PNG is never written over MAP.DAT itself, nor over a folder, FIFO or\n"
    "device.\n"
    "\n"
    "Exit status: 0 when the PNG is written, 1 when MAP.DAT cannot be read or the PNG\n"
    "cannot be written, 2 for wrong arguments.\n";

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  // No exception may cross libpng's C frames: running out of memory is told to libpng
  // as its own error, once the handler is left.
  bool appended = true;
  try {
    out->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  if (!appended) png_error(png, "out of memory");
}

void NoFlush(png_structp) {}

// The libpng calls. libpng reports an error by a longjmp back to the setjmp here, which
// skips destructors: nothing in this function's scope may need one, so the rows and
// the output live in the caller.
bool WritePngRows(png_structp png, png_infop info, const png_color (&palette)[2], png_bytep* rows,
                  std::string& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, kWidth, kRows * kRowRepeat, 1, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 2);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// The PNG file of the picture: one bit a pixel, a two-entry palette (black, `color`).
outcome::Result<std::string> EncodePng(const files::MapBuffer& buffer, int color) {
  // A buffer row holds the pixels left to right, most significant bit first, as a
  // one-bit PNG row does; each is written kRowRepeat times.
  constexpr std::size_t kRowBytes = kWidth / 8;
  std::vector<png_byte> picture(kRowBytes * kRows * kRowRepeat);
  std::vector<png_bytep> rows;
  for (int y = 0; y < kRows; ++y) {
    const auto start = buffer.begin() + format::CgaRowByte(y);
    for (int r = 0; r < kRowRepeat; ++r) {
      png_bytep row = picture.data() + rows.size() * kRowBytes;
      std::copy(start, start + kRowBytes, row);
      rows.push_back(row);
    }
  }
  const auto& rgb = kCgaColors[static_cast<std::size_t>(color)];
  const png_color palette[2] = {{0, 0, 0}, {rgb[0], rgb[1], rgb[2]}};

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return outcome::Result<std::string>::Error("libpng could not start");
  png_infop info = png_create_info_struct(png);
  std::string out;
  const bool written = info != nullptr && WritePngRows(png, info, palette, rows.data(), out);
  png_destroy_write_struct(&png, &info);
  if (!written) return outcome::Result<std::string>::Error("libpng could not encode the picture");
  return outcome::Result<std::string>::Of(std::move(out));
}

int Usage(const std::string& problem) {
  std::cerr << "map-image: " << problem << "\nusage: map-image [--color N] MAP.DAT map.png\n";
  return 2;
}

// True when both paths name one file (links followed), as `map-image MAP.DAT MAP.DAT`.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool WriteAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  files::IgnoreFileSizeSignal();
  int color = kDefaultColor;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << kHelp;
      return 0;
    }
    if (arg == "--color") {
      if (i + 1 >= argc) return Usage("--color needs a colour number 1 to 15");
      const std::string value = argv[++i];
      const std::optional<long> n = format::ParseWholeNumber(value);
      if (!n || *n < 1 || *n > 15) return Usage("--color " + value + ": the colour is a whole number 1 to 15");
      color = static_cast<int>(*n);
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') return Usage("unknown option " + arg);
    names.push_back(arg);
  }
  if (names.size() != 2) return Usage("give the MAP.DAT file and the PNG file to write");
  const std::string& output = names[1];
  const bool toStandardOutput = output == "-";
  if (toStandardOutput && isatty(STDOUT_FILENO)) {
    std::cerr << "map-image: standard output is a terminal; send the PNG to a file or a pipe\n";
    return 1;
  }
  if (!toStandardOutput && SameFile(names[0], output)) {
    std::cerr << "map-image: " << output << " is the map file " << names[0]
              << " itself; give another name for the PNG\n";
    return 1;
  }

  const files::MapRead map = files::ReadMapImage(names[0]);
  if (map.outcome == files::MapRead::Outcome::Missing) {
    std::cerr << "map-image: " << names[0] << " cannot be opened\n";
    return 1;
  }
  if (map.outcome == files::MapRead::Outcome::Unusable) {
    std::cerr << "map-image: " << map.message << "\n";
    return 1;
  }
  const outcome::Result<std::string> encoded = EncodePng(map.buffer, color);
  if (!encoded) {
    std::cerr << "map-image: " << names[1] << ": " << encoded.message << "\n";
    return 1;
  }
  const std::string& png = *encoded;
  if (toStandardOutput) {
    if (!WriteAll(STDOUT_FILENO, png)) {
      std::cerr << "map-image: standard output cannot be written: " << std::strerror(errno) << "\n";
      return 1;
    }
    return 0;
  }
  if (const files::Status written = files::ReplaceFileAtomically(output, png); !written) {
    std::cerr << "map-image: " << written.message << "\n";
    return 1;
  }
  return 0;
}
