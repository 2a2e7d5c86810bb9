// Reading a whole data file into memory, for the readers of this folder.
#pragma once

#include <string>

namespace files {

struct FileBytes {
  enum class Outcome { Ok, Missing, Unreadable };
  Outcome outcome = Outcome::Ok;
  std::string bytes;  // the whole file when Ok
  int error = 0;      // errno when not Ok
};

// Missing when the file does not exist; Unreadable when it exists but cannot be
// opened or read (a directory, no permission, an I/O error).
FileBytes ReadWholeFile(const std::string& path);

}  // namespace files
