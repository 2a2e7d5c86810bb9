// Station geometry: the radius on the ellipsoid, the geocentric latitude and the
// Earth-fixed position, for the predictor's and the tracker's handling of the height.
#include <cmath>

#include <gtest/gtest.h>

#include "orbit/orbit_model.h"

namespace orbit {
namespace {

TEST(StationGeometry, EquatorAtSeaLevel) {
  const StationGeometry g = SetupStationPredictor(0.0f, 0.0f, 0.0);
  EXPECT_NEAR(g.StationRadius, 6378.16f, 1e-3f);
  EXPECT_EQ(g.GeocentricLat, 0.0f);
  EXPECT_EQ(g.StationSinLat, 0.0f);
  EXPECT_EQ(g.StationCosLat, 1.0f);
  EXPECT_NEAR(g.StationX, 6378.16f, 1e-3f);
  EXPECT_EQ(g.StationZ, 0.0f);
}

// At the poles the cosine of the latitude is not 0 but, through the rounding of Pi,
// a tiny negative value: the geocentric latitude must still follow the sign of the
// geodetic one, and the radius is the polar radius EarthRadius x (1 - Flattening).
TEST(StationGeometry, PolesKeepTheSignOfTheLatitude) {
  for (float lat : {90.0f, -90.0f}) {
    SCOPED_TRACE(lat);
    const StationGeometry g = SetupStationPredictor(lat, 0.0f, 0.0);
    EXPECT_NEAR(g.StationRadius, 6356.77f, 0.01f);
    EXPECT_NEAR(g.StationRadius, EarthRadius * (1.0f - Flattening), 1e-3f);
    EXPECT_NEAR(g.GeocentricLat / DegToRad, lat, 1e-4f);
    EXPECT_NEAR(g.StationZ, std::copysign(g.StationRadius, lat), 1e-3f);
    EXPECT_LT(std::fabs(g.StationX), 1e-2f);
  }
}

// Where the cosine is positive the geocentric latitude is the arctangent of the
// single-precision quotient, bit for bit; it lies a little closer to the equator than
// the geodetic latitude (at most about 0.19 degrees, at 45 degrees).
TEST(StationGeometry, GeocentricLatitudeIsThePlainArctangentInsideThePoles) {
  const float f1 = 1.0f - Flattening;
  for (float lat = -89.99f; lat < 90.0f; lat += 0.37f) {
    SCOPED_TRACE(lat);
    const StationGeometry g = SetupStationTracker(lat, 0.0f, 0.0f);
    ASSERT_GT(g.StationCosLat, 0.0f);
    const float q = f1 * f1 * g.StationSinLat / g.StationCosLat;
    EXPECT_EQ(g.GeocentricLat, static_cast<float>(std::atan(static_cast<double>(q))));
    const float deg = g.GeocentricLat / DegToRad;
    EXPECT_LE(std::fabs(deg), std::fabs(lat) + 1e-5f);
    EXPECT_LT(std::fabs(lat - deg), 0.2f);
  }
  // The tracker and the predictor differ only in the height.
  const StationGeometry p = SetupStationPredictor(45.0f, 0.0f, 0.0);
  EXPECT_NEAR(p.GeocentricLat / DegToRad, 44.8076f, 2e-3f);
}

// Longitudes are west: 90 west lies on the negative Y axis, 90 east on the positive.
TEST(StationGeometry, WestLongitude) {
  const StationGeometry w = SetupStationPredictor(0.0f, 90.0f, 0.0);
  EXPECT_EQ(w.StationSinLong, -1.0f);
  EXPECT_LT(w.StationY, -6378.0f);
  EXPECT_LT(std::fabs(w.StationX), 1e-2f);
  const StationGeometry e = SetupStationPredictor(0.0f, 270.0f, 0.0);
  EXPECT_GT(e.StationY, 6378.0f);
  const StationGeometry s = SetupStationPredictor(0.0f, 180.0f, 0.0);
  EXPECT_LT(s.StationX, -6378.0f);
}

// The predictor holds the height in double and adds it in double before one rounding
// to single; the tracker rounds the height, the quotient and the sum each to single.
// For a height of 513.916 m at 45 N the two radii differ by one unit in the last
// place, and the predictor's is the single value nearest to the exact sum.
TEST(StationGeometry, HeightEntersThePredictorInDoubleAndTheTrackerInSingle) {
  const double height = 513.916;
  const StationGeometry p = SetupStationPredictor(45.0f, 10.0f, height);
  const StationGeometry t = SetupStationTracker(45.0f, 10.0f, static_cast<float>(height));
  const StationGeometry ground = SetupStationTracker(45.0f, 10.0f, 0.0f);
  const double exact = static_cast<double>(ground.StationRadius) + height / 1000.0;
  EXPECT_NE(p.StationRadius, t.StationRadius);
  EXPECT_EQ(p.StationRadius, static_cast<float>(exact));
  EXPECT_LE(std::fabs(p.StationRadius - exact), std::fabs(t.StationRadius - exact));
  EXPECT_EQ(std::nextafter(p.StationRadius, t.StationRadius), t.StationRadius);
  // The height raises the station along the geocentric direction.
  EXPECT_NEAR(std::hypot(std::hypot(p.StationX, p.StationY), p.StationZ), p.StationRadius, 1e-3);
  EXPECT_NEAR(p.StationRadius - ground.StationRadius, 0.514f, 1e-3f);
}

}  // namespace
}  // namespace orbit
