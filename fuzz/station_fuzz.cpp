// QTH.DAT: the readers of four and of eight values, and writing back what was read,
// which must read back as the same values. All in memory.
#include <cstdint>
#include <string_view>

#include "files/station_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int needed : {4, 8}) {
    files::StationRead read = files::ParseStationFile(input, "QTH.DAT", needed);
    if (read.outcome == files::StationRead::Outcome::Unusable && read.message.empty()) __builtin_trap();
    if (read.outcome == files::StationRead::Outcome::Ok) {
      std::string call = files::CutCallSign(read.params.StationCall);
      if (call.size() > 10) __builtin_trap();
      // What was read, written back, reads back as the same values.
      if (files::CallSignStorable(read.params.StationCall)) {
        files::StationRead back = files::ParseStationFile(files::StationFileText(read.params), "QTH.DAT", needed);
        const files::StationParameters& a = read.params;
        const files::StationParameters& b = back.params;
        if (back.outcome != files::StationRead::Outcome::Ok) __builtin_trap();
        if (a.StationLat != b.StationLat || a.StationLong != b.StationLong ||
            a.StationHeightSingle != b.StationHeightSingle || a.StationCall != b.StationCall)
          __builtin_trap();
        if (needed == 8 && (a.MapSplitLong != b.MapSplitLong || a.MapXBaseLow != b.MapXBaseLow ||
                            a.MapXBaseHigh != b.MapXBaseHigh || a.MapColor != b.MapColor))
          __builtin_trap();
      }
    }
  }
  return 0;
}
