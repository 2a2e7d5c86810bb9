// Reading a file into memory, for every part of the suite that reads one whole: only
// as much as the reader asks for, and never stopped by what is not a regular file. A
// data file is read only when it is a regular file (opened without blocking, so a FIFO
// or a device never stops a program); an input named on the command line may also be a
// pipe (a shell's <(command), /dev/stdin), which is read as a stream to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace file_read {

struct FileBytes {
  enum class Outcome { Ok, Missing, Unreadable, NotAFile };
  Outcome outcome = Outcome::Ok;
  std::string bytes;       // when Ok: the file's bytes, at most the limit asked for
  std::uint64_t size = 0;  // when Ok: the file's whole length (for a stream: more than the limit when cut)
  int error = 0;           // errno for Missing and Unreadable; EISDIR for a folder
  std::string problem;     // for NotAFile: e.g. "is a folder, not a file"
  bool cut() const { return size > bytes.size(); }
};

// The most ReadWholeFile reads: far more than any coastline, station or script file holds.
constexpr std::size_t kWholeFileLimit = std::size_t{64} << 20;

// Missing when the file does not exist; NotAFile when a folder, FIFO, device or socket
// stands there; Unreadable when it exists but cannot be opened or read (no
// permission, an I/O error). Reads the first `limit` bytes.
FileBytes ReadFileHead(const std::string& path, std::size_t limit);
FileBytes ReadWholeFile(const std::string& path);

// A regular file as ReadFileHead reads it; a FIFO or a character device is opened (a
// FIFO waits for its writer) and read as a stream. Folders, block devices and sockets
// are NotAFile.
FileBytes ReadFileOrPipe(const std::string& path, std::size_t limit);

// An open stream (a pipe, standard input) read to its end, at most `limit` bytes: cut()
// when it holds more, Unreadable on a read error. The descriptor stays open.
FileBytes ReadStreamOf(int fd, std::size_t limit);

// Why a file that is there could not be read, after its path: "QTH.DAT is a folder, not
// a file", "QTH.DAT cannot be read: Permission denied". Empty for Ok and Missing.
std::string ReadProblemText(const std::string& path, const FileBytes& file);

// Why a read gave no usable bytes, for a message after the file's name and a colon:
// the system's words for the error ("No such file or directory", "Is a directory"),
// what stands there ("it is a socket, not a regular file"), or, for a read that was
// cut, "it is larger than 64 MiB". Empty when the whole file was read.
std::string ReadFailure(const FileBytes& file);

// The first `limit` bytes of an open file from offset 0 (fewer at its end); false on a
// read error (errno set).
bool ReadHeadOf(int fd, std::size_t limit, std::string& bytes);

}  // namespace file_read
