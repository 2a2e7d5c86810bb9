/*
 * Finds room for labels greedily: a label once placed is never moved, so earlier requests limit
 * later ones. For each request PlaceLabels tries the eight boxes from Candidates at full length,
 * then again with one character less each time, and takes the first box that passes the tests. Box
 * supplies those tests, with right and bottom edges exclusive.
 */
#include "screen/label_layout.h"

#include <algorithm>
#include <numeric>

namespace screen {

// Boxes that only share an edge do not overlap: [0, 8) and [8, 16) can stand side by side. An
// empty box overlaps nothing.
bool Box::Overlaps(const Box& other) const {
  if (empty() || other.empty()) return false;
  return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

bool Box::Inside(const Box& outer) const {
  return left >= outer.left && right <= outer.right && top >= outer.top && bottom <= outer.bottom;
}

namespace {

// The places tried for a label of `width` x `height` beside `m`, best first.
std::vector<Box> Candidates(const Box& m, int width, int height, int gap) {
  const int middleTop = (m.top + m.bottom) / 2 - height / 2;
  const int centreLeft = (m.left + m.right) / 2 - width / 2;
  const int right = m.right + gap, left = m.left - gap - width;
  const int above = m.top - gap - height, below = m.bottom + gap;
  return {
      {right, middleTop, right + width, middleTop + height},
      {left, middleTop, left + width, middleTop + height},
      {right, above, right + width, above + height},
      {right, below, right + width, below + height},
      {left, above, left + width, above + height},
      {left, below, left + width, below + height},
      {centreLeft, above, centreLeft + width, above + height},
      {centreLeft, below, centreLeft + width, below + height},
  };
}

}  // namespace

std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelRequest>& requests, int charWidth, int charHeight,
                                     int gap, const Box& bounds, const std::vector<Box>& keepClear,
                                     int shortest, int apart) {
  std::vector<PlacedLabel> placed(requests.size());
  std::vector<Box> taken;
  // All markers are entered before any label is placed, so an early label cannot cover the marker
  // of a later request, even one without text.
  for (const LabelRequest& r : requests) taken.push_back(r.marker);
  // Names and texts: a label also keeps `apart` from them along its line.
  std::vector<Box> words = keepClear;
  // Indices are reordered, not the requests, so placed[i] still answers requests[i]. The stable
  // partition keeps the given order within both groups.
  std::vector<std::size_t> order(requests.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return requests[i].first; });
  for (std::size_t i : order) {
    const LabelRequest& r = requests[i];
    if (r.text.empty()) continue;
    const int whole = static_cast<int>(r.text.size());
    bool done = false;
    // The lower limit is the smaller of the two, so a two-letter name with `shortest` 3 is still
    // tried at its full length.
    for (int length = whole; length >= std::min(shortest, whole) && length > 0 && !done; --length) {
      for (const Box& box : Candidates(r.marker, length * charWidth, charHeight, gap)) {
        if (!box.Inside(bounds)) continue;
        if (std::any_of(taken.begin(), taken.end(), [&](const Box& t) { return t.Overlaps(box); })) continue;
        // Widened to the left and right only. With `apart` 8, a label ending at x = 100 lets the
        // next one on its line start at 108, while labels may still touch from above or below.
        const Box line{box.left - apart, box.top, box.right + apart, box.bottom};
        if (std::any_of(words.begin(), words.end(), [&](const Box& w) { return w.Overlaps(line); })) continue;
        placed[i] = {box, r.text.substr(0, static_cast<std::size_t>(length))};
        words.push_back(box);
        done = true;
        break;
      }
    }
  }
  return placed;
}

}  // namespace screen
