// The points of a straight line on a grid, as the PC's LINE draws them and the overlay
// draws its tracks: Bresenham's rule, one point a step along the longer axis, both ends
// included.
#pragma once

#include <cstdlib>

namespace screen {

template <class Visit>
void ForEachLinePoint(int x0, int y0, int x1, int y1, Visit&& visit) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    visit(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace screen
