// The SatNOGS DB's transmitters list (element-import --transmitters): whatever the JSON,
// the reader either refuses it whole, saying why, or gives transmitters each with a
// catalogue number and a downlink; and the RADIO.TXT line written for the transmitter
// chosen for a satellite is one RADIO.TXT's reader takes whole, with that downlink.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "element-import/transmitters.h"
#include "files/radio_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const element_import::TransmittersRead read = element_import::ReadTransmitters(text, "transmitters.json");
  if (!read.error.empty()) {
    if (!read.transmitters.empty()) __builtin_trap();
    return 0;
  }
  std::set<long> catalogs;
  for (const element_import::Transmitter& t : read.transmitters) {
    if (t.catalog <= 0 || !t.downlinkLow) __builtin_trap();
    catalogs.insert(t.catalog);
  }
  int slot = 0;
  for (long catalog : catalogs) {
    if (++slot > 20) break;
    const std::optional<std::size_t> chosen = element_import::ChooseTransmitter(read.transmitters, catalog);
    if (!chosen) continue;
    const element_import::Transmitter& t = read.transmitters.at(*chosen);
    if (t.catalog != catalog || !t.alive) __builtin_trap();
    const std::string record = "SAT" + std::to_string(slot);
    const std::string line = element_import::RadioLine(record, t);
    (void)element_import::ChoiceText(record, t);
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) __builtin_trap();
    const files::RadioFile file = files::ParseRadioText(line + "\n", "RADIO.TXT");
    if (!file.problems.empty() || file.channels.size() != 1) __builtin_trap();
    const files::RadioChannel& c = file.channels.front();
    // The downlink as written: in MHz, to the Hz the line gives it.
    if (c.name != record || !(std::fabs(c.downlinkMHz * 1e6 - *t.downlinkLow) <= 1.0)) __builtin_trap();
  }
  return 0;
}
