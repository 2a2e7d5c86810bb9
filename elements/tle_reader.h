// Two-line element sets, with or without name lines (2-line and 3-line sets), CR LF or LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "elements/published_set.h"

namespace elements {

// The modulo-10 checksum of the first 68 characters of a line: digits count their
// value, a minus sign counts 1.
int TleChecksum(std::string_view line);

// A catalogue number as names::CatalogNumber reads it (digits, or Alpha-5 from 100000
// on); -1 when it is none.
long DecodeCatalogNumber(std::string_view field);

// The sets of a text of two-line sets. Each line is checked for its length (69) and its
// checksum before its fields are read; a set with a problem is told with its file and
// line and skipped, the others are read.
ReadResult ReadTleText(const std::string& text, const std::string& file);

// The fields of one set's line 1 and line 2, read by column: the catalogue numbers of
// both lines, each field as a fixed-point number (single precision where the orbit
// model takes single, and all of them again in double precision for SGP4), then what
// the orbit model cannot use. The lines' lengths and checksums are not looked at here,
// nor any column beyond 69; the set has no name, file or line yet.
struct TwoLineSet {
  std::optional<PublishedSet> set;
  int line = 0;         // without a set: the line (1 or 2) that holds the problem
  std::string problem;  // without a set: what is wrong
};
TwoLineSet ParseTwoLine(std::string_view line1, std::string_view line2);

// An exponent field of line 1 (B* in columns 54-61): a sign, five digits with an
// assumed leading point and a signed power of ten (" 28098-4" is 0.28098e-4).
std::optional<double> ParseExponentField(std::string_view field);

}  // namespace elements
