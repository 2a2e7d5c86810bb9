// Windows shared with another station: the spans in which a satellite stands above the
// station's horizon (its own, HORIZON.TXT) and above the other station's 0-degree
// horizon at once, for a QSO with a DX station, each with both stations' view of the
// satellite at the span's middle.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "elements/published_set.h"
#include "orbit/satellite.h"
#include "outcome/outcome.h"
#include "passes/pass_list.h"

namespace passes {

// The other station, from a Maidenhead locator (2, 4, 6 or 8 characters: the middle of
// its square) or from "LAT,LON" in degrees, north and west positive as QTH.DAT holds
// them, or with N, S, E, W after each number ("40.7N,74.0W"). At height 0.
outcome::Result<Station> ParsePlace(const std::string& text);

// The middle of the Maidenhead square `locator`, or nothing.
std::optional<Station> LocatorPlace(const std::string& locator);

struct SeenFrom {
  float elevation = 0, azimuth = 0;  // degrees
};

struct MutualWindow {
  std::string satellite;
  UnixTime begin = 0, end = 0;  // whole seconds, as the two lists give their passes
  UnixTime middle = 0;
  SeenFrom here, there;         // at the middle
};

// Where a satellite of the lists stands at an instant, seen from a station.
using SeenAt = std::function<SeenFrom(const std::string& satellite, const Station& station, UnixTime at)>;

// The overlaps of the two lists' passes of each satellite, by their beginning.
std::vector<MutualWindow> MutualWindows(const PassList& here, const PassList& there, const Station& hereStation,
                                        const Station& thereStation, const SeenAt& seen);

// SeenAt for the satellites of ELEMENTS.DAT (the orbit model) and for published sets (SGP4).
SeenAt ModelSeenAt(const std::vector<orbit::Satellite>& satellites);
SeenAt PublishedSeenAt(const std::vector<elements::PublishedSet>& sets);

// The windows as text, CSV or JSON.
std::string MutualText(const std::vector<MutualWindow>& windows, const PassList& here, const Station& hereStation,
                       const Station& thereStation, bool local);
std::string MutualCsv(const std::vector<MutualWindow>& windows, bool local);
std::string MutualJson(const std::vector<MutualWindow>& windows);

}  // namespace passes
