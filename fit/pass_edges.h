// The rises and sets over the station that decide its pass times, for the fit
// (fit.h): found in SGP4's orbit, each with the positions around it and the factor
// that turns a difference of the model's position there into seconds.
#pragma once

#include "files/fit_file.h"
#include "fit/fit.h"
#include "sgp4/sgp4.h"

namespace fit {

// What a km of position counts, in seconds, beside the rises and sets: little, so
// that the pass times lead, enough that the orbit stays close everywhere else.
constexpr double kEverywhereSecondsPerKm = 0.05;

// The rises and sets over `station` that SGP4 gives for `mean` within `window` (a pass
// under way at either end gives the edge inside), each with SGP4's positions from a
// minute before it to a minute after, every 20 seconds.
PassEdges PassEdgesOver(const sgp4::Elements& mean, const Window& window, const files::FitStation& station);

}  // namespace fit
