// The highest point of a pass: the instant of the highest elevation near a sample,
// found to kResolution.
#pragma once

#include "pass_search/probe.h"

namespace pass_search::detail {

// The highest instant near the sample `best`, between its neighbours `left` and `right`
// (the same sample as `best` at an end of the pass); Brent's search compares no
// instants closer than `coarse` (days).
Sample RefineSummit(Probe& probe, Sample left, Sample best, Sample right, double coarse);

}  // namespace pass_search::detail
