// A station's own horizon: the elevation of the lowest open sky in each direction, where
// trees and houses hide the sky above the 0-degree horizon of the orbit model.
//
// Given by points (azimuth, elevation), degrees; between two points the elevation
// changes linearly with the azimuth, and past the last point it runs on to the first
// across north. Two points of the same azimuth make a step: its higher side counts at
// that azimuth itself. Without points the horizon is 0 all round.
#pragma once

#include <vector>

namespace sky {

struct HorizonPoint {
  double azimuth = 0;    // degrees from north through east, 0..360
  double elevation = 0;  // degrees, 0..90
};

class Horizon {
 public:
  Horizon() = default;
  // Points in any order; a step's two points keep their given order.
  explicit Horizon(std::vector<HorizonPoint> points);

  // The horizon's elevation toward `azimuth` (degrees, any value), degrees.
  double ElevationAt(double azimuth) const;
  // True when the elevation is at or above the horizon toward the azimuth.
  bool Clears(double azimuth, double elevation) const { return elevation >= ElevationAt(azimuth); }
  // The highest point of the horizon, degrees (0 for the flat one).
  double Highest() const;
  // A lower bound, degrees, on the angle from the direction (azimuth, elevation) to the
  // nearest direction on the other side of the horizon (above it when the direction is
  // below, below it when above): a direction that moves less than this stays on its
  // side. 0 near the horizon. Elevations 0..90.
  double Clearance(double azimuth, double elevation) const;
  // True when it is 0 all round.
  bool Flat() const;

  // Sorted by azimuth, each step's points in the given order.
  const std::vector<HorizonPoint>& points() const { return points_; }

 private:
  std::vector<HorizonPoint> points_;
};

}  // namespace sky
