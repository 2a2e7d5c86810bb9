// Brings published element sets into ELEMENTS.DAT: picks, names and merges them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "element-import/epoch_rules.h"
#include "elements/published_set.h"
#include "files/element_file.h"
#include "files/fit_file.h"

namespace element_import {

struct ImportOptions {
  std::vector<std::string> sats;                                // --sat KEY
  std::vector<std::pair<std::string, float>> beacons;           // --beacon KEY=MHZ
  std::vector<std::pair<std::string, std::string>> names;       // --name KEY=NAME
  bool replaceAll = false;                                      // --replace-all
  bool fit = true;                                              // off with --no-fit
  std::optional<int> fitDays;  // --fit-days N, at least 3; none: fit::DefaultFitDays of each set
  // The station of QTH.DAT, whose rises and sets the fits are made for too; none for
  // positions alone (no usable QTH.DAT, or --fit-everywhere). With --update a fit made
  // for another station is made again.
  std::optional<files::FitStation> station;
  // The suite's clock (Unix seconds): each set is fitted for the --fit-days days from
  // 0h UTC of its day (from the epoch when that is later).
  std::int64_t now = 0;
  // The epoch rules (epoch_rules.h), or none: every set is taken whatever its epoch.
  std::optional<EpochPolicy> epochs;
  // The fits ELEMENTS.FIT keeps; none when it could not be read (then nothing is
  // refitted and ImportOutcome::fits is not to be written).
  const files::FitFile* kept = nullptr;
  // --update: every record whose fit window has ended by `now` and that this import
  // does not replace is fitted again from its kept set (kept_fits.h).
  bool refitPassed = false;
  // The catalogue number each record was made from (IMPORT.TXT): a set of another
  // number is not stored under that record's name.
  std::vector<std::pair<std::string, long>> catalogs;
};

// A beacon frequency in MHz as --beacon and IMPORT.TXT give it: a decimal number that a
// radio can be given (kBeaconRange; 0 for none), as the element editor takes it.
// Nothing for any other text.
constexpr const char* kBeaconRange = "0 for none, else 0.1 to 300000";
std::optional<float> BeaconMHz(std::string_view text);

// Whether KEY of --sat, --beacon or --name names the set (elements::NamesOf).
bool MatchesKey(const elements::PublishedSet& set, const std::string& key);

struct ImportOutcome {
  bool written = false;           // ELEMENTS.DAT was changed
  std::vector<std::string> log;   // a line per satellite, and the errors
  files::FitFile fits;            // what ELEMENTS.FIT is to hold once ELEMENTS.DAT is written
  std::vector<std::pair<std::string, long>> stored;  // each record stored: its name and catalogue number
};

// Merges `sets` (read from the files, problems already reported) into `file`: a set
// whose record name matches a record of slots 1..20 replaces it in its slot, new ones
// go into the empty slots, the first first (so a gap between records is filled), and
// no other record moves; all in one atomic write, or nothing when anything stands in
// the way. With refitPassed the records whose window has passed are fitted again in
// the same write, even when there are no sets.
ImportOutcome Import(const std::vector<elements::PublishedSet>& sets, const ImportOptions& options,
                     files::ElementFile& file);

}  // namespace element_import
