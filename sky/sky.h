// The Sun and Earth's shadow, for the pass list's visibility and the map's night side.
//
// The Sun's place comes from the Astronomical Almanac's low-precision formulas (good
// to about 0.01 degree in right ascension and declination between 1950 and 2050), the
// Earth's rotation from the suite's one mean sidereal time (sgp4/sgp4.h), and the
// shadow from the conical model of two discs (the Sun and the Earth as a satellite sees
// them). Everything is double precision; times are Julian dates on the UT scale (the
// difference to terrestrial time moves the Sun by less than 0.001 degree).
//
// Earth-fixed axes are those of the orbit model's EarthX, EarthY, EarthZ: x toward
// the Greenwich meridian on the equator, y toward 90 degrees east, z toward the north
// pole. Longitudes here are east positive, -180..180.
#pragma once

#include "sky/horizon.h"  // a station's own horizon (HORIZON.TXT)

namespace sky {

// The Julian date of 2000 January 1, 12h: the formulas count days from it.
constexpr double kJ2000 = 2451545.0;
// km, the astronomical unit.
constexpr double kAstronomicalUnit = 149597870.7;
// km, the Sun's nominal radius (IAU 2015).
constexpr double kSunRadius = 695700.0;
// km, the equatorial radius and the flattening of the WGS 84 ellipsoid.
constexpr double kEarthEquatorialRadius = 6378.137;
constexpr double kEarthFlattening = 1.0 / 298.257223563;
// degrees: the Sun's centre this far below the horizon ends civil twilight.
constexpr double kCivilTwilight = -6.0;

// The Julian date of a Unix instant (seconds since 1970-01-01 00:00 UTC).
double JulianDateOfUnix(double unixSeconds);

struct Vector3 {
  double x = 0, y = 0, z = 0;
};

// The Sun seen from the Earth's centre, in the true equator and equinox of the date.
struct SunPlace {
  double eclipticLongitude = 0;  // degrees, 0..360, aberration included
  double rightAscension = 0;     // degrees, 0..360
  double declination = 0;        // degrees
  double distance = 0;           // astronomical units
};
SunPlace SunAt(double julianDate);

// The Sun's position, km, in the axes of the equator and equinox of the date (those of
// the orbit model's InertialX, InertialY, InertialZ and of SGP4's TEME, within the
// formulas' 0.01 degree).
Vector3 SunPositionEquatorial(double julianDate);
// The same from the Sun's place at that instant, for a caller that needs it twice.
Vector3 SunPositionEquatorial(const SunPlace& sun);

// The Sun's direction (a unit vector) and its position (km) in Earth-fixed axes.
Vector3 SunDirectionEarthFixed(double julianDate);
Vector3 SunPositionEarthFixed(double julianDate);
// SunDirectionEarthFixed from SunAt(julianDate), bit for bit.
Vector3 SunDirectionEarthFixed(const SunPlace& sun, double julianDate);

// The point where the Sun stands in the zenith: its geodetic latitude is the
// declination (the vertical there points at the Sun), its longitude where the
// Greenwich hour angle puts it.
struct GroundPoint {
  double latitude = 0;       // degrees, north positive
  double eastLongitude = 0;  // degrees, -180..180
};
GroundPoint SubSolarPoint(double julianDate);

// The elevation of the Sun's centre above the horizon of a place (geodetic latitude,
// east longitude, degrees), without refraction, for a Sun direction from
// SunDirectionEarthFixed. The place's distance from the Earth's centre changes it by
// less than 0.003 degree and is left out.
double SunElevation(const Vector3& sunDirection, double latitude, double eastLongitude);

// How much of the Sun a satellite sees past the Earth.
enum class Light {
  Sunlit,    // the whole disc
  Penumbra,  // part of it
  Umbra,     // none
};
struct Shadow {
  Light light = Light::Sunlit;
  double litFraction = 1;  // the part of the Sun's disc in view, 0..1
  // True while the Sun's centre is in view: the shadow's edge as a satellite crosses
  // it, halfway through the penumbra.
  bool sunCentreInView = true;
  // Radians: how far the Sun's centre stands from the Earth's limb in the satellite's
  // sky, positive while in view, negative behind the Earth (0 inside the Earth).
  double limbAngle = 0;
};
// For a satellite at `satellite` and the Sun at `sun` (km, the same Earth-centred
// axes, inertial or Earth-fixed), with the Earth the WGS 84 ellipsoid.
Shadow ShadowAt(const Vector3& satellite, const Vector3& sun);

}  // namespace sky
