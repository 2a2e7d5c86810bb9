// What the tracker draws over its map besides the markers, worked out on the map's own
// projection: a satellite's footprint, its ground track, and the night side.
// Plain functions, so they can be checked without the program.
#pragma once

#include <vector>

#include "files/map_projection.h"
#include "screen/overlay.h"
#include "sky/sky.h"

namespace tracker {

// A place on the ground: latitude in degrees north, longitude in degrees west 0..360.
struct GroundPoint {
  double lat = 0;
  double westLong = 0;
};

using MapRuns = std::vector<std::vector<screen::OverlayPoint>>;

// A line through ground points on the map, in map pixels without rounding: a segment
// that crosses the map's cut (its west or east edge) ends at one edge, and the line
// goes on from the other.
MapRuns GroundRuns(const files::MapSettings& map, const std::vector<GroundPoint>& points);

// The ground within sight of a satellite over sub-point `sub` at `orbitRadius` km from
// the Earth's centre (a sphere of the model's radius): the circle of the places where it
// stands on the horizon, through `points` places, as a closed line on the map. Empty for
// a radius not above the Earth's.
std::vector<GroundPoint> Footprint(const GroundPoint& sub, double orbitRadius, int points = 72);

// The map's pixels whose place has the Sun's centre below the horizon, for the Sun's
// direction in Earth-fixed axes (sky::SunDirectionEarthFixed).
screen::NightMask NightSide(const files::MapSettings& map, const sky::Vector3& sunDirection);

}  // namespace tracker
