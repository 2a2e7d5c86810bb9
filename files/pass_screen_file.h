// PASSES.TXT: what the menu's pass screen was last set to show, kept in the station
// folder between visits: the times in UTC or local time, and the filter (a satellite,
// a lowest highest elevation). Written by the pass screen only, replaced whole.
//
//   # the pass screen's choices, kept between visits
//   times: local
//   satellite: ISS
//   min-elevation: 10
//
// A line the reader does not know, or a value it cannot use, is passed over: the
// screen then shows what it shows by default (UTC, all satellites, 0 degrees).
#pragma once

#include <string>
#include <string_view>

#include "files/status.h"

namespace files {

struct PassScreenChoices {
  bool localTime = false;
  std::string satellite;     // a satellite as the user typed it; empty: all
  float minElevation = 0;    // degrees, 0..90
  bool operator==(const PassScreenChoices&) const = default;
};

PassScreenChoices ParsePassScreenText(std::string_view text);
std::string PassScreenText(const PassScreenChoices& choices);

// A missing or unreadable file gives the defaults.
PassScreenChoices ReadPassScreenFile(const std::string& path);
Status WritePassScreenFile(const std::string& path, const PassScreenChoices& choices);

}  // namespace files
