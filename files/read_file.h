// Reading a data file into memory, for the readers of this folder. Only regular files
// are read (opened without blocking, so a FIFO or a device never stops a program), and
// only as much as the format can use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace files {

struct FileBytes {
  enum class Outcome { Ok, Missing, Unreadable, NotAFile };
  Outcome outcome = Outcome::Ok;
  std::string bytes;       // when Ok: the file's bytes, at most the limit asked for
  std::uint64_t size = 0;  // when Ok: the file's whole length
  int error = 0;           // errno for Missing and Unreadable; EISDIR for a folder
  std::string problem;     // for NotAFile: e.g. "is a folder, not a file"
  bool cut() const { return size > bytes.size(); }
};

// The most ReadWholeFile reads: far more than any coastline or station file holds.
constexpr std::size_t kWholeFileLimit = std::size_t{64} << 20;

// Missing when the file does not exist; NotAFile when a folder, FIFO, device or socket
// stands there; Unreadable when it exists but cannot be opened or read (no
// permission, an I/O error). Reads the first `limit` bytes.
FileBytes ReadFileHead(const std::string& path, std::size_t limit);
FileBytes ReadWholeFile(const std::string& path);

// Why a file that is there could not be read, after its path: "QTH.DAT is a folder, not
// a file", "QTH.DAT cannot be read: Permission denied". Empty for Ok and Missing.
std::string ReadProblemText(const std::string& path, const FileBytes& file);

// The first `limit` bytes of an open file from offset 0 (fewer at its end); false on a
// read error (errno set).
bool ReadHeadOf(int fd, std::size_t limit, std::string& bytes);

}  // namespace files
