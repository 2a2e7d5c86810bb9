// The overlay drawn by the front-ends: in the terminal's cells (braille) and as pixels
// (the window, sixel and kitty), over one scene: a map with a coast, the chosen
// satellite's disc on the coast, another at the map's edge, a cross, the station, a
// footprint, the night side and a line of the PC's text.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "screen/overlay_cells.h"
#include "screen/overlay_colors.h"
#include "screen/overlay_pixels.h"
#include "screen/pc.h"
#include "screen/terminal_picture.h"

namespace {

using namespace screen;
using namespace screen::terminal;

constexpr int kMap = 2;  // green

bool Dots(char32_t ch) { return ch > 0x2800 && ch <= 0x28FF; }
int DotCount(char32_t ch) { return Dots(ch) ? std::popcount(static_cast<unsigned>(ch - 0x2800)) : 0; }

PixelBlock Cross() {
  PixelBlock block{9, 5, std::vector<std::uint8_t>(45, 0)};
  for (int i = 0; i < 9; ++i) block.bits[static_cast<std::size_t>(2 * 9 + i)] = 1;
  for (int j = 0; j < 5; ++j) block.bits[static_cast<std::size_t>(j * 9 + 4)] = 1;
  return block;
}

// The scene: a coast along row 60 and column 200, the PC's own markers drawn by
// exclusive-or where the overlay's stand, the headings' text on row 23.
struct Scene {
  Pc pc;
  Scene() {
    pc.SetGraphicsMode();
    pc.Out(kColorSelectPort, kMap);
    VideoBuffer map{};
    auto set = [&](int x, int y) {
      map[static_cast<std::size_t>(PixelByte(x, y))] |= static_cast<std::uint8_t>(1u << PixelBit(x));
    };
    for (int x = 0; x < kPixelWidth; ++x) set(x, 60);
    for (int y = 0; y < 176; ++y) set(200, y);
    pc.LoadVideo(map);
    pc.Circle(320, 100, 2);
    for (auto [x, y] : {std::pair{200, 60}, {1, 30}, {450, 120}}) pc.PutXor(x - 4, y - 2, Cross());
    pc.Locate(23, 3);
    pc.Print("NAME      AZ    EL");
    Overlay o;
    o.shown = true;
    o.markers = {{OverlayMarker::Kind::Station, {320, 100}, "G0ABC", 0},
                 {OverlayMarker::Kind::Chosen, {200, 60}, "AO7", 0},     // on the coast
                 {OverlayMarker::Kind::Satellite, {1, 30}, "AO10", 1},   // at the map's edge
                 {OverlayMarker::Kind::Satellite, {450, 120}, "FO29", 2, true}};  // tracked
    std::vector<OverlayPoint> ring;
    for (int k = 0; k <= 36; ++k) {
      const float a = static_cast<float>(k) * 0.1745329f;
      ring.push_back({200 + 80 * std::sin(a), 60 + 33 * std::cos(a)});
    }
    o.paths = {{OverlayPath::Kind::Footprint, 0, {ring}}};
    for (int y = 0; y < 176; ++y)
      for (int x = 500; x < 640; ++x) o.night.Set(x, y);
    o.keys = "L names";
    pc.SetOverlay(o);
  }
};

int MarkerColour(const OverlayMarker& m) {
  const OverlayColors c = ColorsForMap(kMap);
  if (m.kind == OverlayMarker::Kind::Chosen) return c.chosen;
  if (m.kind == OverlayMarker::Kind::Station) return c.station;
  return c.Satellite(m.slot);
}

struct CellSize {
  int columns, rows;
};
const CellSize kSizes[] = {{80, 25}, {160, 50}, {120, 37}};

std::vector<PictureCell> CellPicture(const Pc& pc, const GraphicsLayout& layout) {
  std::vector<PictureCell> picture = GraphicsPicture(pc, layout, true, Marks::LeftOut);
  DrawOverlayCells(pc, layout, true, picture);
  return picture;
}

TEST(OverlayCells, MarkersKeepTheirShapeAndColourOnTheCoast) {
  Scene scene;
  for (const CellSize& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const GraphicsLayout layout(size.columns, size.rows);
    const std::vector<PictureCell> picture = CellPicture(scene.pc, layout);
    const CellOverlayLayout placed = OverlayCellLayout(scene.pc, layout);
    const auto& markers = scene.pc.overlay().markers;
    ASSERT_EQ(placed.markers.size(), markers.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
      const Box& box = placed.markers[i];
      // The whole shape on the picture: the disc at the edge is moved in, never cut.
      EXPECT_TRUE(box.Inside({0, 0, layout.columns(), layout.rows()})) << i;
      int dots = 0;
      for (int ty = box.top; ty < box.bottom; ++ty)
        for (int tx = box.left; tx < box.right; ++tx) {
          const PictureCell& cell = picture[static_cast<std::size_t>(ty * layout.columns() + tx)];
          if (!Dots(cell.ch)) continue;
          // No dot of the coast in a marker's cell, and never the map's colour.
          EXPECT_NE(cell.fg, kMap) << "marker " << i << " cell " << tx << "," << ty;
          if (cell.fg == MarkerColour(markers[i])) dots += DotCount(cell.ch);
        }
      // Cross 5 dots, station ring 12, chosen disc 37 (seven across).
      const int expected = markers[i].kind == OverlayMarker::Kind::Chosen    ? 37
                           : markers[i].kind == OverlayMarker::Kind::Station ? 12
                                                                             : 5;
      EXPECT_EQ(dots, expected) << "marker " << i;
    }
  }
}

TEST(OverlayCells, NamesBesideTheirMarkersInTheirColoursApartAndOffTheText) {
  Scene scene;
  for (const CellSize& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const GraphicsLayout layout(size.columns, size.rows);
    const std::vector<PictureCell> base = GraphicsPicture(scene.pc, layout, true, Marks::LeftOut);
    const std::vector<PictureCell> picture = CellPicture(scene.pc, layout);
    const CellOverlayLayout placed = OverlayCellLayout(scene.pc, layout);
    const auto& markers = scene.pc.overlay().markers;
    for (std::size_t i = 0; i < markers.size(); ++i) {
      const Box& label = placed.labels[i];
      ASSERT_FALSE(label.empty()) << "no room for label " << i;
      for (std::size_t j = 0; j < markers.size(); ++j) {
        EXPECT_FALSE(label.Overlaps(placed.markers[j])) << i << " over marker " << j;
        if (j != i) {
          EXPECT_FALSE(label.Overlaps(placed.labels[j])) << i << " over label " << j;
        }
      }
      std::string shown;
      for (int tx = label.left; tx < label.right; ++tx) {
        const PictureCell& cell = picture[static_cast<std::size_t>(label.top * layout.columns() + tx)];
        EXPECT_TRUE(cell.text);
        EXPECT_EQ(cell.fg, MarkerColour(markers[i]));
        // The chosen and the tracked satellite's names stand out, reversed.
        EXPECT_EQ(cell.reverse, markers[i].kind == OverlayMarker::Kind::Chosen || markers[i].tracked);
        shown += static_cast<char>(cell.ch);
      }
      EXPECT_EQ(markers[i].label.rfind(shown, 0), 0u) << shown;
    }
    // The PC's characters are left as they are.
    for (std::size_t k = 0; k < base.size(); ++k) {
      if (base[k].text) {
        EXPECT_EQ(picture[k], base[k]) << "cell " << k;
      }
    }
  }
}

TEST(OverlayCells, NightBehindTheMapAndTheFootprintWhereTheMapHasNoDots) {
  Scene scene;
  const GraphicsLayout layout(160, 50);
  const std::vector<PictureCell> base = GraphicsPicture(scene.pc, layout, true, Marks::LeftOut);
  const std::vector<PictureCell> picture = CellPicture(scene.pc, layout);
  const CellOverlayLayout placed = OverlayCellLayout(scene.pc, layout);
  const int chosen = ColorsForMap(kMap).chosen;
  int night = 0, footprint = 0;
  for (int ty = 0; ty < layout.rows(); ++ty)
    for (int tx = 0; tx < layout.columns(); ++tx) {
      const auto k = static_cast<std::size_t>(ty * layout.columns() + tx);
      const bool dark = tx * 640 / 160 >= 500 && ty * 200 / 50 < 176 && !base[k].text;
      if (picture[k].bg == kNightBackground) ++night;
      EXPECT_EQ(picture[k].bg == kNightBackground, dark && !picture[k].text) << tx << "," << ty;
      // (The markers and the names stand over the map.)
      bool marker = false;
      for (const Box& m : placed.markers) marker = marker || m.Overlaps({tx, ty, tx + 1, ty + 1});
      for (const Box& m : placed.labels) marker = marker || m.Overlaps({tx, ty, tx + 1, ty + 1});
      if (marker) continue;
      // Footprint dots only where the map showed none; the coast keeps its own.
      if (Dots(picture[k].ch) && picture[k].fg == chosen) {
        EXPECT_FALSE(Dots(base[k].ch)) << "the footprint covers the coast at " << tx << "," << ty;
        ++footprint;
      }
      if (Dots(base[k].ch)) {
        EXPECT_EQ(picture[k].ch, base[k].ch) << "the coast at " << tx << "," << ty;
      }
    }
  EXPECT_GT(night, 30 * 40);
  EXPECT_GT(footprint, 40);
}

TEST(OverlayCells, OffLeavesThePictureAlone) {
  Scene scene;
  Overlay off = scene.pc.overlay();
  off.shown = false;
  scene.pc.SetOverlay(off);
  const GraphicsLayout layout(80, 25);
  std::vector<PictureCell> picture = GraphicsPicture(scene.pc, layout, true);
  const std::vector<PictureCell> before = picture;
  DrawOverlayCells(scene.pc, layout, true, picture);
  EXPECT_EQ(picture, before);
}

// Eight satellites crowded round the chosen one over Europe, the station among them:
// where names find room they keep a character (a cell, or the font's width) from the
// next name on their line, in the terminal's cells and in a window's pixels.
struct Crowd {
  Pc pc;
  Crowd() {
    pc.SetGraphicsMode();
    pc.Out(kColorSelectPort, kMap);
    Overlay o;
    o.shown = true;
    o.markers = {{OverlayMarker::Kind::Station, {320, 58}, "G0ABC", 0}};
    const char* names[] = {"CROWDA", "CROWDB", "CROWDC", "CROWDD", "CROWDE", "CROWDF", "CROWDG", "CROWDH"};
    for (int i = 0; i < 8; ++i)
      o.markers.push_back({i == 3 ? OverlayMarker::Kind::Chosen : OverlayMarker::Kind::Satellite,
                           {300.0f + 9.0f * static_cast<float>(i % 4), 60.0f + 5.0f * static_cast<float>(i / 4)},
                           names[i], i});
    pc.SetOverlay(o);
  }
};

bool CloseOnALine(const Box& a, const Box& b, int apart) {
  return a.Overlaps({b.left - apart, b.top, b.right + apart, b.bottom});
}

TEST(OverlayCells, CrowdedNamesKeepACellFromTheNext) {
  Crowd crowd;
  for (const CellSize& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const CellOverlayLayout placed = OverlayCellLayout(crowd.pc, GraphicsLayout(size.columns, size.rows));
    int named = 0;
    for (std::size_t i = 0; i < placed.labels.size(); ++i) {
      if (placed.labels[i].empty()) continue;
      ++named;
      for (std::size_t j = 0; j < placed.labels.size(); ++j) {
        if (j != i) {
          EXPECT_FALSE(CloseOnALine(placed.labels[i], placed.labels[j], 1)) << i << " next to " << j;
        }
      }
    }
    EXPECT_GE(named, 4);  // the crowd is named, not left bare
  }
}

TEST(OverlayPixels, CrowdedNamesKeepACharacterFromTheNext) {
  Crowd crowd;
  for (const auto& [width, height, font] : {std::tuple{640, 480, 1}, std::tuple{1280, 1000, 2}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const PixelOverlayLayout placed = OverlayPixelLayout(crowd.pc, width, height);
    int named = 0;
    for (std::size_t i = 0; i < placed.labels.size(); ++i) {
      if (placed.labels[i].empty()) continue;
      ++named;
      for (std::size_t j = 0; j < placed.labels.size(); ++j) {
        if (j != i) {
          EXPECT_FALSE(CloseOnALine(placed.labels[i], placed.labels[j], 8 * font)) << i << " next to " << j;
        }
      }
    }
    EXPECT_GE(named, 6);
  }
}

TEST(OverlayPixels, MarkersOfTheirOwnColourNamesApartTheDiscWhole) {
  Scene scene;
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{640, 480}, Size{1280, 1000}, Size{1440, 900}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const IndexedPicture picture = OverlayPixels(scene.pc, size.width, size.height);
    const PixelOverlayLayout placed = OverlayPixelLayout(scene.pc, size.width, size.height);
    const auto& markers = scene.pc.overlay().markers;
    for (std::size_t i = 0; i < markers.size(); ++i) {
      const Box& box = placed.markers[i];
      EXPECT_TRUE(box.Inside({0, 0, size.width, size.height})) << i;
      // The marker's shape in its colour, with a dark edge: no pixel of the coast on it.
      const int cx = (box.left + box.right - 1) / 2, cy = (box.top + box.bottom - 1) / 2;
      const int reach = (box.right - box.left - 1) / 2 - 1;
      const int colour = MarkerColour(markers[i]);
      int inColour = 0;
      for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
          const int dx = x - cx, dy = y - cy;
          const bool onShape = markers[i].kind == OverlayMarker::Kind::Satellite ? (std::abs(dx) <= 1 || std::abs(dy) <= 1)
                                                                                 : dx * dx + dy * dy <= reach * reach;
          if (!onShape) continue;
          EXPECT_NE(picture.at(x, y), kMap) << "marker " << i << " at " << dx << "," << dy;
          if (picture.at(x, y) == colour) ++inColour;
        }
      EXPECT_GT(inColour, 2 * reach) << "marker " << i;
      if (markers[i].kind == OverlayMarker::Kind::Chosen) {
        EXPECT_GT(inColour, 3 * (reach - 1) * (reach - 1)) << "the disc is not whole";
      }
      const Box& label = placed.labels[i];
      ASSERT_FALSE(label.empty()) << i;
      for (std::size_t j = 0; j < markers.size(); ++j) {
        EXPECT_FALSE(label.Overlaps(placed.markers[j])) << i << " " << j;
        if (j != i) {
          EXPECT_FALSE(label.Overlaps(placed.labels[j])) << i << " " << j;
        }
      }
    }
    // Away from the overlay the picture is the PC's: the coast in its colour, the night
    // side's background beside it.
    for (int y = 0; y < size.height; ++y) {
      const int py = y * 200 / size.height;
      const int x = size.width * 400 / 640;  // PC column 400
      EXPECT_EQ(picture.at(x, y) == kMap, py == 60) << y;
    }
    const int nightX = size.width * 600 / 640, nightY = size.height * 150 / 200;
    EXPECT_EQ(picture.at(nightX, nightY), kNightIndex);
  }
}

}  // namespace
