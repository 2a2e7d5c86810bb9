// An exclusive lock on a data file, so that writers that read, change and replace it
// take turns. The lock is a flock on the file itself; since every save renames a new
// file over the old one, the lock is taken again when the path has moved on to a newer
// file, and a save made under the lock hands it over to the new file (see ReplaceFile).
// Readers take no lock: a save replaces the file whole, so they see old or new.
#pragma once

#include <string>

#include "files/status.h"

namespace files {

class FileLock {
 public:
  // Locks the file at `path` (symbolic links followed), creating it empty when it is
  // missing. Waits up to `waitMs` milliseconds while another program holds the lock;
  // the message then says the file is being changed by another program. A path that
  // is not a regular file is refused with a message naming it.
  static Result<FileLock> Acquire(const std::string& path, int waitMs);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // The locked file, open for reading.
  int fd() const { return fd_; }
  // Takes over `lockedFd` (a new file, already locked, now at the path) and lets the
  // old one go.
  void Adopt(int lockedFd);

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace files
