// The overlay (screen/overlay.h) drawn into the terminal's picture of cells: the night
// side as a dark background, the footprint and track as braille dots where the map has
// none, markers as dot shapes of their own (a cross, the chosen satellite's larger
// disc, the station's ring) that keep their shape and colour on the coast, the names
// beside them, the sky plot on a blank panel, and the overlay's keys. Plain functions,
// so they can be checked without a terminal.
#pragma once

#include <vector>

#include "screen/label_layout.h"
#include "screen/pc.h"
#include "screen/terminal_picture.h"

namespace screen::terminal {

// Draws pc.overlay() over `picture`, the graphics picture of `pc` at `layout` made
// with Marks::LeftOut. `utf8`: braille dots and Unicode characters, else ASCII.
void DrawOverlayCells(const Pc& pc, const GraphicsLayout& layout, bool utf8, std::vector<PictureCell>& picture);

// Where the labels went on the last DrawOverlayCells, in cells, for the tests.
struct CellOverlayLayout {
  std::vector<Box> markers;   // the cells each marker covers, in the overlay's order
  std::vector<Box> labels;    // each marker's label (empty when it has none)
};
CellOverlayLayout OverlayCellLayout(const Pc& pc, const GraphicsLayout& layout);

// Where the sky plot's horizon circle lies in the picture at `layout`, in braille dots
// (two across and four down in each cell).
SkyCircle SkyPlotDots(const SkyPlot& sky, const GraphicsLayout& layout);

}  // namespace screen::terminal
