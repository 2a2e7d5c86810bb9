// The highest point of a pass: the instant of the highest elevation near a sample,
// found to kResolution.
#pragma once

#include "pass_search/probe.h"

namespace pass_search::detail {

// The highest instant near the sample `best`, between its neighbours `left` and `right`
// (the same sample as `best` at an end of the pass), by parabolas through the highest
// instants known, none of them closer than `coarse` (days) to another.
// Where the propagator's rounding holds the satellite still on its orbit for `stair`
// days at a time (0: never), the steps of that staircase beside the top are looked at
// too.
Sample RefineSummit(Probe& probe, Sample left, Sample best, Sample right, double coarse, double stair);

}  // namespace pass_search::detail
