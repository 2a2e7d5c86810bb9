// Two-line element sets, with or without name lines (2-line and 3-line sets), CR LF or LF.
#pragma once

#include <string>
#include <string_view>

#include "element-import/published_set.h"

namespace element_import {

// The modulo-10 checksum of the first 68 characters of a line: digits count their
// value, a minus sign counts 1.
int TleChecksum(std::string_view line);

// A catalogue number as names::CatalogNumber reads it (digits, or Alpha-5 from 100000
// on); -1 when it is none.
long DecodeCatalogNumber(std::string_view field);

ReadResult ReadTleText(const std::string& text, const std::string& file);

}  // namespace element_import
