// What the menu tells of the element sets of ELEMENTS.DAT: how many the programs load,
// how old the oldest is, and how many want updating: those older than two weeks, whose
// predictions drift off within days for a low orbit, and those the predictor and the
// tracker refuse (an epoch neither in the clock's year nor in the year before).
#pragma once

#include <cstdint>
#include <string>

namespace orbhome {

// Sets older than this many days are counted as wanting an update.
inline constexpr int kFreshDays = 14;

struct ElementsAge {
  int sets = 0;          // listed as the programs list them: up to an empty slot or "END"
  int oldestDays = 0;    // whole days from the oldest epoch to now (0 for an epoch ahead)
  int older = 0;         // sets older than kFreshDays
  int refused = 0;       // sets the predictor and the tracker refuse by their epoch year
  std::string problem;   // why the file cannot be read; empty when it can (or is missing)
};

// The sets of the element file at `path`, judged at `now` (Unix seconds, UTC). A
// missing file has no sets. Nothing is written.
ElementsAge ReadElementsAge(const std::string& path, std::int64_t now);

// The menu's line, e.g. "Elements: 20 sets, oldest 39 days (18 older than 14 days:
// choose 6)", or "No element sets yet: choose 6 Update elements".
std::string ElementsText(const ElementsAge& age);

}  // namespace orbhome
