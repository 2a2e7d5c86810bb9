/*
 * Recognises the form of an element text and passes it to the matching reader, then derives from a
 * set what users and SGP4 need: the names it answers to, its epoch in Unix seconds and its orbital
 * elements.
 */
#include "elements/element_sets.h"

#include "elements/omm_reader.h"
#include "elements/record_mapping.h"
#include "elements/set_checks.h"
#include "elements/tle_reader.h"
#include "format/calendar.h"

namespace elements {

ReadResult ReadElementText(const std::string& text, const std::string& file) {
  // Tested before the CSV keywords, since a JSON text can hold them in its first line too.
  if (const char first = FirstContentChar(text); first == '[' || first == '{') return ReadOmmJson(text, file);
  const std::string head = text.substr(0, text.find('\n'));
  if (head.find("NORAD_CAT_ID") != std::string::npos || head.find("OBJECT_NAME") != std::string::npos)
    return ReadOmmCsv(text, file);
  return ReadTleText(text, file);
}

names::Satellite NamesOf(const PublishedSet& set) {
  names::Satellite satellite;
  if (!set.name.empty()) satellite.names.push_back(set.name);
  if (std::string record = RecordName(set); record != set.name) satellite.names.push_back(record);
  if (set.catalogNumber >= 0) satellite.catalog = set.catalogNumber;
  return satellite;
}

int FullEpochYear(int twoDigitYear) { return twoDigitYear >= 57 ? 1900 + twoDigitYear : 2000 + twoDigitYear; }

double EpochUnixSeconds(int twoDigitYear, double epochDay) {
  constexpr double kSecondsPerDay = 86400;
  // Day 1.0 is the start of the year, hence the minus 1: year 0, day 1.5 gives 946684800 + 43200.
  return static_cast<double>(format::UnixSeconds(FullEpochYear(twoDigitYear), 1, 1)) +
         (epochDay - 1.0) * kSecondsPerDay;
}

sgp4::Elements Sgp4ElementsOf(const PublishedSet& set) {
  return sgp4::FromPublished(set.epochYear, set.epochDay, set.bstar.value_or(0.0), set.precise.inclination,
                             set.precise.raan, set.precise.eccentricity, set.precise.argPerigee,
                             set.precise.meanAnomaly, set.meanMotion);
}

}  // namespace elements
