// Whether a pass can be seen: the satellite in sunlight while the station is in
// darkness (the Sun more than 6 degrees below its horizon), at AOS, TCA and LOS, and
// the part of the pass in which both hold.
#pragma once

#include <string>

#include "pass_search/pass_search.h"
#include "passes/sky_track.h"

namespace passes {

// The light at one instant of a pass.
struct PointLight {
  bool sunlit = false;        // the satellite sees the Sun's centre past the Earth
  double sunElevation = 0;    // degrees: the Sun's centre over the station's horizon
  bool stationDark() const { return sunElevation < sky::kCivilTwilight; }
  bool visible() const { return sunlit && stationDark(); }
};

enum class Seen {
  Eclipsed,  // in Earth's shadow throughout
  Sunlit,    // in sunlight at some time, but never while the station is dark
  Visible,   // in sunlight while the station is dark for some part of the pass
};

struct PassVisibility {
  PointLight aos, tca, los;
  Seen seen = Seen::Eclipsed;
  // For Seen::Visible: the first and the last instant of the pass (DayNumbers) at which
  // it can be seen.
  double visibleFrom = 0, visibleTo = 0;
};

// The station for the Sun: geodetic latitude, degrees north, and west longitude.
struct SunStation {
  double latitude = 0, westLongitude = 0;
};

// The light of the pass [pass.aos, pass.los] from `look` and the Sun, by samples
// kLightSample apart, the changes found to the search's resolution.
PassVisibility VisibilityOf(const pass_search::Pass& pass, const LookAt& look, const Instants& when,
                            const SunStation& station);

// A day's light changes slowly: a sample every 20 s finds the shadow's edge and the
// twilight's; a visible stretch shorter than that between two dark ones may be missed.
constexpr double kLightSample = 20.0 / 86400.0;

// "visible", "sunlit", "eclipsed".
std::string SeenText(Seen seen);

}  // namespace passes
