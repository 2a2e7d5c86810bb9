// The daemons the tracker drives, from its settings ORBIT_ROTATOR and ORBIT_RIG, and the
// rotator's ORBIT_ROTATOR_LIMITS, _LEAD, _PARK and _FLOOR.
#pragma once

#include <optional>
#include <string>

#include "outcome/outcome.h"
#include "radio/endpoint.h"
#include "radio/rotator_settings.h"
#include "radio/tuning.h"
#include "screen/settings.h"

namespace tracker {

// None: no link at all, and the tracker behaves as without them.
struct LinkSettings {
  std::optional<radio::Endpoint> rotator;  // rotctld
  std::optional<radio::Endpoint> rig;      // rigctld
  radio::RotatorSettings rotatorSettings;  // the rotator's range, lead time, park position, floor
  // ORBIT_RIG_FM_THRESHOLD: the error in Hz at which an FM radio is retuned.
  double fmThreshold = radio::kFmThreshold;
  // ORBIT_RIG_DIAL=hold: on a transponder the downlink dial is left to the operator
  // and only the uplink follows it ("follow", the default: the tracker tunes both).
  bool holdDial = false;
};

// The links `settings` ask for, each HOST[:PORT] with its daemon's default port, and how
// the radio is tuned; none, with a message naming the setting and its value, when one
// cannot be used.
outcome::Result<LinkSettings> ReadLinkSettings(const screen::Settings& settings);

}  // namespace tracker
