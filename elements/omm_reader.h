// OMM element sets in the "GP" formats of the element sources: CSV with a header line,
// and JSON (an array of objects, or one object).
#pragma once

#include <string>

#include "elements/published_set.h"

namespace elements {

ReadResult ReadOmmCsv(const std::string& text, const std::string& file);
ReadResult ReadOmmJson(const std::string& text, const std::string& file);

// The epoch "YYYY-MM-DDTHH:MM:SS.ffffff" as a two-digit year and a day of the year with
// fraction, rounded to the 8 decimals of a two-line set so that both forms agree.
bool ParseOmmEpoch(const std::string& text, int& twoDigitYear, double& day);

}  // namespace elements
