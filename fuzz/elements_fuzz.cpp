// ELEMENTS.DAT: opening, the editor's and the readers' lists, decoding, and writing a
// decoded record back.
#include <cstdio>

#include "files/element_file.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = fuzzsupport::WriteInput("ELEMENTS.DAT", data, size);
  auto file = files::ElementFile::Open(path);
  if (file) {
    int listed = file->ListedCount();
    if (listed < 0 || listed > files::kMaxSatellites) __builtin_trap();
    auto list = files::ReadSatelliteList(*file, files::kMaxSatellites, [](const files::ListedSatellite&) { return true; });
    for (const auto& sat : list.satellites) {
      auto raw = files::EncodeElementRecord(sat.record);
      if (raw && files::DecodeElementRecord(*raw).SatName != sat.record.SatName) __builtin_trap();
    }
    if (!list.satellites.empty()) {
      auto status = file->Write(1, list.satellites.front().record);
      (void)status;
    }
  }
  std::remove(path.c_str());
  std::remove((path + ".tmp").c_str());
  return 0;
}
