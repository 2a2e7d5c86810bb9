// What element-import does with a set by its epoch: it never replaces a newer set of the
// same satellite, warns for a set more than 30 days old, and refuses one the predictor
// and the tracker would refuse (an epoch before the year before this one). --force
// imports what the first and the last rule would keep out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/published_set.h"
#include "files/element_file.h"

namespace element_import {

struct EpochPolicy {
  std::int64_t now = 0;  // Unix seconds (UTC): the moment the rules are judged at
  bool force = false;    // --force
};

// Days older than which a set is warned about.
inline constexpr double kStaleDays = 30;

// True when `set` may be stored over `replaced` (nullptr: a new slot). What is refused,
// warned or forced is told in `log`, naming the satellite as `name` (its record name).
bool EpochAllows(const elements::PublishedSet& set, const std::string& name, const files::ElementRecord* replaced,
                 const EpochPolicy& policy, std::vector<std::string>& log);

}  // namespace element_import
