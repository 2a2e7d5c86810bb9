// The graphics screen as a picture of terminal cells, at any window size of at least
// 80x25: the 640x200 pixels scaled to the largest area with the proportions of the
// 80x25 text grid, each terminal cell a braille character of 2x4 dots (or ASCII
// shading), the characters printed over the graphics kept as characters, and the cells
// holding pixels of the marker plane in a bright colour of their own.
// Plain functions, so they can be checked without a terminal.
#pragma once

#include <array>
#include <vector>

#include "screen/pc.h"

namespace screen::terminal {

// Where the PC's 80x25 grid and 640x200 pixels fall on a picture of `columns` x `rows`
// terminal cells. A terminal cell belongs to the PC text cell under its centre; each of
// its dots stands for the block of pixels under it (at least one pixel).
class GraphicsLayout {
 public:
  // The largest picture with the proportions of 80x25 that fits a window of
  // `windowColumns` x `windowRows` (at least 80x25).
  GraphicsLayout(int windowColumns, int windowRows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // PC text column / row (from 0) under the centre of terminal column / row (from 0).
  int PcColumnOf(int column) const { return pcColumnOf_[static_cast<std::size_t>(column)]; }
  int PcRowOf(int row) const { return pcRowOf_[static_cast<std::size_t>(row)]; }
  // The first terminal column / row (from 0) of PC text column / row (from 0).
  int FirstColumnOf(int pcColumn) const { return firstColumn_[static_cast<std::size_t>(pcColumn)]; }
  int FirstRowOf(int pcRow) const { return firstRow_[static_cast<std::size_t>(pcRow)]; }
  // The pixels [first, last) under dot column / dot row `dot` (from 0).
  struct Span {
    int first, last;
  };
  Span DotColumnPixels(int dot) const { return DotSpan(dot, 2 * columns_, kPixelWidth); }
  Span DotRowPixels(int dot) const { return DotSpan(dot, 4 * rows_, kPixelHeight); }

 private:
  static Span DotSpan(int dot, int dots, int pixels);
  int columns_ = kColumns, rows_ = kRows;
  std::vector<int> pcColumnOf_, pcRowOf_, firstColumn_, firstRow_;
};

// The background of the night side under the overlay: no CGA background colour.
constexpr int kNightBackground = 8;

struct PictureCell {
  char32_t ch = U' ';
  int fg = 7;  // CGA colour 0..15
  int bg = 0;  // CGA colour 0..7, or kNightBackground
  bool reverse = false;  // foreground and background swapped
  bool text = false;     // a character (printed, or of the overlay), not dots
  bool operator==(const PictureCell&) const = default;
};

// Which PC cells show as the character printed there (its pixels are still its glyph),
// by row and column from 0.
using TextGrid = std::array<std::array<bool, kColumns>, kRows>;
TextGrid TextCells(const Pc& pc);

// The colour of marked cells: bright, and unlike the map colour `mapColor`.
int MarkerColor(int mapColor);

// How the picture treats the marker plane: its pixels in the marker colour, or left
// out (the overlay draws the markers instead; a marker placed by exclusive-or leaves the
// map as it was under it).
enum class Marks { Colored, LeftOut };

// The graphics screen of `pc` at `layout`, row by row (layout.columns() per row).
// A run of characters printed on one PC row shows as those characters side by side from
// the run's first terminal cell, on the first terminal row of the PC row; the rest of
// the run's cells are blank. Other cells show their pixels (blank when none is set) in
// the colour-select colour, or, when a pixel under them is marked, the set and the
// marked pixels in MarkerColor.
// With Marks::LeftOut each pixel is the buffer's with the marker plane's taken away by
// exclusive-or, in the colour-select colour.
std::vector<PictureCell> GraphicsPicture(const Pc& pc, const GraphicsLayout& layout, bool utf8,
                                         Marks marks = Marks::Colored);

// The same picture, worked out again only for the terminal rows whose pixels, marks or
// printed characters changed since the last one: a map whose status row changes every
// step costs one row's work, not the whole picture's.
class PictureCache {
 public:
  const std::vector<PictureCell>& Picture(const Pc& pc, const GraphicsLayout& layout, bool utf8,
                                          Marks marks = Marks::Colored);

 private:
  bool valid_ = false;
  int columns_ = 0, rows_ = 0, color_ = 0;
  bool utf8_ = false;
  Marks marksMode_ = Marks::Colored;
  VideoBuffer video_{}, marks_{};
  std::array<std::array<bool, kColumns>, kRows> text_{};  // the cells shown as characters
  std::array<char, kRows * kColumns> chars_{};
  std::vector<PictureCell> picture_;
};

// The terminal cell (row, column from 0) of the PC cursor at `row`, `column` (from 1)
// over the graphics: behind the characters of its row as the picture shows them.
struct CellPosition {
  int row, column;
};
CellPosition GraphicsCursor(const Pc& pc, const GraphicsLayout& layout, int row, int column);

}  // namespace screen::terminal
