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

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The angle, degrees, between the direction (0, elevation) and the nearest direction of
// the meridian arc at `apart` degrees of azimuth (0..180) from `low` to `high`.
double ToMeridianArc(double elevation, double apart, double low, double high) {
  const auto angle = [&](double e) {
    const double c = std::sin(elevation * kDegree) * std::sin(e * kDegree) +
                     std::cos(elevation * kDegree) * std::cos(e * kDegree) * std::cos(apart * kDegree);
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) / kDegree;
  };
  double nearest = std::fmin(angle(low), angle(high));
  if (apart < 90.0) {
    // The foot of the perpendicular from the direction onto the meridian.
    const double foot = std::atan2(std::tan(elevation * kDegree), std::cos(apart * kDegree)) / kDegree;
    if (foot > low && foot < high) nearest = std::fmin(nearest, angle(foot));
  }
  return nearest;
}

// The angle, degrees, from the direction (azimuth, elevation) to the region of
// azimuths `from` to `to` (from <= to, any turn) and elevations `low` to `high`. Along
// an elevation circle the angle grows with the azimuth apart, so outside the region's
// azimuths its nearest direction lies on one of its edge meridians.
double ToRegion(double azimuth, double elevation, double from, double to, double low, double high) {
  const double into = Revolution(azimuth - from);
  if (into <= to - from) return std::fmax(0.0, std::fmax(low - elevation, elevation - high));
  const double pastEnd = into - (to - from);          // beyond `to`
  const double beforeStart = 360.0 - into;            // before `from`
  return std::fmin(ToMeridianArc(elevation, std::fmin(pastEnd, 360.0 - pastEnd), low, high),
                   ToMeridianArc(elevation, std::fmin(beforeStart, 360.0 - beforeStart), low, high));
}

}  // namespace

double Horizon::Clearance(double azimuth, double elevation) const {
  if (!std::isfinite(azimuth) || !std::isfinite(elevation)) return 0.0;
  const bool clear = Clears(azimuth, elevation);
  if (points_.empty()) return clear ? elevation : 0.0;
  // Between two points the horizon lies within their elevations: below it is within
  // [0, higher) there, above it within [lower, 90]. Each stretch, across north too, is
  // a region whose angle from the direction bounds the way to the other side.
  double nearest = 180.0;
  const std::size_t n = points_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const HorizonPoint& a = points_[i];
    HorizonPoint b = points_[(i + 1) % n];
    if (i + 1 == n) b.azimuth += 360.0;
    if (n == 1) b.azimuth = a.azimuth + 360.0;
    const double lower = std::fmin(a.elevation, b.elevation), higher = std::fmax(a.elevation, b.elevation);
    const double toOther = clear ? ToRegion(azimuth, elevation, a.azimuth, b.azimuth, 0.0, higher)
                                 : ToRegion(azimuth, elevation, a.azimuth, b.azimuth, lower, 90.0);
    nearest = std::fmin(nearest, toOther);
  }
  return nearest;
}

double Horizon::Highest() const {
  double highest = 0;
  for (const HorizonPoint& p : points_) highest = std::max(highest, p.elevation);
  return highest;
}

bool Horizon::Flat() const { return Highest() == 0.0; }

}  // namespace sky
