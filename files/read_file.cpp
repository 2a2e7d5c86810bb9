#include "files/read_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace files {

FileBytes ReadWholeFile(const std::string& path) {
  FileBytes out;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    out.error = errno;
    out.outcome = errno == ENOENT ? FileBytes::Outcome::Missing : FileBytes::Outcome::Unreadable;
    return out;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.error = errno;
      out.outcome = FileBytes::Outcome::Unreadable;
      out.bytes.clear();
      close(fd);
      return out;
    }
    if (n == 0) break;
    out.bytes.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return out;
}

}  // namespace files
