#include "screen/overlay_cells.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "screen/line_points.h"
#include "screen/overlay_colors.h"
#include "screen/terminal_render.h"

namespace screen::terminal {

namespace {

// Braille dot bits by dot row for the left and right column of dots.
constexpr unsigned kLeftDots[4] = {0x01, 0x02, 0x04, 0x40};
constexpr unsigned kRightDots[4] = {0x08, 0x10, 0x20, 0x80};

// Dot shapes of the markers, offsets from the centre dot, and how far they reach.
struct Shape {
  std::vector<std::pair<int, int>> dots;
  int reach = 0;
};

Shape MarkerShape(OverlayMarker::Kind kind) {
  Shape shape;
  switch (kind) {
    case OverlayMarker::Kind::Satellite:  // a cross three dots across
      shape.reach = 1;
      shape.dots = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      break;
    case OverlayMarker::Kind::Station:  // a ring five dots across
      shape.reach = 2;
      for (int d = -1; d <= 1; ++d) shape.dots.insert(shape.dots.end(), {{-2, d}, {2, d}, {d, -2}, {d, 2}});
      break;
    case OverlayMarker::Kind::Chosen:  // a disc seven dots across
      shape.reach = 3;
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
          if (dx * dx + dy * dy <= 10) shape.dots.emplace_back(dx, dy);
      break;
  }
  return shape;
}

int Rank(OverlayMarker::Kind kind) {
  switch (kind) {
    case OverlayMarker::Kind::Satellite: return 0;
    case OverlayMarker::Kind::Station: return 1;
    case OverlayMarker::Kind::Chosen: return 2;
  }
  return 0;
}

char32_t CharOf(char ch, bool utf8) {
  const auto code = static_cast<unsigned char>(ch);
  if (utf8) return PcCharToUnicode(code);
  return code >= 0x20 && code < 0x7F ? code : U'?';
}

// The picture's cells with their dots: a layer of dots keeps, per cell, its braille bits.
class Cells {
 public:
  Cells(const GraphicsLayout& layout, std::vector<PictureCell>& picture)
      : columns_(layout.columns()), rows_(layout.rows()), picture_(picture) {}
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int dotsWide() const { return 2 * columns_; }
  int dotsHigh() const { return 4 * rows_; }
  bool Has(int tx, int ty) const { return tx >= 0 && tx < columns_ && ty >= 0 && ty < rows_; }
  PictureCell& at(int tx, int ty) { return picture_[static_cast<std::size_t>(ty * columns_ + tx)]; }
  // PC pixels to dots.
  double DotX(double x) const { return x * dotsWide() / kPixelWidth; }
  double DotY(double y) const { return y * dotsHigh() / kPixelHeight; }
  // Cells to PC pixels: the centre of a cell.
  int PixelXOf(int tx) const { return static_cast<int>((2 * tx + 1) * kPixelWidth / (2 * columns_)); }
  int PixelYOf(int ty) const { return static_cast<int>((2 * ty + 1) * kPixelHeight / (2 * rows_)); }
  // A blank cell of the map (no character, no dots).
  bool Blank(int tx, int ty) { return !at(tx, ty).text && at(tx, ty).ch == U' '; }
  void Text(int tx, int ty, std::string_view text, int fg, bool utf8, bool reverse = false) {
    for (char ch : text) {
      if (Has(tx, ty)) at(tx, ty) = PictureCell{CharOf(ch, utf8), fg, 0, reverse, true};
      ++tx;
    }
  }

 private:
  int columns_, rows_;
  std::vector<PictureCell>& picture_;
};

class DotLayer {
 public:
  explicit DotLayer(const Cells& cells)
      : columns_(cells.columns()), rows_(cells.rows()), bits_(static_cast<std::size_t>(columns_ * rows_), 0) {}
  void Set(int dx, int dy) {
    if (dx < 0 || dy < 0 || dx >= 2 * columns_ || dy >= 4 * rows_) return;
    bits_[static_cast<std::size_t>((dy / 4) * columns_ + dx / 2)] |= (dx % 2 == 0 ? kLeftDots : kRightDots)[dy % 4];
  }
  // Dots from (x0, y0) to (x1, y1), both ends set.
  void Line(int x0, int y0, int x1, int y1) {
    if (std::abs(x1 - x0) > 4 * 2 * columns_ || std::abs(y1 - y0) > 4 * 4 * rows_) return;  // nothing sensible to draw
    ForEachLinePoint(x0, y0, x1, y1, [this](int x, int y) { Set(x, y); });
  }
  unsigned at(int tx, int ty) const { return bits_[static_cast<std::size_t>(ty * columns_ + tx)]; }

 private:
  int columns_, rows_;
  std::vector<unsigned> bits_;
};

int Round(double v) { return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6))); }

char32_t DotsChar(unsigned dots, bool utf8, char32_t ascii) { return utf8 ? 0x2800 + dots : ascii; }

struct MarkerPlace {
  int cx = 0, cy = 0;  // centre dot
  Shape shape;
  Box cells;           // the cells the shape covers
};

MarkerPlace PlaceMarker(const Cells& cells, const OverlayMarker& marker) {
  MarkerPlace place;
  place.shape = MarkerShape(marker.kind);
  const int reach = place.shape.reach;
  // The whole shape on the picture: a marker at the map's edge is moved in, never cut.
  place.cx = std::clamp(static_cast<int>(std::floor(cells.DotX(marker.at.x + 0.5))), reach, cells.dotsWide() - 1 - reach);
  place.cy = std::clamp(static_cast<int>(std::floor(cells.DotY(marker.at.y + 0.5))), reach, cells.dotsHigh() - 1 - reach);
  place.cells = {(place.cx - reach) / 2, (place.cy - reach) / 4, (place.cx + reach) / 2 + 1, (place.cy + reach) / 4 + 1};
  return place;
}

// The sky plot's panel, in cells.
Box SkyCells(const Cells& cells, const SkyPlot& sky) {
  Box box{static_cast<int>(std::floor(static_cast<double>(sky.left) * cells.columns() / kPixelWidth)),
          static_cast<int>(std::floor(static_cast<double>(sky.top) * cells.rows() / kPixelHeight)),
          static_cast<int>(std::ceil(static_cast<double>(sky.right) * cells.columns() / kPixelWidth)),
          static_cast<int>(std::ceil(static_cast<double>(sky.bottom) * cells.rows() / kPixelHeight))};
  box.left = std::clamp(box.left, 0, cells.columns());
  box.right = std::clamp(box.right, box.left, cells.columns());
  box.top = std::clamp(box.top, 0, cells.rows());
  box.bottom = std::clamp(box.bottom, box.top, cells.rows());
  return box;
}

// The overlay's keys at the right end of the first row free of the PC's characters
// there (the map's first row may hold the links' state).
Box KeysCells(Cells& cells, const std::string& keys) {
  if (keys.empty()) return {};
  const int width = std::min(static_cast<int>(keys.size()), cells.columns());
  for (int ty = 0; ty < cells.rows(); ++ty) {
    bool free = true;
    for (int tx = cells.columns() - width; tx < cells.columns() && free; ++tx) free = !cells.at(tx, ty).text;
    if (free) return {cells.columns() - width, ty, cells.columns(), ty + 1};
  }
  return {};
}

// Markers and labels as DrawOverlayCells places them.
struct Layout {
  std::vector<MarkerPlace> markers;
  std::vector<PlacedLabel> labels;
  Box keys;
};

Layout Arrange(const Pc& pc, Cells& cells) {
  const Overlay& overlay = pc.overlay();
  Layout out;
  std::vector<Box> keepClear;
  // The PC's text stays readable: no label goes over a printed character.
  for (int ty = 0; ty < cells.rows(); ++ty)
    for (int tx = 0; tx < cells.columns(); ++tx)
      if (cells.at(tx, ty).text) keepClear.push_back({tx, ty, tx + 1, ty + 1});
  Box sky;
  if (overlay.sky) keepClear.push_back(sky = SkyCells(cells, *overlay.sky));
  out.keys = KeysCells(cells, overlay.keys);
  keepClear.push_back(out.keys);
  std::vector<LabelRequest> requests;
  for (const OverlayMarker& marker : overlay.markers) {
    out.markers.push_back(PlaceMarker(cells, marker));
    const Box& box = out.markers.back().cells;
    // A marker under the sky panel is hidden, and so is its name.
    requests.push_back({box, box.Overlaps(sky) ? std::string() : marker.label, NameStandsOut(marker)});
  }
  // A cell between a name and the next on its line, so that two never read as one.
  out.labels = PlaceLabels(requests, 1, 1, 0, {0, 0, cells.columns(), cells.rows()}, keepClear, 3, 1);
  return out;
}

void DrawNight(const Overlay& overlay, Cells& cells) {
  if (overlay.night.bits.empty()) return;
  for (int ty = 0; ty < cells.rows(); ++ty)
    for (int tx = 0; tx < cells.columns(); ++tx)
      if (!cells.at(tx, ty).text && overlay.night.at(cells.PixelXOf(tx), cells.PixelYOf(ty)))
        cells.at(tx, ty).bg = kNightBackground;
}

// Thin lines in the cells the map leaves blank.
void DrawPaths(const Overlay& overlay, const OverlayColors& colors, Cells& cells, bool utf8) {
  for (const OverlayPath& path : overlay.paths) {
    DotLayer dots(cells);
    for (const auto& run : path.runs)
      for (std::size_t i = 0; i < run.size(); ++i) {
        const OverlayPoint& a = run[i];
        const OverlayPoint& b = run[i + 1 < run.size() ? i + 1 : i];
        dots.Line(Round(cells.DotX(a.x + 0.5)), Round(cells.DotY(a.y + 0.5)), Round(cells.DotX(b.x + 0.5)),
                  Round(cells.DotY(b.y + 0.5)));
      }
    const int color = PathColorOf(overlay, colors, path.slot);
    for (int ty = 0; ty < cells.rows(); ++ty)
      for (int tx = 0; tx < cells.columns(); ++tx) {
        const unsigned d = dots.at(tx, ty);
        if (d == 0 || !cells.Blank(tx, ty)) continue;
        PictureCell& cell = cells.at(tx, ty);
        cell.ch = DotsChar(d, utf8, U'.');
        cell.fg = color;
      }
  }
}

// Each marker's cells show its own dots only, in its colour; where markers meet, the
// chosen one wins, then the station.
void DrawMarkers(const Overlay& overlay, const Layout& arranged, const OverlayColors& colors, Cells& cells,
                 bool utf8) {
  std::vector<std::size_t> order(overlay.markers.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return Rank(overlay.markers[a].kind) < Rank(overlay.markers[b].kind);
  });
  for (std::size_t i : order) {
    const OverlayMarker& marker = overlay.markers[i];
    const MarkerPlace& place = arranged.markers[i];
    const int color = MarkerColorOf(marker, colors);
    if (!utf8) {
      const int tx = place.cx / 2, ty = place.cy / 4;
      if (cells.Has(tx, ty) && !cells.at(tx, ty).text) {
        const char32_t symbol = marker.kind == OverlayMarker::Kind::Chosen    ? U'@'
                                : marker.kind == OverlayMarker::Kind::Station ? U'o'
                                                                              : U'+';
        PictureCell& cell = cells.at(tx, ty);
        cell.ch = symbol;
        cell.fg = color;
      }
      continue;
    }
    DotLayer dots(cells);
    for (const auto& [dx, dy] : place.shape.dots) dots.Set(place.cx + dx, place.cy + dy);
    for (int ty = place.cells.top; ty < place.cells.bottom; ++ty)
      for (int tx = place.cells.left; tx < place.cells.right; ++tx) {
        if (!cells.Has(tx, ty) || cells.at(tx, ty).text) continue;
        const unsigned d = dots.at(tx, ty);
        if (d == 0) continue;
        PictureCell& cell = cells.at(tx, ty);
        cell.ch = 0x2800 + d;
        cell.fg = color;
      }
  }
}

void DrawLabels(const Overlay& overlay, const Layout& arranged, const OverlayColors& colors, Cells& cells,
                bool utf8) {
  for (std::size_t i = 0; i < overlay.markers.size(); ++i) {
    const PlacedLabel& label = arranged.labels[i];
    if (label.box.empty()) continue;
    const OverlayMarker& marker = overlay.markers[i];
    cells.Text(label.box.left, label.box.top, label.text, MarkerColorOf(marker, colors), utf8, NameStandsOut(marker));
  }
}

// The sky plot: a blank panel, the title on its first row and the lines on its last,
// between them the rings of 0, 30 and 60 degrees with N, E, S and W outside, the track,
// its marks named, and the satellite's point now.
// The panel's parts: the title on its first row, the lines on its last, between them
// the plot with a row (or column) of letters on each side.
struct SkyLayout {
  Box panel, area;
  int linesTop = 0;
  SkyCircle circle;  // in dots
};

SkyLayout ArrangeSky(const Cells& cells, const SkyPlot& sky) {
  SkyLayout l;
  l.panel = SkyCells(cells, sky);
  l.linesTop = l.panel.bottom - static_cast<int>(sky.lines.size());
  l.area = {l.panel.left + 1, l.panel.top + (sky.title.empty() ? 0 : 1) + 1, l.panel.right - 1, l.linesTop - 1};
  const int dotsW = 2 * (l.area.right - l.area.left), dotsH = 4 * (l.area.bottom - l.area.top);
  l.circle = {2 * l.area.left + dotsW / 2, 4 * l.area.top + dotsH / 2, std::min(dotsW, dotsH) / 2 - 1};
  return l;
}

void DrawSky(const SkyPlot& sky, const OverlayColors& colors, Cells& cells, bool utf8) {
  const SkyLayout layout = ArrangeSky(cells, sky);
  const Box& panel = layout.panel;
  for (int ty = panel.top; ty < panel.bottom; ++ty)
    for (int tx = panel.left; tx < panel.right; ++tx) cells.at(tx, ty) = PictureCell{};
  if (panel.empty()) return;
  const int width = panel.right - panel.left;
  if (!sky.title.empty()) {
    const std::string title = sky.title.substr(0, static_cast<std::size_t>(width));
    cells.Text(panel.left + (width - static_cast<int>(title.size())) / 2, panel.top, title, colors.chosen, utf8);
  }
  const int linesTop = layout.linesTop;
  for (std::size_t i = 0; i < sky.lines.size(); ++i)
    cells.Text(panel.left + 1, linesTop + static_cast<int>(i),
               sky.lines[i].substr(0, static_cast<std::size_t>(std::max(0, width - 1))), colors.plot, utf8);
  const Box& area = layout.area;
  if (area.empty()) return;
  const int radius = layout.circle.radius;
  if (radius < 2) return;
  const int cx = layout.circle.cx, cy = layout.circle.cy;
  auto dotOf = [&](const SkyPoint& p) {
    const OverlayPoint u = SkyPlotPosition(p);
    return std::pair<int, int>{cx + Round(static_cast<double>(u.x) * radius), cy + Round(static_cast<double>(u.y) * radius)};
  };
  DotLayer rings(cells), track(cells), now(cells);
  for (int ring = 0; ring < 3; ++ring) {
    const double r = radius * (3 - ring) / 3.0;
    const int steps = std::max(24, static_cast<int>(8 * r));
    for (int k = 0; k < steps; ++k) {
      const double a = 2 * 3.14159265358979323846 * k / steps;
      rings.Set(cx + Round(r * std::sin(a)), cy - Round(r * std::cos(a)));
    }
  }
  for (std::size_t i = 0; i < sky.track.size(); ++i) {
    const auto [x0, y0] = dotOf(sky.track[i]);
    const auto [x1, y1] = dotOf(sky.track[i + 1 < sky.track.size() ? i + 1 : i]);
    track.Line(x0, y0, x1, y1);
  }
  Box nowBox;
  if (sky.now) {
    const auto [x, y] = dotOf(*sky.now);
    for (const auto& [dx, dy] : MarkerShape(OverlayMarker::Kind::Satellite).dots) now.Set(x + dx, y + dy);
    nowBox = {(x - 1) / 2, (y - 1) / 4, (x + 1) / 2 + 1, (y + 1) / 4 + 1};
  }
  const int trackColor = colors.Satellite(sky.slot);
  for (int ty = area.top; ty < area.bottom; ++ty)
    for (int tx = area.left; tx < area.right; ++tx) {
      PictureCell& cell = cells.at(tx, ty);
      if (const unsigned d = now.at(tx, ty)) {
        cell = PictureCell{DotsChar(d, utf8, U'@'), colors.chosen};
      } else if (const unsigned t = track.at(tx, ty)) {
        cell = PictureCell{DotsChar(t, utf8, U'*'), trackColor};
      } else if (const unsigned r = rings.at(tx, ty)) {
        cell = PictureCell{DotsChar(r, utf8, U'.'), colors.plot};
      }
    }
  const int top = (cy - radius) / 4 - 1, bottom = (cy + radius) / 4 + 1;
  const int left = (cx - radius) / 2 - 1, right = (cx + radius) / 2 + 1;
  cells.Text(cx / 2, std::max(top, panel.top), "N", colors.plot, utf8);
  cells.Text(cx / 2, std::min(bottom, linesTop - 1), "S", colors.plot, utf8);
  cells.Text(std::max(left, panel.left), cy / 4, "W", colors.plot, utf8);
  cells.Text(std::min(right, panel.right - 1), cy / 4, "E", colors.plot, utf8);
  // The marks' names beside their points, clear of the letters and of each other.
  std::vector<LabelRequest> requests;
  for (const SkyPlot::Mark& mark : sky.marks) {
    const auto [x, y] = dotOf(mark.at);
    requests.push_back({{x / 2, y / 4, x / 2 + 1, y / 4 + 1}, mark.text, false});
  }
  std::vector<Box> keepClear{{cx / 2, top, cx / 2 + 1, top + 1},
                             {cx / 2, bottom, cx / 2 + 1, bottom + 1},
                             {left, cy / 4, left + 1, cy / 4 + 1},
                             {right, cy / 4, right + 1, cy / 4 + 1}};
  if (!nowBox.empty()) keepClear.push_back(nowBox);
  // ... and of the track.
  for (int ty = area.top; ty < area.bottom; ++ty)
    for (int tx = area.left; tx < area.right; ++tx)
      if (track.at(tx, ty) != 0) keepClear.push_back({tx, ty, tx + 1, ty + 1});
  const Box bounds{panel.left, panel.top + (sky.title.empty() ? 0 : 1), panel.right, linesTop};
  const std::vector<PlacedLabel> placed = PlaceLabels(requests, 1, 1, 0, bounds, keepClear);
  for (const PlacedLabel& label : placed)
    if (!label.box.empty()) cells.Text(label.box.left, label.box.top, label.text, colors.chosen, utf8);
}

}  // namespace

void DrawOverlayCells(const Pc& pc, const GraphicsLayout& layout, bool utf8, std::vector<PictureCell>& picture) {
  const Overlay& overlay = pc.overlay();
  if (!overlay.shown) return;
  const OverlayColors colors = ColorsForMap(pc.colorSelect());
  Cells cells(layout, picture);
  const Layout arranged = Arrange(pc, cells);
  DrawNight(overlay, cells);
  DrawPaths(overlay, colors, cells, utf8);
  DrawMarkers(overlay, arranged, colors, cells, utf8);
  if (overlay.sky) DrawSky(*overlay.sky, colors, cells, utf8);
  if (!arranged.keys.empty())
    cells.Text(arranged.keys.left, arranged.keys.top,
               overlay.keys.substr(0, static_cast<std::size_t>(arranged.keys.right - arranged.keys.left)), colors.keys,
               utf8);
  DrawLabels(overlay, arranged, colors, cells, utf8);
}

SkyCircle SkyPlotDots(const SkyPlot& sky, const GraphicsLayout& layout) {
  std::vector<PictureCell> picture(static_cast<std::size_t>(layout.columns() * layout.rows()));
  const Cells cells(layout, picture);
  return ArrangeSky(cells, sky).circle;
}

CellOverlayLayout OverlayCellLayout(const Pc& pc, const GraphicsLayout& layout) {
  std::vector<PictureCell> picture = GraphicsPicture(pc, layout, true, Marks::LeftOut);
  Cells cells(layout, picture);
  const Layout arranged = Arrange(pc, cells);
  CellOverlayLayout out;
  for (const MarkerPlace& m : arranged.markers) out.markers.push_back(m.cells);
  for (const PlacedLabel& l : arranged.labels) out.labels.push_back(l.box);
  return out;
}

}  // namespace screen::terminal
