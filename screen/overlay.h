// What a program hands the front-ends to draw over the PC's graphics picture: names
// beside the map's markers, markers in colours of their own, the chosen satellite's
// footprint and ground track, the night side, and the sky plot of a pass.
//
// The overlay is no part of the PC's picture: the graphics buffer, the marker plane
// and the screen dumps never contain it, and a front-end shows the PC's picture alone
// while `shown` is false. Positions are the PC's pixels (640x200, x to the right, y
// down, fractions allowed); each front-end draws at its own resolution.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace screen {

struct OverlayPoint {
  float x = 0, y = 0;
  bool operator==(const OverlayPoint&) const = default;
};

struct OverlayMarker {
  enum class Kind { Satellite, Chosen, Station };
  Kind kind = Kind::Satellite;
  OverlayPoint at;     // the marker's centre
  std::string label;   // shown beside it, in the PC's characters; empty: none
  int slot = 0;        // which satellite colour (OverlayColors): its row, from 0
  bool tracked = false;  // the satellite the links follow: its name stands out as the chosen one's
  bool operator==(const OverlayMarker&) const = default;
};

// A thin line through points, drawn run by run (a run ends where the line leaves the
// map at one edge and comes back at the other).
struct OverlayPath {
  enum class Kind { Footprint, Track };
  Kind kind = Kind::Footprint;
  int slot = 0;  // the satellite's colour
  std::vector<std::vector<OverlayPoint>> runs;
  bool operator==(const OverlayPath&) const = default;
};

// The part of the picture where the Sun is below the horizon: one bit per PC pixel,
// row by row, the leftmost pixel of a byte in bit 7. Empty: no shading.
struct NightMask {
  static constexpr int kBytesPerRow = 640 / 8;
  std::vector<std::uint8_t> bits;
  bool at(int x, int y) const;
  void Set(int x, int y);
  bool operator==(const NightMask&) const = default;
};

// A direction on the sky, degrees: azimuth from north through east, elevation above
// the horizon.
struct SkyPoint {
  float azimuth = 0, elevation = 0;
  bool operator==(const SkyPoint&) const = default;
};

// A pass on a polar plot: the horizon the outer ring, the zenith the centre, north up
// and east to the right (as on a compass card), rings at 30 and 60 degrees.
struct SkyPlot {
  // The PC pixels [left, right) x [top, bottom) the plot fills: the largest round plot
  // that fits, centred, with its compass letters, on a blank panel.
  int left = 0, top = 0, right = 640, bottom = 200;
  int slot = 0;                  // the satellite's colour
  std::vector<SkyPoint> track;   // in time order
  struct Mark {
    SkyPoint at;
    std::string text;            // "AOS", "TCA", "LOS"
    bool operator==(const Mark&) const = default;
  };
  std::vector<Mark> marks;
  std::optional<SkyPoint> now;   // where the satellite stands at the moment
  std::string title;             // above the plot
  std::vector<std::string> lines;  // below the plot
  bool operator==(const SkyPlot&) const = default;
};

// Where direction `p` falls on a sky plot of radius 1 centred on (0, 0): x to the east,
// y to the south (down); the horizon at radius 1, the zenith at 0, a direction below
// the horizon on the horizon.
OverlayPoint SkyPlotPosition(const SkyPoint& p);

// Where a front-end draws a sky plot's horizon: its centre and radius in the front-end's
// own units (pixels, or braille dots); direction p lies at the centre plus the radius
// times SkyPlotPosition(p), rounded.
struct SkyCircle {
  int cx = 0, cy = 0, radius = 0;
};

struct Overlay {
  bool shown = false;        // false: the front-ends show the PC's picture alone
  std::vector<OverlayMarker> markers;
  std::vector<OverlayPath> paths;
  NightMask night;
  std::optional<SkyPlot> sky;
  std::string keys;          // the keys of the overlay, shown in a corner of the picture
  bool operator==(const Overlay&) const = default;
  // A digest of everything above: equal overlays give equal digests.
  std::uint64_t Digest() const;
};

}  // namespace screen
