// The 640x200 two-colour graphics mode: the CGA buffer, pixels, lines, circles, the
// flood fill, blocks placed by exclusive-or, and text drawn into 8x8 cells.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "screen/pc.h"
#include "screen/line_points.h"

namespace screen {

namespace {
bool OnScreen(int x, int y) { return x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight; }
}  // namespace

void Pc::SetGraphicsMode() {
  graphics_ = true;
  videoOn_ = true;
  colorSelect_ = 15;  // set pixels show white until the program picks a colour
  fg_ = 7;
  bg_ = 0;
  Cls();
}

void Pc::SetPixel(int x, int y, bool on) {
  if (!OnScreen(x, y)) return;
  const auto index = static_cast<std::size_t>(PixelByte(x, y));
  const std::uint8_t mask = static_cast<std::uint8_t>(1u << PixelBit(x));
  std::uint8_t& byte = video_[index];
  if (on)
    byte = static_cast<std::uint8_t>(byte | mask);
  else
    byte = static_cast<std::uint8_t>(byte & ~mask);
  if (marking_) {
    std::uint8_t& mark = marks_[index];
    mark = on ? static_cast<std::uint8_t>(mark | mask) : static_cast<std::uint8_t>(mark & ~mask);
  }
}

// Exclusive-or toggles the mark too, so a block placed twice leaves none.
void Pc::InvertPixel(int x, int y) {
  if (!OnScreen(x, y)) return;
  const auto index = static_cast<std::size_t>(PixelByte(x, y));
  const std::uint8_t mask = static_cast<std::uint8_t>(1u << PixelBit(x));
  video_[index] = static_cast<std::uint8_t>(video_[index] ^ mask);
  if (marking_) marks_[index] = static_cast<std::uint8_t>(marks_[index] ^ mask);
}

void Pc::ClearMarks() {
  marks_.fill(0);
  marking_ = false;
}

void Pc::PSet(int x, int y, bool on) {
  SetPixel(x, y, on);
  Changed();
}

bool Pc::Point(int x, int y) const {
  if (!OnScreen(x, y)) return false;
  return ((video_[static_cast<std::size_t>(PixelByte(x, y))] >> PixelBit(x)) & 1) != 0;
}

void Pc::Line(int x1, int y1, int x2, int y2) {
  ForEachLinePoint(x1, y1, x2, y2, [this](int x, int y) { SetPixel(x, y, true); });
  Changed();
}

void Pc::Circle(int cx, int cy, int r) {
  if (r < 0) return;
  // The pixels of this mode are 5/12 as wide as they are high, so a round circle is an
  // ellipse r pixels across its half width and r * 5/12 pixels across its half height.
  const long long a = r;
  const long long b = std::llround(r * 5.0 / 12.0);
  auto plot4 = [&](long long x, long long y) {
    SetPixel(static_cast<int>(cx + x), static_cast<int>(cy + y), true);
    SetPixel(static_cast<int>(cx - x), static_cast<int>(cy + y), true);
    SetPixel(static_cast<int>(cx + x), static_cast<int>(cy - y), true);
    SetPixel(static_cast<int>(cx - x), static_cast<int>(cy - y), true);
  };
  if (b == 0) {
    for (long long x = -a; x <= a; ++x) SetPixel(static_cast<int>(cx + x), cy, true);
    Changed();
    return;
  }
  // Midpoint ellipse: the outline it gives is closed and 8-connected, so a fill from
  // inside cannot leak out through a diagonal step.
  const long long a2 = a * a, b2 = b * b;
  long long x = 0, y = b;
  long long px = 0, py = 2 * a2 * y;
  // Region 1: slope above -1, step x.
  double p = static_cast<double>(b2) - static_cast<double>(a2 * b) + 0.25 * static_cast<double>(a2);
  while (px < py) {
    plot4(x, y);
    ++x;
    px += 2 * b2;
    if (p < 0) {
      p += static_cast<double>(b2 + px);
    } else {
      --y;
      py -= 2 * a2;
      p += static_cast<double>(b2 + px - py);
    }
  }
  // Region 2: step y.
  p = static_cast<double>(b2) * (static_cast<double>(x) + 0.5) * (static_cast<double>(x) + 0.5) +
      static_cast<double>(a2) * static_cast<double>((y - 1) * (y - 1)) - static_cast<double>(a2 * b2);
  while (y >= 0) {
    plot4(x, y);
    --y;
    py -= 2 * a2;
    if (p > 0) {
      p += static_cast<double>(a2 - py);
    } else {
      ++x;
      px += 2 * b2;
      p += static_cast<double>(a2 - py + px);
    }
  }
  Changed();
}

void Pc::Paint(int x, int y) {
  // Scan-line fill over 4-connected unset pixels, with an explicit stack of seeds.
  if (!OnScreen(x, y) || Point(x, y)) return;
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (Point(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && !Point(left - 1, sy)) --left;
    while (right < kPixelWidth - 1 && !Point(right + 1, sy)) ++right;
    for (int i = left; i <= right; ++i) SetPixel(i, sy, true);
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kPixelHeight) continue;
      bool inRun = false;
      for (int i = left; i <= right; ++i) {
        const bool open = !Point(i, ny);
        if (open && !inRun) seeds.emplace_back(i, ny);
        inRun = open;
      }
    }
  }
  Changed();
}

PixelBlock Pc::GetBlock(int x1, int y1, int x2, int y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  PixelBlock block;
  block.width = x2 - x1 + 1;
  block.height = y2 - y1 + 1;
  block.bits.resize(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height));
  for (int j = 0; j < block.height; ++j)
    for (int i = 0; i < block.width; ++i)
      block.bits[static_cast<std::size_t>(j * block.width + i)] = Point(x1 + i, y1 + j) ? 1 : 0;
  return block;
}

void Pc::PutXor(int x, int y, const PixelBlock& block) {
  for (int j = 0; j < block.height; ++j)
    for (int i = 0; i < block.width; ++i)
      if (block.at(i, j)) InvertPixel(x + i, y + j);
  Changed();
}

void Pc::VideoChanged() { Changed(); }

void Pc::LoadVideo(const VideoBuffer& picture) {
  video_ = picture;
  marks_.fill(0);
  marking_ = true;
  Changed();
}

void Pc::SetOverlay(Overlay overlay) {
  if (overlay == overlay_) return;
  overlay_ = std::move(overlay);
  Changed();
}

void Pc::Out(int port, std::uint8_t value) {
  if (port == kModeControlPort) {
    videoOn_ = (value & 0x08) != 0;  // bit 3: video signal enabled (16h off, 1Eh on)
  } else if (port == kColorSelectPort) {
    colorSelect_ = value & 0x0F;
  }
  Changed();
}

void Pc::DrawCellGlyph(int row, int column, char ch) {
  const auto& glyph = Glyph(ch);
  const int x = (column - 1) * 8;
  for (int i = 0; i < 8; ++i) {
    const auto index = static_cast<std::size_t>(PixelByte(x, (row - 1) * 8 + i));
    video_[index] = glyph[static_cast<std::size_t>(i)];
    marks_[index] = 0;
  }
}

}  // namespace screen
