/*
 * Digests the screen, tells whether that digest is new in the current clock second, and turns the
 * answer into how long a key test may wait. The caller passes ScreenDigest to RepeatFilter::IsNew,
 * puts the result in PaceInput::fresh and hands Pace::nextPauseMs back as the next
 * previousPauseMs. Of these steps only the filter keeps state between calls.
 */
#include "screen/terminal_pacing.h"

#include <algorithm>
#include <cstring>

namespace screen::terminal {

std::uint64_t ScreenDigest(const Pc& pc) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a over 64-bit words
  auto mix = [&hash](std::uint64_t word) { hash = (hash ^ word) * 0x100000001b3u; };
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = pc.CellAt(row, column);
      mix(static_cast<unsigned char>(cell.ch) | static_cast<std::uint64_t>(cell.fg) << 8 |
          static_cast<std::uint64_t>(cell.bg) << 16 | static_cast<std::uint64_t>(cell.text) << 24);
    }
  }
  mix(pc.graphicsMode() ? 1 : 0);
  if (pc.graphicsMode()) {
    const VideoBuffer& video = pc.videoBuffer();
    for (std::size_t i = 0; i < video.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, video.data() + i, 8);
      mix(word);
    }
    // What is drawn over the picture counts as part of it.
    if (pc.overlay().shown) mix(pc.overlay().Digest());
  }
  return hash;
}

bool RepeatFilter::IsNew(std::uint64_t digest, std::int64_t second) {
  if (second != second_) {
    second_ = second;
    seen_.clear();
  }
  if (std::find(seen_.begin(), seen_.end(), digest) != seen_.end()) return false;
  // Once the list is full, a further screen still counts as new but is not remembered.
  if (seen_.size() < kMaxScreens) seen_.push_back(digest);
  return true;
}

Pace NextPace(const PaceInput& in) {
  int pause = in.fresh ? kMinPauseMs : 2 * std::max(in.previousPauseMs, kMinPauseMs);
  // A repeated screen after a 40 ms pause asks for 80; with 30 ms left in the second that becomes
  // 32.
  pause = std::min(pause, in.msToNextSecond + kSecondMarginMs);
  if (in.beeping) pause = std::min(pause, kBeepingPauseMs);
  if (in.maxPauseMs > 0) pause = std::min(pause, in.maxPauseMs);
  if (in.msToBlink >= 0) pause = std::min(pause, in.msToBlink);
  if (in.fresh && in.msToFlush >= 0) pause = std::min(pause, in.msToFlush);
  pause = std::max(pause, 0);
  // A 5 ms pause while beeping still passes on 10, so doubling never starts below kMinPauseMs.
  return Pace{pause, std::max(pause, kMinPauseMs)};
}

}  // namespace screen::terminal
