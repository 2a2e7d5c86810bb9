/*
 * Turns the mode bits of a path into the words for what stands there, where an empty text means no
 * objection.
 */
#include "file_read/file_kind.h"

#include <sys/stat.h>

namespace file_read {

std::string KindProblem(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO (named pipe), not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

std::string NotARegularFile(const std::string& path) {
  struct stat st {};
  // A failed stat gives the empty text too, so the caller's own open reports the error.
  if (stat(path.c_str(), &st) != 0) return {};
  return KindProblem(st.st_mode);
}

}  // namespace file_read
