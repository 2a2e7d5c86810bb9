// The daemons the tracker drives, from its settings ORBIT_ROTATOR and ORBIT_RIG.
#pragma once

#include <optional>
#include <string>

#include "radio/endpoint.h"
#include "screen/settings.h"

namespace tracker {

// None: no link at all, and the tracker behaves as without them.
struct LinkSettings {
  std::optional<radio::Endpoint> rotator;  // rotctld
  std::optional<radio::Endpoint> rig;      // rigctld
};

// The links `settings` ask for, each HOST[:PORT] with its daemon's default port. False,
// with a message naming the setting and its value, when one cannot be used.
bool ReadLinkSettings(const screen::Settings& settings, LinkSettings& links, std::string& error);

}  // namespace tracker
