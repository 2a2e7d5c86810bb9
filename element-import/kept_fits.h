// The fits ELEMENTS.FIT keeps (files/fit_file.h): what an import records of each fit,
// and the refit of a record whose window has passed, from the published set kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "elements/published_set.h"
#include "files/element_file.h"
#include "files/fit_file.h"
#include "fit/set_fit.h"

namespace element_import {

// A published set as ELEMENTS.FIT keeps it, and back (exactly).
files::KeptSet KeptSetOf(const elements::PublishedSet& set);
elements::PublishedSet PublishedSetOf(const files::KeptSet& kept);

// The entry for a record stored as `stored` after `step` fitted `set` for `days` days;
// none when no fit was tried (no drag term, no orbit from SGP4).
std::optional<files::FitEntry> FitEntryOf(const elements::PublishedSet& set, const fit::FitStep& step,
                                          const files::RawRecord& stored, int days);

// A record fitted again.
struct Refit {
  files::RawRecord raw{};
  files::FitEntry entry;
  std::vector<std::string> log;  // "ISS: refitted for 2027-01-03 to 01-10 from the set of 12-20, 2.1 km rms"
};

// The record `entry` belongs to, fitted again from its kept set for the window at
// `now` (as long as the entry's) and for `station`'s rises and sets when there is one;
// its name, beacon and orbit number kept. None when the set gives no fit, or the
// refitted record cannot be stored.
std::optional<Refit> RefitRecord(const files::FitEntry& entry, const files::RawRecord& current, std::int64_t now,
                                 const std::optional<files::FitStation>& station = std::nullopt);

}  // namespace element_import
