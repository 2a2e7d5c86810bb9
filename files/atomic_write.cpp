/*
 * Replaces a file's whole content in one step: the bytes go to a temporary file beside it, are
 * flushed to disk, and the temporary file is renamed over the path. Until the rename the old file
 * is untouched, and each failure before it removes the temporary file.
 */
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

#include "files/status.h"

namespace files {
namespace {

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  // "A.DAT" gives ".", "/A.DAT" gives "/" and "data/A.DAT" gives "data".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Status Failure(const std::string& path, const char* what, int err) {
  return Status::Error(path + ": " + what + ": " + std::strerror(err));
}

}  // namespace

Status ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
  std::string dir = DirectoryOf(path);
  std::string base = path.substr(path.find_last_of('/') == std::string::npos
                                     ? 0
                                     : path.find_last_of('/') + 1);
  // The temporary file lies in the target's own folder because rename cannot cross file systems.
  std::string templ = (dir == "." && path.find('/') == std::string::npos ? std::string()
                                                                         : dir + "/") +
                      "." + base + ".tmpXXXXXX";
  std::string tempName = templ;
  int fd = mkstemp(tempName.data());
  if (fd < 0) return Failure(path, "cannot be written", errno);

  auto fail = [&](const char* what) {
    // Saved first, as close and unlink may overwrite errno.
    int err = errno;
    close(fd);
    unlink(tempName.c_str());
    return Failure(path, what, err);
  };

  // mkstemp makes the file 0600: keep the permissions of the file replaced, or give a
  // new file the usual ones of a data file.
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
  } else {
    // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives a
    // new file 0644.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }

  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot be written");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so that the new name does not reach the disk ahead of the content.
  if (fsync(fd) != 0) return fail("cannot be written");
  if (close(fd) != 0) {
    int err = errno;
    unlink(tempName.c_str());
    return Failure(path, "cannot be written", err);
  }
  if (rename(tempName.c_str(), path.c_str()) != 0) {
    int err = errno;
    unlink(tempName.c_str());
    return Failure(path, "cannot be replaced", err);
  }
  // Make the rename itself durable.
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return Status::Ok();
}

}  // namespace files
