// QTH.DAT: the readers of four and of eight values, and writing back what was read.
#include <cstdio>

#include "files/station_file.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = fuzzsupport::WriteInput("QTH.DAT", data, size);
  for (int needed : {4, 8}) {
    files::StationRead read = files::ReadStationFile(path, needed);
    if (read.outcome == files::StationRead::Outcome::Unusable && read.message.empty()) __builtin_trap();
    if (read.outcome == files::StationRead::Outcome::Ok) {
      std::string call = files::CutCallSign(read.params.StationCall);
      if (call.size() > 10) __builtin_trap();
      (void)files::StationFileText(read.params);
    }
  }
  std::remove(path.c_str());
  return 0;
}
