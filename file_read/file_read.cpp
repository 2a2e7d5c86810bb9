/*
 * Reads files and streams into a FileBytes that carries the bytes, the outcome and the error
 * together. ReadFileHead checks the path, opens it, checks the descriptor and hands it to
 * ReadHeadOf; ReadFileOrPipe sends FIFOs and character devices to ReadStreamOf instead. The two
 * text functions at the end turn a FileBytes into message words.
 */
#include "file_read/file_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_read/file_kind.h"

namespace file_read {
namespace {

// "64 MiB" for a whole number of MiB, else the bytes.
std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  // With 67108864 bytes this gives "64 MiB"; 1000 bytes stay "1000 bytes".
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool ReadHeadOf(int fd, std::size_t limit, std::string& bytes) {
  bytes.clear();
  char buf[65536];
  while (bytes.size() < limit) {
    std::size_t want = std::min(sizeof buf, limit - bytes.size());
    // The offset is the count of bytes held so far, so reading starts at 0 wherever the descriptor
    // stands and does not move its position.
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
    // Only a folder gets an errno here; the other kinds leave error at 0, which makes ReadFailure
    // fall back on the problem text.
    if (out.problem == KindProblem(S_IFDIR)) out.error = EISDIR;
    return out;
  };
  // Looked at before it is opened: opening some devices has effects of its own.
  if (std::string problem = NotARegularFile(path); !problem.empty()) return notAFile(problem);
  // O_NONBLOCK keeps the open from waiting if a FIFO has taken the path since the check above.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    out.error = errno;
    out.outcome = errno == ENOENT ? FileBytes::Outcome::Missing : FileBytes::Outcome::Unreadable;
    return out;
  }
  struct stat st {};
  // Checks the descriptor itself, since the path may have come to name something else before the
  // open.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return notAFile(KindProblem(st.st_mode));
  }
  if (!ReadHeadOf(fd, limit, out.bytes)) {
    out.error = errno;
    out.outcome = FileBytes::Outcome::Unreadable;
  }
  // The file may have grown after fstat, so size is never less than what was read; a size above
  // bytes.size() is what makes cut() true.
  out.size = std::max<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), out.bytes.size());
  close(fd);
  return out;
}

FileBytes ReadWholeFile(const std::string& path) { return ReadFileHead(path, kWholeFileLimit); }

FileBytes ReadStreamOf(int fd, std::size_t limit) {
  FileBytes out;
  char buf[65536];
  // One byte past the limit tells a stream that holds more from one that ends there.
  while (out.bytes.size() <= limit) {
    const std::size_t want = std::min(sizeof buf, limit + 1 - out.bytes.size());
    const ssize_t n = read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.error = errno;
      out.outcome = FileBytes::Outcome::Unreadable;
      out.bytes.clear();
      return out;
    }
    if (n == 0) break;
    out.bytes.append(buf, static_cast<std::size_t>(n));
  }
  // Taken before the extra byte is dropped: with a limit of 100 and a longer stream, size is 101
  // and bytes holds 100, so cut() is true.
  out.size = out.bytes.size();
  if (out.bytes.size() > limit) out.bytes.resize(limit);
  return out;
}

FileBytes ReadFileOrPipe(const std::string& path, std::size_t limit) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))
    return ReadFileHead(path, limit);
  FileBytes out;
  // Without O_NONBLOCK, so opening a FIFO waits until a writer has it open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.error = errno;
    out.outcome = errno == ENOENT ? FileBytes::Outcome::Missing : FileBytes::Outcome::Unreadable;
    return out;
  }
  out = ReadStreamOf(fd, limit);
  close(fd);
  return out;
}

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

std::string ReadFailure(const FileBytes& file) {
  if (file.outcome == FileBytes::Outcome::Ok)
    return file.cut() ? "it is larger than " + SizeText(file.bytes.size()) : std::string();
  if (file.error != 0) return std::strerror(file.error);
  return "it " + file.problem;
}

}  // namespace file_read
