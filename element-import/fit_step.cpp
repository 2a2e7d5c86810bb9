/*
 * Weighs an element set's straight conversion against a fit to an SGP4 track and keeps the better
 * one, with a log line for either. FitToSgp4 builds the track and hands it to FitToTrack, which
 * stays with the straight record when the track is too short to fit.
 */
#include "element-import/fit_step.h"

#include <cstdio>

#include "elements/element_sets.h"

namespace element_import {

FitStep FitToSgp4(const elements::PublishedSet& set, const files::ElementRecord& straight, int days) {
  FitStep step{straight, {}};
  const std::string name = straight.SatName;
  if (!set.bstar) {
    step.log = name + ": straight, not fitted (no B* drag term published)";
    return step;
  }
  return FitToTrack(straight, fit::ReferenceTrack(elements::Sgp4ElementsOf(set), days), days);
}

FitStep FitToTrack(const files::ElementRecord& straight, const fit::Track& reference, int days) {
  FitStep step{straight, {}};
  const std::string name = straight.SatName;
  // At ten-minute steps, 36 samples make the 6 hours the message names.
  if (reference.minutes.size() < 36) {
    step.log = name + ": straight, not fitted (SGP4 gives no orbit for the first 6 hours)";
    return step;
  }
  const fit::Outcome outcome = fit::FitRecord(straight, reference);
  char span[40];
  // The 1e-9 keeps rounding from making a full window look cut short.
  if (reference.Days() + 1e-9 >= days) std::snprintf(span, sizeof span, "%d days", days);
  else std::snprintf(span, sizeof span, "%.1f days (SGP4 stops there)", reference.Days());
  char line[200];
  if (outcome.Better()) {
    step.record = outcome.record;
    std::snprintf(line, sizeof line, "%s: fitted, %.1f km rms over %s (straight %.1f km)", name.c_str(),
                  outcome.fittedRms, span, outcome.straightRms);
  } else {
    std::snprintf(line, sizeof line, "%s: straight, %.1f km rms over %s (a fit does not do better)", name.c_str(),
                  outcome.straightRms, span);
  }
  step.log = line;
  return step;
}

}  // namespace element_import
