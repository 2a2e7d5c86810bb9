// The element-set library: element sets as the element sources publish them, read from
// any of their text forms, and handed on to SGP4 or to a record of ELEMENTS.DAT.
//
//   elements/published_set.h   a set as published (PublishedSet), the sets of a file
//                              with the problems met (ReadResult)
//   elements/tle_reader.h      two-line sets (with or without name lines, Alpha-5),
//                              the one parser of a set's two lines (ParseTwoLine)
//   elements/omm_reader.h      OMM records in CSV and in JSON
//   elements/record_mapping.h  the record of ELEMENTS.DAT a set becomes
//   elements/printable.h       text from element files made safe for a terminal
#pragma once

#include <string>

#include "elements/published_set.h"
#include "names/satellite_name.h"
#include "sgp4/sgp4.h"

namespace elements {

// The sets of an element text in whichever form it holds, told by its content: JSON
// when its first character (past blanks and a byte-order mark) is '[' or '{', OMM CSV
// when its first line names NORAD_CAT_ID or OBJECT_NAME, two-line sets otherwise.
// `file` names the text in problems.
ReadResult ReadElementText(const std::string& text, const std::string& file);

// What a set answers to when a user names it (names/satellite_name.h): its published
// name ("SAUDISAT 1C (SO-50)", with its designation), the record name it gets from it
// and its catalogue number.
names::Satellite NamesOf(const PublishedSet& set);

// The four-digit year of a two-digit epoch year: 57..99 are 1957..1999, 00..56 2000..2056.
int FullEpochYear(int twoDigitYear);
// An epoch (a two-digit year and the day of the year with fraction, 1.0 being 1 January
// 0h UTC) as Unix seconds.
double EpochUnixSeconds(int twoDigitYear, double epochDay);

// The set as SGP4 takes it: the elements in double precision as published, B* (0 when
// the source gave none).
sgp4::Elements Sgp4ElementsOf(const PublishedSet& set);

}  // namespace elements
