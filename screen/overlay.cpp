/*
 * Holds the computing parts of the overlay: the bit mask of the night side, the projection of sky
 * directions onto a round plot, and a digest of the whole overlay. The mask is stored as packed
 * rows that at and Set address in the same way, and Digest reads those bytes directly. Nothing
 * here draws.
 */
#include "screen/overlay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace screen {

bool NightMask::at(int x, int y) const {
  // An empty mask and points outside the picture read as not night. For x = 10 the bit is in byte
  // 1 of the row, shifted down by 5, matching the 0x20 that Set writes.
  if (bits.empty() || x < 0 || x >= 640 || y < 0 || y >= 200) return false;
  return (bits[static_cast<std::size_t>(y * kBytesPerRow + x / 8)] >> (7 - x % 8) & 1) != 0;
}

void NightMask::Set(int x, int y) {
  if (x < 0 || x >= 640 || y < 0 || y >= 200) return;
  // The 16000 bytes are allocated by the first point inside the picture, so a mask without night
  // stays empty.
  if (bits.empty()) bits.assign(static_cast<std::size_t>(kBytesPerRow * 200), 0);
  bits[static_cast<std::size_t>(y * kBytesPerRow + x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
}

OverlayPoint SkyPlotPosition(const SkyPoint& p) {
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  // Elevation 30 gives radius 60 / 90, about 0.67; the clamp puts directions below the horizon on
  // the ring. At azimuth 0 the minus sign below gives a negative y, which is up.
  const double r = std::clamp((90.0 - static_cast<double>(p.elevation)) / 90.0, 0.0, 1.0);
  const double a = static_cast<double>(p.azimuth) * kDegree;
  return {static_cast<float>(r * std::sin(a)), static_cast<float>(-r * std::cos(a))};
}

namespace {

// FNV-1a over the overlay's fields, floats by their bits.
class Hash {
 public:
  void Add(std::uint64_t word) { hash_ = (hash_ ^ word) * 0x100000001b3u; }
  void Add(float value) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
  void Add(const std::string& text) {
    // The length goes in first, so "ab", "c" and "a", "bc" feed different sequences.
    Add(static_cast<std::uint64_t>(text.size()));
    for (char c : text) Add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
  }
  void Add(const OverlayPoint& p) {
    Add(p.x);
    Add(p.y);
  }
  void Add(const SkyPoint& p) {
    Add(p.azimuth);
    Add(p.elevation);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

}  // namespace

// A new field of the overlay has to be added here too, or a change in it leaves the digest as it
// was. Different overlays can still share a digest, as with any 64-bit hash.
std::uint64_t Overlay::Digest() const {
  Hash h;
  h.Add(static_cast<std::uint64_t>(shown));
  for (const OverlayMarker& m : markers) {
    // Kind, tracked and slot share one word without overlapping: Chosen, tracked, slot 2 gives
    // 0x300000002. The 32-bit cast keeps a negative slot out of the upper half.
    h.Add(static_cast<std::uint64_t>(m.kind) << 33 | static_cast<std::uint64_t>(m.tracked) << 32 |
          static_cast<std::uint32_t>(m.slot));
    h.Add(m.at);
    h.Add(m.label);
  }
  for (const OverlayPath& path : paths) {
    h.Add(static_cast<std::uint64_t>(path.kind) << 32 | static_cast<std::uint32_t>(path.slot));
    for (const auto& run : path.runs) {
      h.Add(static_cast<std::uint64_t>(run.size()));
      for (const OverlayPoint& p : run) h.Add(p);
    }
  }
  for (std::size_t i = 0; i < night.bits.size(); i += 8) {
    // Zeroed each time so that a last group shorter than 8 bytes is padded with zeros. The words
    // follow the machine's byte order, so digests are not comparable between different kinds of
    // machine.
    std::uint64_t word = 0;
    std::memcpy(&word, night.bits.data() + i, std::min<std::size_t>(8, night.bits.size() - i));
    h.Add(word);
  }
  h.Add(static_cast<std::uint64_t>(night.bits.size()));
  if (sky) {
    h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(sky->left)) << 32 |
          static_cast<std::uint32_t>(sky->top));
    h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(sky->right)) << 32 |
          static_cast<std::uint32_t>(sky->bottom));
    h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(sky->slot)));
    for (const SkyPoint& p : sky->track) h.Add(p);
    for (const SkyPlot::Mark& m : sky->marks) {
      h.Add(m.at);
      h.Add(m.text);
    }
    // Hashed even when there is no position, so its absence is marked before the title follows.
    h.Add(static_cast<std::uint64_t>(sky->now.has_value()));
    if (sky->now) h.Add(*sky->now);
    h.Add(sky->title);
    for (const std::string& line : sky->lines) h.Add(line);
  }
  h.Add(keys);
  return h.value();
}

}  // namespace screen
