// IMPORT.TXT, the saved element update: what the reader takes, written back, reads back
// as the same update; a refused file is named with the line that is wrong.
#include <algorithm>
#include <cstdint>
#include <string>

#include "element-import/importer.h"
#include "element-import/saved_update.h"

namespace {

bool Same(const element_import::SavedUpdate& a, const element_import::SavedUpdate& b) {
  return a.sources == b.sources && a.sats == b.sats && a.beacons == b.beacons && a.names == b.names &&
         a.catalogs == b.catalogs && a.replaceAll == b.replaceAll && a.transmitters == b.transmitters &&
         a.fitDays == b.fitDays && a.noFit == b.noFit && a.fitEverywhere == b.fitEverywhere;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const element_import::SavedUpdateRead read = element_import::ParseSavedUpdate(text, "IMPORT.TXT");
  if (!read.update) {
    // "IMPORT.TXT:N: what", N a line of the text.
    if (read.error.rfind("IMPORT.TXT:", 0) != 0) __builtin_trap();
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (std::stoul(read.error.substr(11)) > lines) __builtin_trap();
    return 0;
  }
  if (!read.error.empty()) __builtin_trap();
  const element_import::SavedUpdate& update = *read.update;
  for (const auto& [key, mhz] : update.beacons)
    if (key.empty() || !element_import::BeaconMHz(mhz)) __builtin_trap();
  for (const auto& [record, number] : update.catalogs)
    if (record.empty() || number < 0 || number > 999999999) __builtin_trap();
  const element_import::SavedUpdateRead back =
      element_import::ParseSavedUpdate(element_import::SavedUpdateText(update), "IMPORT.TXT");
  if (!back.update || !Same(*back.update, update)) __builtin_trap();
  return 0;
}
