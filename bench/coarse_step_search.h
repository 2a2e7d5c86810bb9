// A coarse-step search for AOS and LOS in the manner the documentation of libpredict's
// predict_next_aos and predict_next_los (from KD2BD's PREDICT) describes it, written
// here on the suite's own SGP4, as the benchmarks' yardstick: below the horizon steps
// that grow with the depth below it and with the satellite's height, above it fixed
// small steps until it sets, each crossing then bisected to 0.1 s. It takes no bound on
// the geometry, so nothing keeps it from stepping over a short pass.
#pragma once

#include <vector>

#include "pass_search/sgp4_propagator.h"

namespace bench {

struct CoarseStepPass {
  double aos = 0, los = 0;  // days on the propagator's count
};

struct CoarseStepResult {
  std::vector<CoarseStepPass> passes;
  long evaluations = 0;
};

// The passes that rise between `start` and `end` (days), the last followed to its LOS.
CoarseStepResult CoarseStepPasses(pass_search::Sgp4Propagator& propagator, double start, double end);

}  // namespace bench
