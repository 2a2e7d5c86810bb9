// Where the names beside the map's markers go, so that no name covers another, a
// marker or anything else to be kept clear. In the units of the front-end that draws
// them (terminal cells, or a window's pixels).
#pragma once

#include <string>
#include <vector>

namespace screen {

// [left, right) x [top, bottom).
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  bool Overlaps(const Box& other) const;
  bool Inside(const Box& outer) const;
  bool operator==(const Box&) const = default;
};

struct LabelRequest {
  Box marker;        // what the marker covers
  std::string text;  // the whole name
  bool first = false;  // placed before the others (the chosen or tracked satellite)
};

struct PlacedLabel {
  Box box;           // empty when there was no room at all
  std::string text;  // the name, or its start where the whole name had no room
};

// Each label beside its marker: to the right, else to the left, above, below or at a
// corner; where none of those is free, the name shortened (to no fewer than
// `shortest` characters) and tried again; where still none is free, no label. Labels
// marked `first` go first, then the others in their order. A character is `charWidth`
// x `charHeight`, a label keeps `gap` from its marker, and every label lies within
// `bounds` and overlaps no marker, no other label and no box of `keepClear`; on its
// line it also keeps `apart` from the other labels and from the boxes of `keepClear`, so
// that it never runs on into another name or a text (a character's width does).
std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelRequest>& requests, int charWidth, int charHeight,
                                     int gap, const Box& bounds, const std::vector<Box>& keepClear,
                                     int shortest = 3, int apart = 0);

}  // namespace screen
