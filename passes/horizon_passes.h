// The passes over the station's own horizon (HORIZON.TXT): the parts of each pass over
// the 0-degree horizon in which the satellite stands at or above it. A pass that a wall
// or a tree hides in the middle becomes two; one it hides throughout is gone.
#pragma once

#include <vector>

#include "pass_search/pass_search.h"
#include "passes/sky_track.h"
#include "sky/horizon.h"

namespace passes {

// The parts of `pass` (from the pass search, over the 0-degree horizon) above
// `horizon`, by AOS, each with its own AOS, TCA and LOS. A part that begins where the
// pass does keeps its inProgress mark. The flat horizon gives the pass as it is.
std::vector<pass_search::Pass> OverHorizon(const pass_search::Pass& pass, const sky::Horizon& horizon,
                                           const LookAt& look);

}  // namespace passes
