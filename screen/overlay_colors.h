// The colours of the overlay on a map drawn in one colour: the markers, the chosen
// satellite and the station each in a colour of their own, none of them the map's.
#pragma once

#include <array>
#include <cstdint>

#include "screen/overlay.h"

namespace screen {

// CGA colours 0..15. None is black, the map's colour or its bright or dim twin (the
// same colour with intensity bit 8 flipped), and the chosen satellite's and the
// station's are no satellite's.
struct OverlayColors {
  int chosen = 15;                // the chosen satellite: disc, label, footprint, track
  int station = 12;               // the station circle and its call sign
  std::array<int, 8> satellites{};  // the other markers, by slot
  int plot = 7;                   // the sky plot's rings and compass letters
  int keys = 7;                   // the overlay's key line
  int Satellite(int slot) const { return satellites[static_cast<std::size_t>(slot) % satellites.size()]; }
};
OverlayColors ColorsForMap(int mapColor);

// The colour of a marker and its name: the chosen satellite's, the station's, or that of
// the satellite's slot.
int MarkerColorOf(const OverlayMarker& marker, const OverlayColors& colors);
// The colour of the footprint and track of the satellite of `slot`: the chosen one's
// while it is chosen, else its slot's.
int PathColorOf(const Overlay& overlay, const OverlayColors& colors, int slot);
// Whether a marker's name stands out, reversed and placed first: the chosen and the
// tracked satellite's.
bool NameStandsOut(const OverlayMarker& marker);

// Whether CGA colour `color` is, or is the twin of, the map's colour.
bool LooksLikeMap(int color, int mapColor);

// The night side's background (0xRRGGBB) on a map of `mapColor`: a dark blue, or a dark
// grey on a blue map.
std::uint32_t NightRgb(int mapColor);
// The same in a terminal: a colour of the 256-colour palette (xterm's cube and greys),
// and a CGA background colour for terminals with 16 or 8 colours (0: none).
int Night256(int mapColor);
int NightCga(int mapColor);

}  // namespace screen
