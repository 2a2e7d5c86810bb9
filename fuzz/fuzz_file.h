// Fuzz inputs that the readers take as files: the bytes written to a file of this
// process's own, which the reader then opens by name.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz_support {

inline std::string WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
  std::string path = std::string("/tmp/orbit-fuzz-") + std::to_string(getpid()) + "-" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace fuzz_support
