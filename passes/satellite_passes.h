// One satellite's part of the pass list, from its search to the passes listed, and the
// parts of all satellites merged into the list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pass_search/pass_search.h"
#include "passes/pass_list.h"
#include "passes/sky_track.h"
#include "passes/visibility.h"

namespace passes {

// What the list holds of one satellite.
struct SatelliteList {
  std::vector<ListedPass> passes;
  std::vector<SteadySatellite> steady;  // at most one
  std::vector<LeftOutSet> leftOut;      // at most one
};

// The revolution number (as NORAD counts it) at an instant of the search's count.
using RevolutionAt = std::function<long(double t)>;

// The list of a satellite named `name` whose search over [start, start + days] (on the
// search's count of days, `start` being the instant `from`) found `found`; `look` tells
// where it stands at an instant of that count, `revolution` its revolution number.
SatelliteList ListFound(const std::string& name, const pass_search::SearchResult& found, double start, UnixTime from,
                        double days, const ListChoice& choice, const SunStation& sunStation, const LookAt& look,
                        const RevolutionAt& revolution);

// The satellites' lists (in file order) as one list, the passes by AOS.
PassList MergeLists(UnixTime from, double days, const ListChoice& choice, std::vector<SatelliteList>&& lists);

}  // namespace passes
