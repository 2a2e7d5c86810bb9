// HORIZON.TXT and PASSES.TXT, the station folder's small text files: whatever the bytes,
// a usable horizon stays between 0 and its highest point in every direction, and the
// pass screen's choices written back read back the same. All in memory.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "files/horizon_file.h"
#include "files/pass_screen_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const files::HorizonFile file = files::ParseHorizonText(input, "HORIZON.TXT");
  if (!file.problems.empty() && !file.horizon.Flat()) __builtin_trap();
  const double highest = file.horizon.Highest();
  for (double azimuth = -360; azimuth <= 720; azimuth += 0.25) {
    const double elevation = file.horizon.ElevationAt(azimuth);
    if (!std::isfinite(elevation) || elevation < 0 || elevation > highest) __builtin_trap();
  }
  const files::PassScreenChoices choices = files::ParsePassScreenText(input);
  if (choices.minElevation < 0 || choices.minElevation > 90) __builtin_trap();
  if (!(files::ParsePassScreenText(files::PassScreenText(choices)) == choices)) __builtin_trap();
  return 0;
}
