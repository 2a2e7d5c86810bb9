// MAP.DAT: the image reader.
#include <cstdio>

#include "files/map_image.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = fuzzsupport::WriteInput("MAP.DAT", data, size);
  files::MapRead read = files::ReadMapImage(path);
  if (read.outcome == files::MapRead::Outcome::Ok && size < static_cast<std::size_t>(files::kMapFileSize))
    __builtin_trap();
  if (read.outcome == files::MapRead::Outcome::Ok && files::MapImageBytes(read.buffer).size() != files::kMapFileSize)
    __builtin_trap();
  std::remove(path.c_str());
  return 0;
}
