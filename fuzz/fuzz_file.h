// Fuzz inputs that the readers take as files: the bytes written to a file in a folder
// of this process's own, which the reader then opens by name. The folder is made once
// (a shared folder such as /tmp can hold thousands of entries, and a save looks through
// its folder for stale temporary files) and removed with what is left in it at exit.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_support {

// The folder, made on first use and removed with its files when the process ends.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    path_ = std::string(base && *base ? base : "/tmp") + "/orbit-fuzz-XXXXXX";
    if (!mkdtemp(path_.data())) std::abort();
  }
  ~PrivateFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline const std::string& Folder() {
  static const PrivateFolder folder;
  return folder.path();
}

inline std::string PathOf(const char* name) { return Folder() + "/" + name; }

inline std::string WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
  std::string path = PathOf(name);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace fuzz_support
