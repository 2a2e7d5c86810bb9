// LATLONG.DAT: the coastline reader and the projection of every point it gives.
#include <cstdio>

#include "files/latlong_file.h"
#include "files/map_projection.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = fuzzsupport::WriteInput("LATLONG.DAT", data, size);
  files::LatLongRead read = files::ReadLatLongFile(path);
  files::MapProjection projection(*files::MapSettingsForCentre(0));
  for (const auto& p : read.points) {
    float y = projection.MapRowFromLat(p.lat);
    float x = projection.MapColumnFromLong(p.westLong);
    (void)x;
    (void)y;
  }
  std::remove(path.c_str());
  return 0;
}
