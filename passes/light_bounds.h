// How long the light found at one instant of a pass is sure to stay as it is, so that
// the samples in between need not be worked out: the Sun's elevation over the station
// changes no faster than the Earth turns under it plus the Sun's own motion, and the
// Sun's centre moves across the Earth's limb in a satellite's sky no faster than the
// satellite's motion (bounded by its velocity and by gravity) allows. Both bounds are
// wide of the real rates, so a verdict they keep is the one a sample would give.
#pragma once

#include "passes/sky_track.h"

namespace passes {

// Days either side of an instant at which the Sun's centre stands `sunElevation`
// degrees over the station within which it does not cross `limit` degrees (negative
// when it is too close to tell).
double SunSideSureDays(double sunElevation, double limit);

// Days either side of an instant at which the satellite is seen as `at` with the Sun's
// centre `limbAngle` radians from the Earth's limb (sky::Shadow::limbAngle) within
// which the Sun stays on the same side of the limb (negative when nothing bounds it:
// too close to the limb, or a position without a velocity, Look::smooth false).
double LimbSideSureDays(const Look& at, double limbAngle);

}  // namespace passes
