/*
 * Loads the start of a regular file into memory and sorts failures into outcomes that callers can
 * tell apart. ReadFileHead checks the kind of file, opens it, checks again and lets ReadHeadOf
 * collect the bytes; ReadProblemText later turns the stored outcome and error into a message.
 */
#include "files/read_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_kind.h"

namespace files {

// Each pread starts at the count of bytes already held, so short reads continue correctly and the
// descriptor's own position stays put. With a limit of 100000 the first request is for 65536 bytes
// and, if filled, the next for 34464.
bool ReadHeadOf(int fd, std::size_t limit, std::string& bytes) {
  bytes.clear();
  char buf[65536];
  while (bytes.size() < limit) {
    std::size_t want = std::min(sizeof buf, limit - bytes.size());
    ssize_t n = pread(fd, buf, want, static_cast<off_t>(bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

FileBytes ReadFileHead(const std::string& path, std::size_t limit) {
  FileBytes out;
  auto notAFile = [&](std::string problem) {
    out.outcome = FileBytes::Outcome::NotAFile;
    out.problem = std::move(problem);
    if (out.problem == KindProblem(S_IFDIR)) out.error = EISDIR;
    return out;
  };
  // Looked at before it is opened: opening some devices has effects of its own.
  if (std::string problem = NotARegularFile(path); !problem.empty()) return notAFile(problem);
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    out.error = errno;
    out.outcome = errno == ENOENT ? FileBytes::Outcome::Missing : FileBytes::Outcome::Unreadable;
    return out;
  }
  struct stat st {};
  // Something else may have taken the path since the first check, so the opened file itself is
  // examined.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return notAFile(KindProblem(st.st_mode));
  }
  if (!ReadHeadOf(fd, limit, out.bytes)) {
    // errno is saved before close, which could overwrite it.
    out.error = errno;
    out.outcome = FileBytes::Outcome::Unreadable;
  }
  // A file that grows after fstat can yield more bytes than st_size; the larger value keeps size
  // from falling below what was read.
  out.size = std::max<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), out.bytes.size());
  close(fd);
  return out;
}

FileBytes ReadWholeFile(const std::string& path) { return ReadFileHead(path, kWholeFileLimit); }

std::string ReadProblemText(const std::string& path, const FileBytes& file) {
  switch (file.outcome) {
    case FileBytes::Outcome::NotAFile:
      return path + " " + file.problem;
    case FileBytes::Outcome::Unreadable:
      return path + " cannot be read: " + std::strerror(file.error);
    case FileBytes::Outcome::Ok:
    case FileBytes::Outcome::Missing:
      break;
  }
  return {};
}

}  // namespace files
