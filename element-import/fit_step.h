// The fit of each imported set to SGP4 (see fit/fit.h): the record the model follows
// best, and the line the log shows for it.
#pragma once

#include <string>

#include "elements/published_set.h"
#include "files/element_file.h"
#include "fit/fit.h"
#include "sgp4/sgp4.h"

namespace element_import {

constexpr int kDefaultFitDays = 7;  // --fit-days
constexpr int kMinFitDays = 3;

struct FitStep {
  files::ElementRecord record;  // the fitted record, or the straight one
  std::string log;              // "ISS: fitted, 2.1 km rms over 7 days (straight 9.8 km)"
};

// Fits `straight` (the set converted as published) to SGP4 over [epoch, epoch + days],
// sampled every 10 minutes. The fitted record is taken only when its rms beats the
// straight one's; otherwise the straight one stays and the log says why.
FitStep FitToSgp4(const elements::PublishedSet& set, const files::ElementRecord& straight, int days);

// The same against a given track (SGP4's, as a rule); `days` is the window asked for.
FitStep FitToTrack(const files::ElementRecord& straight, const fit::Track& reference, int days);

}  // namespace element_import
