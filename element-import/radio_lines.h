// RADIO.TXT's lines from the SatNOGS DB's transmitters list, for the satellites of
// ELEMENTS.DAT: written after the file's marker line (files/radio_file_edit.h), the
// user's own lines before it kept as they are, and each satellite told.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "element-import/transmitters.h"

namespace element_import {

struct RadioLinesOutcome {
  bool written = false;
  std::vector<std::string> log;  // a line per satellite, then an error if any
};

// Writes the lines for `records` (each record name of ELEMENTS.DAT with its catalogue
// number, in slot order) into the RADIO.TXT at `path`. A satellite that has a line of
// the user's (before the marker) keeps it and gets none; an imported line's offset= is
// carried over to its new line. The lines begin with a comment of the data's licence,
// `source` and the time `now`.
RadioLinesOutcome WriteRadioLines(const std::string& path, const std::vector<Transmitter>& list,
                                  const std::vector<std::pair<std::string, long>>& records, const std::string& source,
                                  std::int64_t now);

}  // namespace element_import
