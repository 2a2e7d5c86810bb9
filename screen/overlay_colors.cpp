#include "screen/overlay_colors.h"

#include <algorithm>
#include <vector>

namespace screen {

bool LooksLikeMap(int color, int mapColor) {
  const int c = color & 15, m = mapColor & 15;
  return c == m || c == (m ^ 8);
}

OverlayColors ColorsForMap(int mapColor) {
  OverlayColors colors;
  std::vector<int> taken;
  auto pick = [&](std::initializer_list<int> order) {
    for (int c : order)
      if (!LooksLikeMap(c, mapColor) && std::find(taken.begin(), taken.end(), c) == taken.end()) {
        taken.push_back(c);
        return c;
      }
    return 15;  // not reached: the lists hold more colours than can be ruled out
  };
  // Bright white stands out most; yellow where the map is white or grey.
  colors.chosen = pick({15, 14, 11});
  colors.station = pick({12, 13, 9, 10});
  // Bright colours first. Twelve candidates, at most four of them ruled out (the map's
  // pair, the chosen and the station colour): eight satellites get eight colours.
  for (int& c : colors.satellites) c = pick({14, 11, 13, 10, 9, 12, 3, 5, 6, 2, 4, 1});
  colors.plot = LooksLikeMap(7, mapColor) ? 8 : 7;
  colors.keys = colors.plot;
  return colors;
}

int MarkerColorOf(const OverlayMarker& marker, const OverlayColors& colors) {
  switch (marker.kind) {
    case OverlayMarker::Kind::Chosen: return colors.chosen;
    case OverlayMarker::Kind::Station: return colors.station;
    case OverlayMarker::Kind::Satellite: break;
  }
  return colors.Satellite(marker.slot);
}

int PathColorOf(const Overlay& overlay, const OverlayColors& colors, int slot) {
  for (const OverlayMarker& m : overlay.markers)
    if (m.slot == slot && m.kind == OverlayMarker::Kind::Chosen) return colors.chosen;
  return colors.Satellite(slot);
}

bool NameStandsOut(const OverlayMarker& marker) { return marker.kind == OverlayMarker::Kind::Chosen || marker.tracked; }

namespace {
bool BlueMap(int mapColor) {
  const int m = mapColor & 7;
  return m == 1 || m == 3;
}
}  // namespace

std::uint32_t NightRgb(int mapColor) { return BlueMap(mapColor) ? 0x262626 : 0x0C1A40; }
int Night256(int mapColor) { return BlueMap(mapColor) ? 235 : 17; }
int NightCga(int mapColor) { return BlueMap(mapColor) ? 0 : 1; }

}  // namespace screen
