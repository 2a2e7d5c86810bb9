// How a published element set becomes a record of ELEMENTS.DAT.
#pragma once

#include <string>

#include "element-import/published_set.h"
#include "files/element_file.h"

namespace elementimport {

// The record name: letters and digits only, at most 10. From a designator in
// parentheses when the name has one ("SAUDISAT 1C (SO-50)" gives SO50), else from the
// name before any parenthesis ("ISS (ZARYA)" gives ISS); a set without a name gives
// its catalogue number.
std::string RecordName(const PublishedSet& set);

// The designator in parentheses as published ("SO-50"), or empty.
std::string Designator(const std::string& name);

// The orbit number at epoch as the record holds it: the last three digits of the
// published revolution number, adjusted so that the model's count (which steps at
// perigee) agrees with the published one (which steps at the ascending node) over most
// of each orbit: (rev - [M + w >= 360] + [w > 180]) mod 1000.
int RecordEpochOrbit(const PublishedSet& set);

files::ElementRecord ToRecord(const PublishedSet& set, const std::string& name, float beaconMHz);

}  // namespace elementimport
