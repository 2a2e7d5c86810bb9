#include "sky/horizon.h"

#include <algorithm>
#include <cmath>

#include "sky/angles.h"

namespace sky {

using detail::Revolution;

Horizon::Horizon(std::vector<HorizonPoint> points) : points_(std::move(points)) {
  for (HorizonPoint& p : points_) p.azimuth = p.azimuth == 360.0 ? 360.0 : Revolution(p.azimuth);
  std::stable_sort(points_.begin(), points_.end(),
                   [](const HorizonPoint& a, const HorizonPoint& b) { return a.azimuth < b.azimuth; });
}

double Horizon::ElevationAt(double azimuth) const {
  if (points_.empty() || !std::isfinite(azimuth)) return points_.empty() ? 0.0 : Highest();
  const double az = Revolution(azimuth);
  // A point at the azimuth itself (360 stands for 0): the highest of them.
  bool atPoint = false;
  double onPoint = 0;
  for (const HorizonPoint& p : points_) {
    if (Revolution(p.azimuth) == az) {
      onPoint = atPoint ? std::max(onPoint, p.elevation) : p.elevation;
      atPoint = true;
    }
  }
  if (atPoint) return onPoint;
  // Between the last point before it and the first after it, across north if need be.
  const auto after = std::upper_bound(points_.begin(), points_.end(), az,
                                      [](double a, const HorizonPoint& p) { return a < p.azimuth; });
  HorizonPoint low, high;
  if (after == points_.begin()) {
    low = points_.back();
    low.azimuth -= 360.0;
    high = points_.front();
  } else if (after == points_.end()) {
    low = points_.back();
    high = points_.front();
    high.azimuth += 360.0;
  } else {
    low = *(after - 1);
    high = *after;
  }
  if (high.azimuth <= low.azimuth) return std::max(low.elevation, high.elevation);  // one azimuth in all
  const double f = (az - low.azimuth) / (high.azimuth - low.azimuth);
  return low.elevation + (high.elevation - low.elevation) * f;
}

double Horizon::Highest() const {
  double highest = 0;
  for (const HorizonPoint& p : points_) highest = std::max(highest, p.elevation);
  return highest;
}

bool Horizon::Flat() const { return Highest() == 0.0; }

}  // namespace sky
