/*
 * Turns the graphics buffer into rows of terminal cells, each holding a printed character or a
 * pattern of pixels in one colour. GraphicsLayout fixes which pixels and PC cells a terminal cell
 * stands for, TextCells finds the characters still intact, and PictureRow combines both for one
 * terminal row. GraphicsPicture runs it for the whole picture, PictureCache::Picture for the rows
 * it finds changed against its saved copies. GraphicsCursor follows the same layout and runs, so
 * the cursor lands where the characters are shown.
 */
#include "screen/terminal_picture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "screen/terminal_render.h"

namespace screen::terminal {

namespace {

// A pixel as the picture reads it.
constexpr std::uint8_t kSet = 1;
// A bit apart from kSet, so that a pixel can be both (3), and p != 0 asks for either.
constexpr std::uint8_t kMarked = 2;

// Braille dot bits by dot row for the left and right column of dots.
constexpr unsigned kLeftDots[4] = {0x01, 0x02, 0x04, 0x40};
// The bottom row's bits do not continue the order of the three above, because Unicode numbers the
// fourth row of dots after the first six.
constexpr unsigned kRightDots[4] = {0x08, 0x10, 0x20, 0x80};

// The first column (from 0) of the run of printed characters holding `column`.
int RunStart(const TextGrid& text, int row, int column) {
  // The cell at `column` itself is not tested; callers do that first. With characters in columns 3
  // to 6, column 5 gives 3.
  const auto& line = text[static_cast<std::size_t>(row)];
  while (column > 0 && line[static_cast<std::size_t>(column - 1)]) --column;
  return column;
}

char32_t TextChar(const Cell& cell, bool utf8) {
  const auto code = static_cast<unsigned char>(cell.ch);
  if (utf8) return PcCharToUnicode(code);
  // Without UTF-8 only printable ASCII passes; NUL becomes a blank and the rest, 7Fh and the upper
  // half included, a question mark.
  return code >= 0x20 && code < 0x7F ? code : (code == 0 ? U' ' : U'?');
}

}  // namespace

TextGrid TextCells(const Pc& pc) {
  TextGrid text{};
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = pc.CellAt(row, column);
      // Both tests are needed: a cell drawn to look like a letter was not printed, and a printed
      // one that has been drawn over no longer matches its glyph and must show as pixels.
      text[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
          cell.text && CellPixels(pc.videoBuffer(), row, column) == Glyph(cell.ch);
    }
  return text;
}

GraphicsLayout::GraphicsLayout(int windowColumns, int windowRows) {
  // A smaller window is laid out as 80x25. The picture is thus never smaller than the PC's grid,
  // which the tables of first cells below depend on.
  if (windowColumns < kColumns) windowColumns = kColumns;
  if (windowRows < kRows) windowRows = kRows;
  // Width bound or height bound, whichever is tighter; sizes round down.
  if (static_cast<long>(windowColumns) * kRows <= static_cast<long>(windowRows) * kColumns) {
    // A 100x40 window is width bound (2500 <= 3200) and gives 100x31; 200x50 is height bound and
    // gives 160x50.
    columns_ = windowColumns;
    rows_ = windowColumns * kRows / kColumns;
  } else {
    rows_ = windowRows;
    columns_ = windowRows * kColumns / kRows;
  }
  // Centre of terminal cell t, in PC cells: (2t + 1) * kColumns / (2 columns_).
  pcColumnOf_.resize(static_cast<std::size_t>(columns_));
  // -1 means not set yet. Neighbouring centres are at most one PC column apart, so the loop
  // reaches every PC column and no -1 is left for FirstColumnOf to return.
  firstColumn_.assign(kColumns, -1);
  for (int t = 0; t < columns_; ++t) {
    // With 100 columns, t = 2 gives 400 / 200 = 2 and t = 3 gives 560 / 200 = 2: both show PC
    // column 2, whose first cell stays 2.
    const int c = (2 * t + 1) * kColumns / (2 * columns_);
    pcColumnOf_[static_cast<std::size_t>(t)] = c;
    if (firstColumn_[static_cast<std::size_t>(c)] < 0) firstColumn_[static_cast<std::size_t>(c)] = t;
  }
  pcRowOf_.resize(static_cast<std::size_t>(rows_));
  firstRow_.assign(kRows, -1);
  for (int t = 0; t < rows_; ++t) {
    const int r = (2 * t + 1) * kRows / (2 * rows_);
    pcRowOf_[static_cast<std::size_t>(t)] = r;
    if (firstRow_[static_cast<std::size_t>(r)] < 0) firstRow_[static_cast<std::size_t>(r)] = t;
  }
}

GraphicsLayout::Span GraphicsLayout::DotSpan(int dot, int dots, int pixels) {
  const int first = dot * pixels / dots;
  int last = (dot + 1) * pixels / dots;
  // With 800 dots over 640 pixels, dots 0 and 1 both come out as [0, 1). An empty span would leave
  // a dot with no pixel to show.
  if (last <= first) last = first + 1;  // more dots than pixels: a pixel shows in several
  return {first, last};
}

int MarkerColor(int mapColor) {
  // Bright yellow, or bright cyan on a yellow or brown map.
  const int c = mapColor & 15;
  return c == 14 || c == 6 ? 11 : 14;
}

namespace {

// A pixel as the picture reads it: those under printed characters are left out (the
// characters show instead).
std::uint8_t PixelAt(const Pc& pc, const TextGrid& text, int x, int y, Marks marks) {
  if (text[static_cast<std::size_t>(y / 8)][static_cast<std::size_t>(x / 8)]) return 0;
  const auto byte = static_cast<std::size_t>(PixelByte(x, y));
  const int bit = PixelBit(x);
  const bool set = ((pc.videoBuffer()[byte] >> bit) & 1) != 0;
  const bool marked = ((pc.markPlane()[byte] >> bit) & 1) != 0;
  // A marker over a set map pixel has cleared it, so marked but not set means the map's pixel was
  // set. kMarked is never returned here, so the cell keeps the map colour.
  if (marks == Marks::LeftOut) return set != marked ? kSet : 0;
  std::uint8_t p = 0;
  if (set) p |= kSet;
  if (marked) p |= kMarked;
  return p;
}

// Terminal row `ty` of the picture, layout.columns() cells from `out`.
void PictureRow(const Pc& pc, const TextGrid& text, const GraphicsLayout& layout, bool utf8, Marks marks, int ty,
                PictureCell* row) {
  const int color = pc.colorSelect() & 15;
  const int markerColor = MarkerColor(color);
  const int pcRow = layout.PcRowOf(ty);
  for (int tx = 0; tx < layout.columns(); ++tx) {
    PictureCell& out = row[tx];
    out = PictureCell{};
    out.fg = color;
    const int pcColumn = layout.PcColumnOf(tx);
    if (text[static_cast<std::size_t>(pcRow)][static_cast<std::size_t>(pcColumn)]) {
      // The run's characters side by side from its first cell, on the row's first line.
      const int start = RunStart(text, pcRow, pcColumn);
      // Characters advance one per terminal cell, not with the scale: at 160 columns a run from PC
      // column 10 starts at cell 20, and cell 22, though over PC column 11, shows character 12.
      const int shown = start + (tx - layout.FirstColumnOf(start));
      bool inRun = ty == layout.FirstRowOf(pcRow) && shown < kColumns;
      // Past the run's end the cell must stay blank. Checking each column up to `shown`, not just
      // the last, keeps out characters of another run beyond a gap.
      for (int c = pcColumn; inRun && c <= shown; ++c)
        inRun = text[static_cast<std::size_t>(pcRow)][static_cast<std::size_t>(c)];
      out.ch = inRun ? TextChar(pc.CellAt(pcRow + 1, shown + 1), utf8) : U' ';
      out.text = true;
      continue;
    }
    // Dots: [dot row][left, right] as set pixels, and as set or marked pixels.
    unsigned setDots = 0, markDots = 0;
    bool marked = false;
    int setCount = 0, markCount = 0, total = 0;
    for (int dr = 0; dr < 4; ++dr) {
      const GraphicsLayout::Span ys = layout.DotRowPixels(4 * ty + dr);
      for (int dc = 0; dc < 2; ++dc) {
        const GraphicsLayout::Span xs = layout.DotColumnPixels(2 * tx + dc);
        const unsigned dotBit = dc == 0 ? kLeftDots[dr] : kRightDots[dr];
        for (int y = ys.first; y < ys.last; ++y)
          for (int x = xs.first; x < xs.last; ++x) {
            const std::uint8_t p = PixelAt(pc, text, x, y, marks);
            ++total;
            if (p & kSet) {
              setDots |= dotBit;
              ++setCount;
            }
            // One marked pixel is enough to recolour the whole cell, since a terminal cell has a
            // single foreground colour.
            if (p & kMarked) marked = true;
            if (p != 0) {
              markDots |= dotBit;
              ++markCount;
            }
          }
      }
    }
    // Whether the cell is marked is known only after its last pixel, hence the two tallies kept
    // side by side.
    const unsigned dots = marked ? markDots : setDots;
    const int count = marked ? markCount : setCount;
    if (marked) out.fg = markerColor;
    if (dots == 0) {
      out.ch = U' ';
    } else if (utf8) {
      // The top left and bottom right dots give 0x01 | 0x80, so U+2881.
      out.ch = 0x2800 + dots;
    } else {
      // The shading of an 8x8 cell, for the pixels this cell stands for.
      const int per64 = (count * 64 + total - 1) / total;
      // The count is scaled to 64 pixels, rounding up, to use the limits of ShadeForCell: 1 pixel
      // set of 8 counts as 8 and shows ':'.
      out.ch = per64 <= 4 ? U'.' : (per64 <= 15 ? U':' : U'#');
    }
  }
}

}  // namespace

std::vector<PictureCell> GraphicsPicture(const Pc& pc, const GraphicsLayout& layout, bool utf8, Marks marks) {
  const TextGrid text = TextCells(pc);
  std::vector<PictureCell> picture(static_cast<std::size_t>(layout.columns() * layout.rows()));
  for (int ty = 0; ty < layout.rows(); ++ty)
    PictureRow(pc, text, layout, utf8, marks, ty, &picture[static_cast<std::size_t>(ty * layout.columns())]);
  return picture;
}

// The reference returned is to the cache's own picture, which the next call overwrites.
const std::vector<PictureCell>& PictureCache::Picture(const Pc& pc, const GraphicsLayout& layout, bool utf8,
                                                      Marks marks) {
  const TextGrid text = TextCells(pc);
  const int color = pc.colorSelect() & 15;
  const bool whole = !valid_ || layout.columns() != columns_ || layout.rows() != rows_ || utf8 != utf8_ ||
                     color != color_ || marks != marksMode_;
  // What changed since the last picture: pixel rows (picture or marks) and PC text rows.
  std::array<bool, kPixelHeight> pixelRowChanged{};
  for (int y = 0; y < kPixelHeight; ++y) {
    // A pixel row is 640 / 8 = 80 bytes, so kColumns also serves as the byte count of the
    // comparisons.
    const auto first = static_cast<std::size_t>(PixelByte(0, y));
    pixelRowChanged[static_cast<std::size_t>(y)] =
        std::memcmp(&pc.videoBuffer()[first], &video_[first], kColumns) != 0 ||
        std::memcmp(&pc.markPlane()[first], &marks_[first], kColumns) != 0;
  }
  std::array<bool, kRows> textRowChanged{};
  for (int r = 0; r < kRows; ++r) {
    bool changed = text[static_cast<std::size_t>(r)] != text_[static_cast<std::size_t>(r)];
    // Codes are compared as well as pixels, because two characters with the same glyph would
    // otherwise pass as unchanged.
    for (int c = 0; c < kColumns && !changed; ++c)
      changed = pc.CellAt(r + 1, c + 1).ch != chars_[static_cast<std::size_t>(r * kColumns + c)];
    textRowChanged[static_cast<std::size_t>(r)] = changed;
  }

  picture_.resize(static_cast<std::size_t>(layout.columns() * layout.rows()));
  for (int ty = 0; ty < layout.rows(); ++ty) {
    bool dirty = whole || textRowChanged[static_cast<std::size_t>(layout.PcRowOf(ty))];
    // A terminal row can reach beyond the PC row under its centre: of 31 rows, row 1 reads pixel
    // rows 6 to 11, the first two from PC row 0.
    const int firstY = layout.DotRowPixels(4 * ty).first, lastY = layout.DotRowPixels(4 * ty + 3).last;
    for (int y = firstY; y < lastY && !dirty; ++y) dirty = pixelRowChanged[static_cast<std::size_t>(y)];
    if (dirty)
      PictureRow(pc, text, layout, utf8, marks, ty, &picture_[static_cast<std::size_t>(ty * layout.columns())]);
  }

  // Everything compared above is saved here, after the comparisons; an input added to PictureRow
  // needs a saved copy and a test too.
  valid_ = true;
  columns_ = layout.columns();
  rows_ = layout.rows();
  utf8_ = utf8;
  color_ = color;
  marksMode_ = marks;
  video_ = pc.videoBuffer();
  marks_ = pc.markPlane();
  text_ = text;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      chars_[static_cast<std::size_t>(r * kColumns + c)] = pc.CellAt(r + 1, c + 1).ch;
  return picture_;
}

CellPosition GraphicsCursor(const Pc& pc, const GraphicsLayout& layout, int row, int column) {
  const int pcRow = std::clamp(row, 1, kRows) - 1;
  const int pcColumn = std::clamp(column, 1, kColumns) - 1;
  CellPosition at{layout.FirstRowOf(pcRow), layout.FirstColumnOf(pcColumn)};
  if (pcColumn > 0) {
    const TextGrid text = TextCells(pc);
    if (text[static_cast<std::size_t>(pcRow)][static_cast<std::size_t>(pcColumn - 1)]) {
      const int start = RunStart(text, pcRow, pcColumn - 1);
      // With characters in PC columns 0 to 4 at 160 columns, a cursor at column 6 goes to cell 5,
      // right behind them, not to cell 10 where its PC column begins.
      at.column = layout.FirstColumnOf(start) + (pcColumn - start);
    }
  }
  if (at.column >= layout.columns()) at.column = layout.columns() - 1;
  return at;
}

}  // namespace screen::terminal
