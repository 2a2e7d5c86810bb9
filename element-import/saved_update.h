// IMPORT.TXT: the saved element update of a station folder, so that an update is one
// command (element-import URL, or element-import --update, which the menu runs).
//
// A text file, one item a line, '#' beginning a comment line:
//   source URL-OR-FILE   where the sets come from (a file as an absolute path); several
//                        lines for several sources
//   sat KEY              a satellite to import, in the order of the slots
//   beacon KEY=MHZ       its beacon frequency
//   name KEY=NAME        its record name
//   catalog RECORD=N     the catalogue number of the satellite a record was made from:
//                        a later run of this choice refuses a set of another number for
//                        that record (a source that swapped two satellites' names)
//   replace-all          start from an empty ELEMENTS.DAT
//   transmitters URL-OR-FILE  the SatNOGS DB's transmitters list, for RADIO.TXT's lines
//   fit-days N           the fit's window, when not the default (--fit-days)
//   no-fit               the elements as published (--no-fit)
//   fit-everywhere       the fit for the positions alone, not for the station's rises
//                        and sets too (--fit-everywhere)
// element-import writes it after an import with --sat or --beacon has written
// ELEMENTS.DAT; a later run without --sat takes its satellites, beacons and names.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outcome/outcome.h"

namespace element_import {

inline constexpr const char* kSavedUpdateFile = "IMPORT.TXT";

struct SavedUpdate {
  std::vector<std::string> sources;
  std::vector<std::string> sats;
  std::vector<std::pair<std::string, std::string>> beacons;  // KEY, MHZ as typed
  std::vector<std::pair<std::string, std::string>> names;    // KEY, NAME
  std::vector<std::pair<std::string, long>> catalogs;        // record name, catalogue number
  bool replaceAll = false;
  std::string transmitters;  // empty: none
  std::optional<int> fitDays;  // none: the default
  bool noFit = false;
  bool fitEverywhere = false;
};

std::string SavedUpdateText(const SavedUpdate& update);

struct SavedUpdateRead {
  std::optional<SavedUpdate> update;  // nothing when the file is not there
  std::string error;                  // a line that is no item: "IMPORT.TXT:3: ..."
};
SavedUpdateRead ParseSavedUpdate(const std::string& text, const std::string& path);
SavedUpdateRead ReadSavedUpdate(const std::string& path);

// Replaces the file whole.
outcome::Status WriteSavedUpdate(const SavedUpdate& update, const std::string& path);

}  // namespace element_import
