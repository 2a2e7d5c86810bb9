// LATLONG.DAT: the coastline reader, and the world map station-setup draws from every
// pair it gives, on each of the four map centres.
#include <cstdint>
#include <string_view>

#include "files/latlong_file.h"
#include "files/map_projection.h"
#include "screen/pc.h"
#include "station-setup/station_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  files::LatLongRead read = files::ParseLatLongFile(input, "LATLONG.DAT");
  if (read.outcome == files::LatLongRead::Outcome::Unusable && read.message.empty()) __builtin_trap();
  if (read.outcome == files::LatLongRead::Outcome::Ok && read.points.empty()) __builtin_trap();
  if (read.outcome == files::LatLongRead::Outcome::Ok) {
    static screen::Pc pc;
    for (float centre : {0.0f, 90.0f, 180.0f, 270.0f}) {
      pc.SetGraphicsMode();
      station_setup::DrawWorldMap(pc, read.points, *files::MapSettingsForCentre(centre));
    }
  }
  return 0;
}
