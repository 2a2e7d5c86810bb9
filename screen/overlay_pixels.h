// The graphics picture with the overlay (screen/overlay.h) as real pixels, at any
// size: for the window and for terminals that show pixels (sixel, kitty). The PC's
// pixels are scaled to the picture, the marker plane taken away, and the overlay drawn
// at the picture's own resolution: the night side as a dark background, thin lines for
// the footprint and track, markers of their own shape and colour, names beside them in
// the suite's 8x8 font, the sky plot on a black panel and the overlay's keys.
// Plain functions, so they can be checked without a window or a terminal.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/label_layout.h"
#include "screen/pc.h"
#include "screen/pixel_picture.h"

namespace screen {

// Palette indexes of the picture: 0..15 the CGA colours, then the night background.
constexpr std::uint8_t kNightIndex = 16;

// The graphics screen of `pc` with pc.overlay() drawn over it, `width` x `height`
// pixels (square ones: a picture of 640x200 shown at its screen's aspect is about
// 640x480). The palette holds the 16 CGA colours and the night's.
terminal::IndexedPicture OverlayPixels(const Pc& pc, int width, int height);

// Where the markers and labels went in OverlayPixels at that size, for the tests.
struct PixelOverlayLayout {
  std::vector<Box> markers;
  std::vector<Box> labels;  // each marker's label (empty when it has none)
};
PixelOverlayLayout OverlayPixelLayout(const Pc& pc, int width, int height);

// A digest of everything a picture of the graphics screen is drawn from, with the
// overlay or without it: the screen (and the overlay while it is shown), the marker
// plane and the colour-select register.
std::uint64_t OverlayPictureDigest(const Pc& pc);

// Where the sky plot's horizon circle lies in OverlayPixels at that size, in pixels.
SkyCircle SkyPlotCircle(const SkyPlot& sky, int width, int height);

// The same picture as 0xRRGGBB, row by row.
void OverlayRgb(const Pc& pc, int width, int height, std::vector<std::uint32_t>& rgb);

}  // namespace screen
