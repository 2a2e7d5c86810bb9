/*
 * Renders the PC's screen with the overlay on top into a palette-indexed picture of a requested
 * size. OverlayPixels makes the picture and palette, Arrange fixes where markers, labels and keys
 * go, and Draw paints back to front: base, paths, markers, sky plot, keys, labels. Anything
 * painted later covers what lies under it, so the order of those steps matters. Arrange and
 * ArrangeSky only compute geometry, which lets OverlayPixelLayout and SkyPlotCircle report the
 * same positions without drawing. Markers and labels are matched to the overlay's markers by index
 * throughout.
 */
#include "screen/overlay_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "screen/line_points.h"
#include "screen/overlay_colors.h"
#include "screen/terminal_pacing.h"
#include "screen/terminal_picture.h"
#include "screen/terminal_render.h"
#include "screen/window_picture.h"

namespace screen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The clamp comes first so that a coordinate far off the map still fits an int, and differences of
// two such results do too.
int Round(double v) { return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6))); }

// Draws on a picture it does not own, which must outlive it. Every shape ends in Set, which drops
// pixels outside, so callers may let shapes hang over the edge.
class Canvas {
 public:
  explicit Canvas(terminal::IndexedPicture& picture) : p_(picture) {}
  int width() const { return p_.width; }
  int height() const { return p_.height; }
  void Set(int x, int y, std::uint8_t index) {
    if (x < 0 || y < 0 || x >= p_.width || y >= p_.height) return;
    p_.pixels[static_cast<std::size_t>(y * p_.width + x)] = index;
  }
  void Fill(const Box& box, std::uint8_t index) {
    // The box is cut to the picture before the loops, so a large or partly outside box costs no
    // more than its visible part.
    for (int y = std::max(0, box.top); y < std::min(p_.height, box.bottom); ++y)
      for (int x = std::max(0, box.left); x < std::min(p_.width, box.right); ++x) Set(x, y, index);
  }
  // A square dot of `size` pixels centred on (x, y).
  void Dot(int x, int y, int size, std::uint8_t index) {
    // An odd size is centred, an even one leans right and down: size 3 covers offsets -1 to 1,
    // size 2 covers 0 to 1.
    const int from = -(size - 1) / 2;
    for (int dy = from; dy < from + size; ++dy)
      for (int dx = from; dx < from + size; ++dx) Set(x + dx, y + dy, index);
  }
  void Line(int x0, int y0, int x1, int y1, int size, std::uint8_t index) {
    // Both ends may lie outside, since Set clips, but a line is walked point by point, so an
    // extreme length is refused.
    if (std::abs(x1 - x0) > 4 * p_.width || std::abs(y1 - y0) > 4 * p_.height) return;  // nothing sensible to draw
    ForEachLinePoint(x0, y0, x1, y1, [&](int x, int y) { Dot(x, y, size, index); });
  }
  void Ring(int cx, int cy, double radius, int size, std::uint8_t index) {
    // Eight steps per pixel of radius put neighbouring points about 0.8 pixels apart (2 pi / 8),
    // so the ring has no gaps; small rings still get 32.
    const int steps = std::max(32, static_cast<int>(8 * radius));
    for (int k = 0; k < steps; ++k) {
      const double a = 2 * kPi * k / steps;
      Dot(cx + Round(radius * std::sin(a)), cy - Round(radius * std::cos(a)), size, index);
    }
  }
  void Disc(int cx, int cy, double radius, std::uint8_t index) {
    // Rounded up so that a fractional radius loses no pixels; the test inside uses the exact
    // radius.
    const int r = static_cast<int>(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= radius * radius) Set(cx + dx, cy + dy, index);
  }
  // Text in the 8x8 font, each font pixel `scale` x `scale`; `background` fills the
  // glyphs' cells unless it is negative.
  void Text(int x, int y, std::string_view text, int scale, std::uint8_t index, int background = -1) {
    for (char ch : text) {
      const auto& glyph = Glyph(ch);
      for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
          // Bit 7 of a font row is its leftmost pixel.
          const bool on = (glyph[static_cast<std::size_t>(gy)] >> (7 - gx) & 1) != 0;
          if (!on && background < 0) continue;
          const auto color = on ? index : static_cast<std::uint8_t>(background);
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx) Set(x + gx * scale + sx, y + gy * scale + sy, color);
        }
      x += 8 * scale;
    }
  }

 private:
  terminal::IndexedPicture& p_;
};

// The sizes of the overlay's parts at a picture of `width` pixels across.
struct Sizes {
  // Only the width sets the scale, so markers and letters keep their proportions when the picture
  // is stretched in height. At unit 2, font is 2 and line is 1 (1.2 rounded); at small units both
  // stop at 1.
  explicit Sizes(int width) : unit(width / static_cast<double>(kPixelWidth)) {
    font = std::max(1, Round(unit));
    line = std::max(1, Round(unit * 0.6));
  }
  double unit;  // picture pixels per PC pixel, across
  int font;     // font pixel size
  int line;     // thickness of thin lines
  // Distance from a marker's centre to its rim, without the dark edge. At unit 2 it is 9, 8 and
  // 14; the lower limits keep the shapes recognisable in small pictures.
  int Reach(OverlayMarker::Kind kind) const {
    switch (kind) {
      case OverlayMarker::Kind::Satellite: return std::max(3, Round(4.5 * unit));
      case OverlayMarker::Kind::Station: return std::max(3, Round(4 * unit));
      case OverlayMarker::Kind::Chosen: return std::max(5, Round(7 * unit));
    }
    return 3;
  }
};

// A marker's place in picture pixels. The box includes the dark edge, which reach does not, and
// its right and bottom lie one past the last pixel.
struct Place {
  int cx = 0, cy = 0, reach = 0;
  Box box;
};

Place PlaceMarker(const OverlayMarker& marker, const Sizes& sizes, int width, int height) {
  Place place;
  place.reach = sizes.Reach(marker.kind);
  // With r 15 in a picture 1280 wide the centre stays within 15 and 1264, and the box then ends at
  // 1280 at most.
  const int r = place.reach + 1;  // the outline too
  // The whole marker on the picture: one at the map's edge is moved in, never cut.
  place.cx = std::clamp(Round((marker.at.x + 0.5) * width / kPixelWidth), r, std::max(r, width - 1 - r));
  // The half takes the middle of the PC pixel. The upper limit is never below r, as std::clamp
  // needs its limits in order even when the picture is smaller than the marker.
  place.cy = std::clamp(Round((marker.at.y + 0.5) * height / kPixelHeight), r, std::max(r, height - 1 - r));
  place.box = {place.cx - r, place.cy - r, place.cx + r + 1, place.cy + r + 1};
  return place;
}

Box SkyBox(const SkyPlot& sky, int width, int height) {
  return {sky.left * width / kPixelWidth, sky.top * height / kPixelHeight, sky.right * width / kPixelWidth,
          sky.bottom * height / kPixelHeight};
}

// The overlay's keys at the top right, below any of the PC's characters there.
Box KeysBox(const std::string& keys, const Sizes& sizes, int width, int height, const std::vector<Box>& text) {
  // An empty box tells Draw that there are no keys to write.
  if (keys.empty()) return {};
  const int w = static_cast<int>(keys.size()) * 8 * sizes.font, h = 8 * sizes.font;
  // Starts one font pixel from the top and right edges. Ten characters at font 2 in a width of
  // 1280 give left 1118, right 1278, top 2 and bottom 18.
  Box box{width - w - sizes.font, sizes.font, width - sizes.font, sizes.font + h};
  // Moving below one box can run into another that was already checked, so the list is gone
  // through again until nothing moves. Each move goes down, so the loop ends, at the latest when
  // the box passes the picture's bottom.
  for (bool moved = true; moved && box.bottom <= height;) {
    moved = false;
    for (const Box& t : text)
      if (t.Overlaps(box)) {
        box.top = t.bottom + sizes.font;
        box.bottom = box.top + h;
        moved = true;
      }
  }
  return box;
}

// The entries of markers and labels follow the overlay's markers one for one; Draw looks them up
// by the marker's index.
struct Layout {
  std::vector<Place> markers;
  std::vector<PlacedLabel> labels;
  Box keys;
};

// The PC's characters over the graphics, as boxes of the picture.
std::vector<Box> TextBoxes(const Pc& pc, int width, int height) {
  // An edge shared by two characters comes from the same formula for both, so their boxes meet
  // without a gap at any scale: at 1.5 the first column ends at 12 and the second starts there.
  std::vector<Box> boxes;
  const terminal::TextGrid text = terminal::TextCells(pc);
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      if (text[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)])
        boxes.push_back({(column - 1) * 8 * width / kPixelWidth, (row - 1) * 8 * height / kPixelHeight,
                         column * 8 * width / kPixelWidth, row * 8 * height / kPixelHeight});
  return boxes;
}

// The order counts: the keys avoid the PC's text and the sky panel, and the labels then avoid all
// three.
Layout Arrange(const Pc& pc, int width, int height) {
  const Overlay& overlay = pc.overlay();
  const Sizes sizes(width);
  Layout out;
  std::vector<Box> keepClear = TextBoxes(pc, width, height);
  Box sky;
  // Without a plot, sky stays empty and hides no marker's name.
  if (overlay.sky) keepClear.push_back(sky = SkyBox(*overlay.sky, width, height));
  out.keys = KeysBox(overlay.keys, sizes, width, height, keepClear);
  keepClear.push_back(out.keys);
  std::vector<LabelRequest> requests;
  for (const OverlayMarker& marker : overlay.markers) {
    out.markers.push_back(PlaceMarker(marker, sizes, width, height));
    const Box& box = out.markers.back().box;
    // A hidden marker still gets a request, with an empty name, so that the labels stay in step
    // with the markers.
    requests.push_back({box, box.Overlaps(sky) ? std::string() : marker.label, NameStandsOut(marker)});
  }
  // A name is its glyphs with a font pixel of room above and below, on black, and a
  // character's width from the next name on its line.
  std::vector<PlacedLabel> placed = PlaceLabels(requests, 8 * sizes.font, 10 * sizes.font, sizes.font,
                                                {0, 0, width, height}, keepClear, 3, 8 * sizes.font);
  out.labels = std::move(placed);
  return out;
}

// The PC's picture scaled, without the marker plane, the night side's background where
// no pixel is set (not under the PC's characters).
void DrawBase(const Pc& pc, Canvas& canvas) {
  const int color = pc.colorSelect() & 15;
  const NightMask& night = pc.overlay().night;
  const terminal::TextGrid text = terminal::TextCells(pc);
  for (int y = 0; y < canvas.height(); ++y) {
    // Takes the nearest PC pixel at or before this one: a larger picture repeats pixels, a smaller
    // one skips some. As y is below the height, py stays inside the PC's screen.
    const int py = y * kPixelHeight / canvas.height();
    for (int x = 0; x < canvas.width(); ++x) {
      const int px = x * kPixelWidth / canvas.width();
      const auto byte = static_cast<std::size_t>(PixelByte(px, py));
      const int bit = PixelBit(px);
      // The XOR flips back the pixels held in the mark plane: 1 with 1 gives 0, and 0 with 1 gives
      // 1.
      const bool set = ((pc.videoBuffer()[byte] ^ pc.markPlane()[byte]) >> bit & 1) != 0;
      const bool dark = night.at(px, py) && !text[static_cast<std::size_t>(py / 8)][static_cast<std::size_t>(px / 8)];
      // A set pixel wins over the night background, so the map stays visible on the dark side.
      canvas.Set(x, y, set ? static_cast<std::uint8_t>(color) : dark ? kNightIndex : 0);
    }
  }
}

void DrawMarker(const OverlayMarker& marker, const Place& place, const Sizes& sizes, std::uint8_t color,
                Canvas& canvas) {
  const int r = place.reach;
  switch (marker.kind) {
    case OverlayMarker::Kind::Satellite:
      for (int t = -(sizes.line + 1); t <= sizes.line + 1; ++t) {  // a dark edge, then the cross
        canvas.Line(place.cx - r - 1, place.cy + t, place.cx + r + 1, place.cy + t, 1, 0);
        canvas.Line(place.cx + t, place.cy - r - 1, place.cx + t, place.cy + r + 1, 1, 0);
      }
      canvas.Line(place.cx - r, place.cy, place.cx + r, place.cy, sizes.line + 1, color);
      canvas.Line(place.cx, place.cy - r, place.cx, place.cy + r, sizes.line + 1, color);
      break;
    case OverlayMarker::Kind::Station:
      // Blanks the map inside the ring as well as around it.
      canvas.Disc(place.cx, place.cy, r + 1, 0);
      canvas.Ring(place.cx, place.cy, r - sizes.line / 2.0, sizes.line + 1, color);
      break;
    case OverlayMarker::Kind::Chosen:
      canvas.Disc(place.cx, place.cy, r + 1, 0);
      canvas.Disc(place.cx, place.cy, r, color);
      break;
  }
}

// The panel's parts: the title's row at the top, the lines' rows at the bottom, the
// plot between them inside a margin for the compass letters.
struct SkyLayout {
  Box panel;
  int titleTop = 0, linesTop = 0;
  SkyCircle circle;
};

// Works inwards from the panel's top and bottom and gives the circle what is left. DrawSky and
// SkyPlotCircle both use it, so the reported circle is the drawn one.
SkyLayout ArrangeSky(const SkyPlot& sky, const Sizes& sizes, int width, int height) {
  SkyLayout l;
  l.panel = SkyBox(sky, width, height);
  const int glyph = 8 * sizes.font;
  int top = l.panel.top + sizes.font;
  l.titleTop = top;
  if (!sky.title.empty()) top += glyph + sizes.font;
  // With font 1, two lines and a panel ending at 200, the plot ends at 181; the lines start at 182
  // and 191, and the last ends at 199.
  const int bottom = l.panel.bottom - sizes.font - static_cast<int>(sky.lines.size()) * (glyph + sizes.font);
  l.linesTop = bottom + sizes.font;
  // Has to hold a letter and the gap DrawSky leaves beside the circle (font + 1), which never
  // exceeds two font pixels.
  const int margin = glyph + 2 * sizes.font;
  const int across = l.panel.right - l.panel.left;
  // The tighter direction sets the radius: 120 across, 160 down and a margin of 10 give 50. In a
  // small panel it can be zero or negative, which DrawSky checks.
  l.circle = {l.panel.left + across / 2, (top + bottom) / 2, std::min(across - 2 * margin, bottom - top - 2 * margin) / 2};
  return l;
}

void DrawSky(const SkyPlot& sky, const OverlayColors& colors, const Sizes& sizes, Canvas& canvas) {
  const SkyLayout layout = ArrangeSky(sky, sizes, canvas.width(), canvas.height());
  const Box& panel = layout.panel;
  canvas.Fill(panel, 0);
  const int glyph = 8 * sizes.font;
  const auto plotColor = static_cast<std::uint8_t>(colors.plot);
  const auto bright = static_cast<std::uint8_t>(colors.chosen);
  const int width = panel.right - panel.left;
  if (!sky.title.empty()) {
    // Cut to the whole characters that fit. The limit at 0 matters because a negative count would
    // turn into a huge one in the cast.
    const std::string title = sky.title.substr(0, static_cast<std::size_t>(std::max(0, width / glyph)));
    canvas.Text(panel.left + (width - static_cast<int>(title.size()) * glyph) / 2, layout.titleTop, title, sizes.font,
                bright);
  }
  for (std::size_t i = 0; i < sky.lines.size(); ++i)
    canvas.Text(panel.left + glyph, layout.linesTop + static_cast<int>(i) * (glyph + sizes.font),
                sky.lines[i].substr(0, static_cast<std::size_t>(std::max(0, width / glyph - 1))), sizes.font,
                plotColor);
  // Undoes the step from bottom to linesTop in ArrangeSky; the two must change together.
  const int bottom = layout.linesTop - sizes.font;
  const int radius = layout.circle.radius;
  // Too small for a plot, but the title and the lines are already written.
  if (radius < 4) return;
  const int cx = layout.circle.cx, cy = layout.circle.cy;
  // A radius of 60 gives rings of 60, 40 and 20.
  for (int ring = 0; ring < 3; ++ring) canvas.Ring(cx, cy, radius * (3 - ring) / 3.0, 1, plotColor);
  canvas.Line(cx - radius, cy, cx + radius, cy, 1, plotColor);
  canvas.Line(cx, cy - radius, cx, cy + radius, 1, plotColor);
  const int gap = sizes.font + 1;
  canvas.Text(cx - glyph / 2, cy - radius - gap - glyph, "N", sizes.font, plotColor);
  canvas.Text(cx - glyph / 2, cy + radius + gap, "S", sizes.font, plotColor);
  canvas.Text(cx - radius - gap - glyph, cy - glyph / 2, "W", sizes.font, plotColor);
  canvas.Text(cx + radius + gap, cy - glyph / 2, "E", sizes.font, plotColor);
  // Positions come as fractions of the radius from the centre: x 0.5 at radius 60 lands 30 pixels
  // to the right.
  auto at = [&](const SkyPoint& p) {
    const OverlayPoint u = SkyPlotPosition(p);
    return std::pair<int, int>{cx + Round(static_cast<double>(u.x) * radius), cy + Round(static_cast<double>(u.y) * radius)};
  };
  const auto trackColor = static_cast<std::uint8_t>(colors.Satellite(sky.slot));
  // Written as i + 1 < size so that an empty track does not wrap around; a single point draws no
  // line.
  for (std::size_t i = 0; i + 1 < sky.track.size(); ++i) {
    const auto [x0, y0] = at(sky.track[i]);
    const auto [x1, y1] = at(sky.track[i + 1]);
    canvas.Line(x0, y0, x1, y1, sizes.line + 1, trackColor);
  }
  std::vector<LabelRequest> requests;
  const int mark = 2 * sizes.font + 1;
  // The marks' names keep clear of the track: of its points and the middles between.
  std::vector<Box> keepClear;
  const int clear = sizes.line + 1;
  // Unlike the drawing loop this one includes the last point, paired with itself, so even a track
  // of one point is kept clear.
  for (std::size_t i = 0; i < sky.track.size(); ++i) {
    const auto [x0, y0] = at(sky.track[i]);
    const auto [x1, y1] = at(sky.track[i + 1 < sky.track.size() ? i + 1 : i]);
    for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{(x0 + x1) / 2, (y0 + y1) / 2}})
      keepClear.push_back({x - clear, y - clear, x + clear + 1, y + clear + 1});
  }
  for (const SkyPlot::Mark& m : sky.marks) {
    const auto [x, y] = at(m.at);
    canvas.Dot(x, y, mark, bright);
    // The box is wider than the dot so that the name does not touch it: at font 1 the dot is 3
    // pixels across and the box 7.
    requests.push_back({{x - mark, y - mark, x + mark + 1, y + mark + 1}, m.text, false});
  }
  // Drawn after the track and marks so that it stays on top, and kept clear before the names are
  // placed below.
  if (sky.now) {
    const auto [x, y] = at(*sky.now);
    const int r = 3 * sizes.font + 1;
    canvas.Disc(x, y, r + 1, 0);
    canvas.Disc(x, y, r, bright);
    keepClear.push_back({x - r, y - r, x + r + 1, y + r + 1});
  }
  const Box bounds{panel.left, panel.top, panel.right, bottom};
  for (const PlacedLabel& label : PlaceLabels(requests, glyph, glyph, sizes.font, bounds, keepClear))
    if (!label.box.empty()) canvas.Text(label.box.left, label.box.top, label.text, sizes.font, bright, 0);
}

// Paints everything from back to front. While the overlay is shown, arranged must come from
// Arrange for the same pc and picture size.
void Draw(const Pc& pc, terminal::IndexedPicture& picture, const Layout* arranged) {
  Canvas canvas(picture);
  DrawBase(pc, canvas);
  const Overlay& overlay = pc.overlay();
  // Returns before arranged is read, so an empty Layout will do while the overlay is hidden.
  if (!overlay.shown) return;
  const OverlayColors colors = ColorsForMap(pc.colorSelect());
  const Sizes sizes(picture.width);
  for (const OverlayPath& path : overlay.paths) {
    const auto color = static_cast<std::uint8_t>(PathColorOf(overlay, colors, path.slot));
    for (const auto& run : path.runs)
      for (std::size_t i = 0; i + 1 < run.size(); ++i)
        canvas.Line(Round((run[i].x + 0.5) * picture.width / kPixelWidth),
                    Round((run[i].y + 0.5) * picture.height / kPixelHeight),
                    Round((run[i + 1].x + 0.5) * picture.width / kPixelWidth),
                    Round((run[i + 1].y + 0.5) * picture.height / kPixelHeight), sizes.line, color);
  }
  // The chosen satellite over the station over the others.
  for (int rank = 0; rank < 3; ++rank)
    for (std::size_t i = 0; i < overlay.markers.size(); ++i) {
      const OverlayMarker& m = overlay.markers[i];
      // One pass per rank keeps markers of equal rank in the overlay's order, the later one on
      // top.
      const int r = m.kind == OverlayMarker::Kind::Chosen ? 2 : m.kind == OverlayMarker::Kind::Station ? 1 : 0;
      if (r == rank)
        DrawMarker(m, arranged->markers[i], sizes, static_cast<std::uint8_t>(MarkerColorOf(m, colors)), canvas);
    }
  // Comes after paths and markers so that the panel covers those beneath it.
  if (overlay.sky) DrawSky(*overlay.sky, colors, sizes, canvas);
  if (!arranged->keys.empty())
    canvas.Text(arranged->keys.left, arranged->keys.top, overlay.keys, sizes.font,
                static_cast<std::uint8_t>(colors.keys), 0);
  for (std::size_t i = 0; i < overlay.markers.size(); ++i) {
    const PlacedLabel& label = arranged->labels[i];
    if (label.box.empty()) continue;
    const OverlayMarker& m = overlay.markers[i];
    const auto color = static_cast<std::uint8_t>(MarkerColorOf(m, colors));
    const bool chosen = NameStandsOut(m);  // its name reversed
    canvas.Fill(label.box, chosen ? color : 0);
    // Moved down by the font pixel of room that Arrange added above the glyphs.
    canvas.Text(label.box.left, label.box.top + sizes.font, label.text, sizes.font, chosen ? 0 : color);
  }
}

}  // namespace

SkyCircle SkyPlotCircle(const SkyPlot& sky, int width, int height) {
  return ArrangeSky(sky, Sizes(width), width, height).circle;
}

terminal::IndexedPicture OverlayPixels(const Pc& pc, int width, int height) {
  terminal::IndexedPicture picture;
  // At least one pixel each way, so a zero or negative size cannot reach the casts in the
  // allocation.
  picture.width = std::max(1, width);
  picture.height = std::max(1, height);
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
  // The first sixteen entries sit at their CGA numbers, so colour numbers serve directly as pixel
  // values; the night colour must follow them, at index 16.
  for (int c = 0; c < 16; ++c) picture.palette.push_back(window::CgaRgb(c));
  picture.palette.push_back(NightRgb(pc.colorSelect()));
  const Layout arranged = pc.overlay().shown ? Arrange(pc, picture.width, picture.height) : Layout{};
  Draw(pc, picture, &arranged);
  return picture;
}

// Arranges without drawing, and does so whether or not the overlay is shown.
PixelOverlayLayout OverlayPixelLayout(const Pc& pc, int width, int height) {
  const Layout arranged = Arrange(pc, width, height);
  PixelOverlayLayout out;
  for (const Place& p : arranged.markers) out.markers.push_back(p.box);
  for (const PlacedLabel& l : arranged.labels) out.labels.push_back(l.box);
  return out;
}

// Adds the mark plane and the colour to the screen's digest, as DrawBase depends on both.
std::uint64_t OverlayPictureDigest(const Pc& pc) {
  std::uint64_t digest = terminal::ScreenDigest(pc);  // the overlay too, while it is shown
  // Each step copies eight bytes, so the plane's size must be a multiple of eight.
  for (std::size_t i = 0; i < pc.markPlane().size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, pc.markPlane().data() + i, 8);
    // Multiplying after each XOR makes a word's position count, so the same words in another order
    // give another digest. Overflow simply wraps in unsigned arithmetic.
    digest = (digest ^ word) * 0x100000001b3u;
  }
  return (digest ^ static_cast<std::uint64_t>(pc.colorSelect())) * 0x100000001b3u;
}

void OverlayRgb(const Pc& pc, int width, int height, std::vector<std::uint32_t>& rgb) {
  const terminal::IndexedPicture picture = OverlayPixels(pc, width, height);
  // Sized from the picture, not from the arguments, because OverlayPixels raises sizes below 1.
  rgb.resize(picture.pixels.size());
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = picture.palette[picture.pixels[i]];
}

}  // namespace screen
