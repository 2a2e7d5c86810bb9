// Earth's shadow: placed cases with a known answer, and the ISS's eclipse on a known date
// against the published formula for the eclipse of a circular orbit.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "elements/element_sets.h"
#include "elements/tle_reader.h"
#include "sgp4/sgp4.h"
#include "sky/sky.h"

namespace sky {
namespace {

constexpr double kPolarRadius = kEarthEquatorialRadius * (1.0 - kEarthFlattening);

TEST(Shadow, PlacedSatellites) {
  // The Sun far along +x; satellites 6800 km from the centre.
  const Vector3 sun{kAstronomicalUnit, 0, 0};
  const double r = 6800.0;
  // Behind the Earth, near the line that grazes the limb parallel to the Sun's
  // direction (the penumbra is about 11 km wide either side of it there).
  const double behindEquator = -std::sqrt(r * r - kEarthEquatorialRadius * kEarthEquatorialRadius);
  const double behindPole = -std::sqrt(r * r - kPolarRadius * kPolarRadius);
  struct Case {
    const char* where;
    Vector3 satellite;
    Light light;
    double litLow, litHigh;
    bool centreInView;
  } cases[] = {
      {"between the Earth and the Sun", {r, 0, 0}, Light::Sunlit, 1, 1, true},
      {"straight behind the Earth", {-r, 0, 0}, Light::Umbra, 0, 0, false},
      {"beside the Earth", {0, r, 0}, Light::Sunlit, 1, 1, true},
      {"above the north pole", {0, 0, r}, Light::Sunlit, 1, 1, true},
      {"1 km outside the equator's limb line", {behindEquator, kEarthEquatorialRadius + 1, 0}, Light::Penumbra,
       0.5, 0.65, true},
      {"2 km inside it", {behindEquator, kEarthEquatorialRadius - 2, 0}, Light::Penumbra, 0.3, 0.5, false},
      {"1 km outside the pole's limb line", {behindPole, 0, kPolarRadius + 1}, Light::Penumbra, 0.5, 0.65, true},
      {"2 km inside it", {behindPole, 0, kPolarRadius - 2}, Light::Penumbra, 0.3, 0.5, false},
      // 21 km higher than the polar radius: past the penumbra of the flattened Earth,
      // though a sphere of the equatorial radius would still cover half the Sun.
      {"an equatorial radius above the axis, over the pole", {behindEquator, 0, kEarthEquatorialRadius},
       Light::Sunlit, 1, 1, true},
      {"inside the Earth", {1000, 0, 0}, Light::Umbra, 0, 0, false},
  };
  for (const Case& c : cases) {
    const Shadow s = ShadowAt(c.satellite, sun);
    EXPECT_EQ(s.light, c.light) << c.where;
    EXPECT_GE(s.litFraction, c.litLow) << c.where;
    EXPECT_LE(s.litFraction, c.litHigh) << c.where;
    EXPECT_EQ(s.sunCentreInView, c.centreInView) << c.where;
  }
}

TEST(Shadow, FarSatelliteSeesTheEarthInsideTheSun) {
  // From 2 million km behind the Earth (beyond the umbra's tip, about
  // 1.38 million km out) the Earth's disc lies inside the Sun's: an annular eclipse.
  const Shadow s = ShadowAt({-2.0e6, 0, 0}, {kAstronomicalUnit, 0, 0});
  EXPECT_EQ(s.light, Light::Penumbra);
  const double a = std::asin(kSunRadius / (kAstronomicalUnit + 2.0e6));
  const double b = std::asin(kEarthEquatorialRadius / 2.0e6);
  EXPECT_NEAR(s.litFraction, 1.0 - (b * b) / (a * a), 1e-9);
  EXPECT_FALSE(s.sunCentreInView);
}

TEST(Shadow, IssEclipseOn25November2026) {
  // The ISS's element set of 25 November 2026 (CelesTrak), propagated by SGP4 over the
  // orbit after its epoch; the Sun from the same instants.
  const elements::TwoLineSet iss =
      elements::ParseTwoLine("1 25544U 98067A   26329.13827942  .00005490  00000+0  10559-3 0  9998",
                             "2 25544  51.6318 223.5847 0007441  62.8824 297.2922 15.49581740596707");
  ASSERT_TRUE(iss.set.has_value()) << iss.problem;
  const sgp4::Elements sgp4Elements = elements::Sgp4ElementsOf(*iss.set);
  sgp4::Propagator propagator(sgp4Elements);
  const double periodSeconds = 86400.0 / 15.49581740596707;
  struct Sample {
    Vector3 position;
    Shadow shadow;
  };
  auto sample = [&](double seconds) {
    const double jd = sgp4Elements.epochJd + seconds / 86400.0;
    const sgp4::State state = propagator.AtJulianDate(jd);
    const Vector3 r{state.position[0], state.position[1], state.position[2]};
    return Sample{r, ShadowAt(r, SunPositionEquatorial(jd))};
  };

  // The edges (the Sun's centre lost and regained) to 0.1 s, and the mean orbit radius.
  double entry = -1, exit = -1, radiusSum = 0, entryLatitude = 0, exitLatitude = 0;
  int samples = 0;
  bool lit = sample(0).shadow.sunCentreInView;
  for (double s = 0.1; s < 2 * periodSeconds && exit < 0; s += 0.1) {
    const Sample now = sample(s);
    const double radius = std::hypot(now.position.x, now.position.y, now.position.z);
    if (s < periodSeconds) {
      radiusSum += radius;
      ++samples;
    }
    if (now.shadow.sunCentreInView != lit) {
      // The edge lies inside the penumbra, about halfway through it.
      EXPECT_EQ(now.shadow.light, Light::Penumbra) << s;
      EXPECT_NEAR(now.shadow.litFraction, 0.5, 0.05) << s;
      const double latitude = std::asin(now.position.z / radius);
      if (!now.shadow.sunCentreInView) {
        entry = s;
        entryLatitude = latitude;
      } else if (entry >= 0) {
        exit = s;
        exitLatitude = latitude;
      }
      lit = now.shadow.sunCentreInView;
    }
  }
  ASSERT_GE(entry, 0);
  ASSERT_GT(exit, entry);
  EXPECT_EQ(sample((entry + exit) / 2).shadow.light, Light::Umbra);

  // The published fraction of a circular orbit in the shadow of a spherical Earth of
  // radius R, at height h and Sun beta angle beta (the Sun's angle from the orbit's
  // plane): acos(sqrt(h^2 + 2 R h) / ((R + h) cos beta)) / pi. R is the ellipsoid's
  // geocentric radius at the latitudes of the edges.
  const sgp4::State atEpoch = propagator.At(0);
  const auto& p = atEpoch.position;
  const auto& v = atEpoch.velocity;
  const Vector3 normal{p[1] * v[2] - p[2] * v[1], p[2] * v[0] - p[0] * v[2], p[0] * v[1] - p[1] * v[0]};
  const Vector3 sun = SunPositionEquatorial(sgp4Elements.epochJd);
  const double beta = std::asin((normal.x * sun.x + normal.y * sun.y + normal.z * sun.z) /
                                (std::hypot(normal.x, normal.y, normal.z) * std::hypot(sun.x, sun.y, sun.z)));
  auto ellipsoidRadius = [](double geocentricLatitude) {
    const double c = std::cos(geocentricLatitude) / kEarthEquatorialRadius;
    const double s = std::sin(geocentricLatitude) / kPolarRadius;
    return 1.0 / std::sqrt(c * c + s * s);
  };
  const double earth = (ellipsoidRadius(entryLatitude) + ellipsoidRadius(exitLatitude)) / 2;
  const double orbit = radiusSum / samples;
  const double h = orbit - earth;
  const double fraction = std::acos(std::sqrt(h * h + 2 * earth * h) / (orbit * std::cos(beta))) / std::numbers::pi;
  // The orbit's eccentricity moves the height by about 5 km either way, a second or so
  // at each edge.
  EXPECT_NEAR(exit - entry, fraction * periodSeconds, 8.0);
  EXPECT_GT(exit - entry, 30 * 60.0);
}

}  // namespace
}  // namespace sky
