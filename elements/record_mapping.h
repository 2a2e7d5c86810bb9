// How a published element set becomes a record of ELEMENTS.DAT.
#pragma once

#include <string>

#include "elements/published_set.h"
#include "files/element_file.h"

namespace elements {

// The record name: letters and digits only, at most 10. From a designator in
// parentheses when the name has one ("SAUDISAT 1C (SO-50)" gives SO50), else from the
// name before any parenthesis ("ISS (ZARYA)" gives ISS); a set without a name gives
// its catalogue number.
std::string RecordName(const PublishedSet& set);

// The letters and digits of `text`, at most a record name's width (10): a name given
// with --name, and each try of RecordName.
std::string RecordNameOf(const std::string& text);

// The designator in parentheses as published ("SO-50"), or empty.
std::string Designator(const std::string& name);

// The true argument of latitude u = w + v at epoch, degrees: v is the true anomaly
// from M and e by Kepler's equation, on the same turn as M, so u lies on the same
// turn as M + w (0 to below 720).
double TrueArgumentOfLatitude(const PublishedSet& set);

// The orbit number at epoch as the record holds it: the last three digits of the
// published revolution number, adjusted so that the model's count (which steps at
// perigee) agrees with the published one (which steps at the ascending node) over most
// of each orbit: (rev - [u >= 359.5] + [w > 180]) mod 1000, from the published
// elements. A set published at the ascending node has u just below 360 (its
// revolution has just begun, so no perigee passage counts twice).
int RecordEpochOrbit(const PublishedSet& set);

files::ElementRecord ToRecord(const PublishedSet& set, const std::string& name, float beaconMHz);

}  // namespace elements
