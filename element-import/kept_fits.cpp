/*
 * Carries a fit over from one run to a later one. A published set is flattened into its kept form
 * and stored in an entry beside the name and bytes of the record made from it; later the set is
 * rebuilt from that entry and fitted for a new window. RefitRecord ends by making its new entry
 * through FitEntryOf, so its result can be refitted in the same way. The functions share no state.
 */
#include "element-import/kept_fits.h"

#include "elements/record_mapping.h"
#include "format/calendar.h"
#include "format/text.h"

namespace element_import {

// The angles and the eccentricity are copied in both their plain and their precise form, as the
// precise value cannot be had back from a rounded one. A field added here needs its line in
// PublishedSetOf too, or a refit starts from a different set.
files::KeptSet KeptSetOf(const elements::PublishedSet& set) {
  files::KeptSet kept;
  kept.source = set.file;
  kept.name = set.name;
  kept.catalog = set.catalog;
  kept.catalogNumber = set.catalogNumber;
  kept.epochYear = set.epochYear;
  kept.epochDay = set.epochDay;
  kept.inclination = set.inclination;
  kept.raan = set.raan;
  kept.eccentricity = set.eccentricity;
  kept.argPerigee = set.argPerigee;
  kept.meanAnomaly = set.meanAnomaly;
  kept.preciseInclination = set.precise.inclination;
  kept.preciseRaan = set.precise.raan;
  kept.preciseEccentricity = set.precise.eccentricity;
  kept.preciseArgPerigee = set.precise.argPerigee;
  kept.preciseMeanAnomaly = set.precise.meanAnomaly;
  kept.meanMotion = set.meanMotion;
  kept.meanMotionDot = set.meanMotionDot;
  kept.revolution = set.revolution;
  // The kept form has no "none" for B*: a missing one is kept as 0 and comes back as a B* of 0.
  kept.bstar = set.bstar.value_or(0.0);
  return kept;
}

elements::PublishedSet PublishedSetOf(const files::KeptSet& kept) {
  elements::PublishedSet set;
  set.file = kept.source;
  set.name = kept.name;
  set.catalog = kept.catalog;
  set.catalogNumber = kept.catalogNumber;
  set.epochYear = kept.epochYear;
  set.epochDay = kept.epochDay;
  set.inclination = kept.inclination;
  set.raan = kept.raan;
  set.eccentricity = kept.eccentricity;
  set.argPerigee = kept.argPerigee;
  set.meanAnomaly = kept.meanAnomaly;
  set.precise.inclination = kept.preciseInclination;
  set.precise.raan = kept.preciseRaan;
  set.precise.eccentricity = kept.preciseEccentricity;
  set.precise.argPerigee = kept.preciseArgPerigee;
  set.precise.meanAnomaly = kept.preciseMeanAnomaly;
  set.meanMotion = kept.meanMotion;
  set.meanMotionDot = kept.meanMotionDot;
  set.revolution = kept.revolution;
  set.bstar = kept.bstar;
  return set;
}

std::optional<files::FitEntry> FitEntryOf(const elements::PublishedSet& set, const fit::FitStep& step,
                                          const files::RawRecord& stored, int days) {
  if (!step.tried) return std::nullopt;
  files::FitEntry entry;
  entry.record = files::TrimmedName(stored);
  entry.stored = stored;
  // The window is worked out from the fitted record, while `days` is only stored, so that a refit
  // can ask for the same length.
  entry.from = fit::WindowStart(step.record, step.window);
  entry.to = fit::WindowEnd(step.record, step.window);
  entry.days = days;
  entry.rms = step.rms;
  // Without a fast decay the entry keeps its default here.
  if (step.decaysFast) entry.holdsDays = step.holdsDays;
  entry.station = step.station;
  entry.set = KeptSetOf(set);
  return entry;
}

std::optional<Refit> RefitRecord(const files::FitEntry& entry, const files::RawRecord& current, std::int64_t now,
                                 const std::optional<files::FitStation>& station) {
  const elements::PublishedSet set = PublishedSetOf(entry.set);
  const files::ElementRecord record = files::DecodeElementRecord(current);
  // The orbit comes from the kept set, so repeated refits do not build on each other's results.
  // The current record gives only its beacon frequency, and the name comes from the entry.
  const files::ElementRecord straight = elements::ToRecord(set, entry.record, record.BeaconFreq);
  const fit::FitStep step =
      fit::FitToSgp4(set, straight, fit::FitWindowAt(straight, now, entry.days), station ? &*station : nullptr);
  if (!step.tried) return std::nullopt;
  const auto raw = files::EncodeElementRecord(step.record);
  if (!raw) return std::nullopt;
  Refit refit;
  refit.raw = *raw;
  // The dereference relies on the check of step.tried above, the one case in which FitEntryOf
  // gives nothing.
  refit.entry = *FitEntryOf(set, step, *raw, entry.days);
  const std::string rms = format::Printed("%.1f km rms", step.rms);
  // The date is that of the unfitted record, since the line names the set the refit started from.
  const std::string epoch = format::UtcText(static_cast<std::int64_t>(fit::RecordEpochUnixSeconds(straight)), "%m-%d");
  // The window told is the new entry's, but the station is compared with the old entry's, which
  // still holds the place of the earlier fit.
  std::string line = entry.record + ": refitted for " + fit::WindowText(refit.entry.from, refit.entry.to) +
                     " from the set of " + epoch + ", " + rms;
  line += fit::EdgesText(step);
  if (files::StationMoved(entry, station)) line += " (the station has moved since its fit)";
  if (!step.better) line += " (as published: a fit does not do better)";
  refit.log.push_back(line);
  if (!step.warning.empty()) refit.log.push_back(step.warning);
  return refit;
}

}  // namespace element_import
