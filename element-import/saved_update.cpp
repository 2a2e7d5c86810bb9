/*
 * Turns a saved update into text and back. Writing builds the whole text from the struct; reading
 * goes line by line, fills a local SavedUpdate and hands it over only when every line was
 * accepted. A result therefore holds an update, or an error, or neither when the file is missing.
 * The item words appear in both the writer and the parser and must stay the same in the two.
 */
#include "element-import/saved_update.h"

#include <algorithm>

#include "element-import/importer.h"
#include "file_read/file_read.h"
#include "fit/set_fit.h"
#include "files/status.h"
#include "net/http_fetch.h"

namespace element_import {

namespace {

// Splits at the last '=', so a key may contain one but the value never does: "A=B=145.8" gives the
// key "A=B" and the value "145.8". An empty key or value is refused, so callers can rely on both
// being there.
bool SplitPair(const std::string& text, std::pair<std::string, std::string>& pair) {
  const std::size_t eq = text.rfind('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return false;
  pair = {text.substr(0, eq), text.substr(eq + 1)};
  return true;
}

}  // namespace

std::string SavedUpdateText(const SavedUpdate& update) {
  std::string text =
      "# The element update of this station folder, written by element-import.\n"
      "# Run it with: element-import --update (menu entry 6), or element-import URL.\n"
      "# Items: source URL-OR-FILE, sat KEY (in slot order), beacon KEY=MHZ, name KEY=NAME,\n"
      "# catalog RECORD=NUMBER (the satellite each record was made from), replace-all,\n"
      "# transmitters URL-OR-FILE (the SatNOGS DB's transmitters list, for RADIO.TXT),\n"
      "# fit-days N, no-fit, fit-everywhere (the fit's choices).\n";
  // The lists are written in their own order, which the parser keeps; for the satellites it is the
  // order of the slots.
  for (const auto& source : update.sources) text += "source " + source + "\n";
  for (const auto& sat : update.sats) text += "sat " + sat + "\n";
  for (const auto& [key, mhz] : update.beacons) text += "beacon " + key + "=" + mhz + "\n";
  for (const auto& [key, name] : update.names) text += "name " + key + "=" + name + "\n";
  for (const auto& [record, number] : update.catalogs) text += "catalog " + record + "=" + std::to_string(number) + "\n";
  if (update.replaceAll) text += "replace-all\n";
  // Choices left at their default write no line, and the parser leaves the same default when it
  // finds none.
  if (update.fitDays) text += "fit-days " + std::to_string(*update.fitDays) + "\n";
  if (update.noFit) text += "no-fit\n";
  if (update.fitEverywhere) text += "fit-everywhere\n";
  if (!update.transmitters.empty()) text += "transmitters " + update.transmitters + "\n";
  return text;
}

SavedUpdateRead ParseSavedUpdate(const std::string& text, const std::string& path) {
  SavedUpdateRead read;
  SavedUpdate update;
  std::size_t at = 0;
  // Blank and comment lines are counted too, so the number in an error is the one an editor shows.
  for (int number = 1; at < text.size(); ++number) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Moved on before any `continue` below, which would otherwise read the same line for ever.
    at = end + 1;
    while (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF, and CR CR LF as some copies make
    if (line.empty() || line[0] == '#') continue;
    // Only the first blank separates, so a path with blanks stays whole: "source /my sets/a.txt"
    // has the value "/my sets/a.txt".
    const std::size_t blank = line.find(' ');
    const std::string item = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    std::pair<std::string, std::string> pair;
    // Returns `read` while its update is still empty, so one bad line rejects the whole file and
    // no half-read update gets out.
    auto bad = [&](const std::string& what) {
      read.error = path + ":" + std::to_string(number) + ": " + what;
      return read;
    };
    // The words that stand alone are tested first; with a value after them, as in "no-fit 3", they
    // fall through to the last branch and are refused.
    if (item == "replace-all" && value.empty()) {
      update.replaceAll = true;
    } else if (item == "no-fit" && value.empty()) {
      update.noFit = true;
    } else if (item == "fit-everywhere" && value.empty()) {
      update.fitEverywhere = true;
    } else if (value.empty()) {
      // From here on the value is known not to be empty, which the branches below rely on.
      return bad("\"" + line + "\" is not an item (source, sat, beacon, name, catalog, transmitters, fit-days with its value; replace-all, no-fit, fit-everywhere)");
    } else if (item == "fit-days") {
      // Two digits at most keep std::stoi from throwing. Anything else counts as 0, which is below
      // the smallest window and gets the same error: "7" is taken, "007" is not. A later fit-days
      // line replaces an earlier one.
      const bool digits = value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
      const int days = digits ? std::stoi(value) : 0;
      if (days < fit::kMinFitDays || days > fit::kMaxFitDays)
        return bad("fit-days " + value + ": give a whole number of days from 3 to 60");
      update.fitDays = days;
    } else if (item == "source") {
      // As on the command line: ELEMENTS.SRC keeps the sets of one URL.
      if (net::IsHttpUrl(value) && std::any_of(update.sources.begin(), update.sources.end(),
                                               [](const std::string& s) { return net::IsHttpUrl(s); }))
        return bad("a second URL source: one URL at a time (ELEMENTS.SRC keeps the sets of one)");
      update.sources.push_back(value);
    } else if (item == "transmitters") {
      // An empty string can stand for "not seen yet" because an empty value never gets this far.
      if (!update.transmitters.empty()) return bad("a second transmitters line: one list is read");
      update.transmitters = value;
    } else if (item == "sat") {
      update.sats.push_back(value);
    } else if (item == "catalog") {
      // SplitPair must come first, as it fills the pair the other tests look at. Nine digits at
      // most keep std::stol in range even where long has 32 bits, since 999999999 is below
      // 2147483647.
      const bool digits = SplitPair(value, pair) && pair.second.size() <= 9 &&
                          pair.second.find_first_not_of("0123456789") == std::string::npos;
      if (!digits) return bad("catalog needs RECORD=NUMBER (the catalogue number in digits)");
      update.catalogs.push_back({pair.first, std::stol(pair.second)});
    } else if (item == "beacon" || item == "name") {
      // A beacon's frequency is checked here but kept as typed, so writing the update again does
      // not change its digits.
      if (!SplitPair(value, pair)) return bad(item + " needs KEY=" + (item == "beacon" ? "MHZ" : "NAME"));
      if (item == "beacon" && !BeaconMHz(pair.second))
        return bad("beacon " + value + ": \"" + pair.second + "\" is not a frequency in MHz (" + kBeaconRange + ")");
      (item == "beacon" ? update.beacons : update.names).push_back(pair);
    } else {
      return bad("\"" + item + "\" is not an item (source, sat, beacon, name, catalog, transmitters, fit-days, replace-all, no-fit or fit-everywhere)");
    }
  }
  read.update = std::move(update);
  return read;
}

SavedUpdateRead ReadSavedUpdate(const std::string& path) {
  const file_read::FileBytes file = file_read::ReadWholeFile(path);
  // A file that was cut short is refused and not parsed, since its remaining lines could pass for
  // a smaller but valid update. A missing file is no error: both members stay empty.
  if (file.outcome != file_read::FileBytes::Outcome::Ok || file.cut()) {
    SavedUpdateRead read;
    if (file.outcome != file_read::FileBytes::Outcome::Missing)
      read.error = path + ": cannot be read: " + file_read::ReadFailure(file);
    return read;
  }
  return ParseSavedUpdate(file.bytes, path);
}

// The text is made from `update` alone, so comment lines a user added to the old file are not
// carried over.
outcome::Status WriteSavedUpdate(const SavedUpdate& update, const std::string& path) {
  return files::ReplaceFileAtomically(path, SavedUpdateText(update));
}

}  // namespace element_import
