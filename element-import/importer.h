// Brings published element sets into ELEMENTS.DAT: picks, names and merges them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "element-import/epoch_rules.h"
#include "elements/published_set.h"
#include "files/element_file.h"

namespace element_import {

struct ImportOptions {
  std::vector<std::string> sats;                                // --sat KEY
  std::vector<std::pair<std::string, float>> beacons;           // --beacon KEY=MHZ
  std::vector<std::pair<std::string, std::string>> names;       // --name KEY=NAME
  bool replaceAll = false;                                      // --replace-all
  bool fit = true;                                              // off with --no-fit
  int fitDays = 7;                                              // --fit-days N, at least 3
  // The epoch rules (epoch_rules.h), or none: every set is taken whatever its epoch.
  std::optional<EpochPolicy> epochs;
};

// A beacon frequency in MHz as --beacon and IMPORT.TXT give it: a decimal number that
// the record's single-precision field holds. Nothing for any other text.
std::optional<float> BeaconMHz(std::string_view text);

// Whether KEY of --sat, --beacon or --name names the set (elements::NamesOf).
bool MatchesKey(const elements::PublishedSet& set, const std::string& key);

struct ImportOutcome {
  bool written = false;           // ELEMENTS.DAT was changed
  std::vector<std::string> log;   // a line per satellite, and the errors
};

// Merges `sets` (read from the files, problems already reported) into `file`: a set
// whose record name matches a record of slots 1..20 replaces it in its slot, new ones
// go into the empty slots, the first first (so a gap between records is filled), and
// no other record moves; all in one atomic write, or nothing when anything stands in
// the way.
ImportOutcome Import(const std::vector<elements::PublishedSet>& sets, const ImportOptions& options,
                     files::ElementFile& file);

}  // namespace element_import
