#include "files/file_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "file_read/file_kind.h"
#include "file_read/write_target.h"
#include "files/replace_file.h"

namespace files {
namespace {

constexpr int kPollMs = 10;

void Sleep(int ms) {
  timespec pause{0, static_cast<long>(ms) * 1'000'000L};
  nanosleep(&pause, nullptr);
}

}  // namespace

Result<FileLock> FileLock::Acquire(const std::string& path, int waitMs) {
  for (int waited = 0;;) {
    const file_read::WriteTarget target = file_read::ResolveWriteTarget(path);
    if (!target.problem.empty()) return Result<FileLock>::Error(target.problem);
    if (std::string problem = file_read::NotARegularFile(target.path); !problem.empty())
      return Result<FileLock>::Error(path + " " + problem);
    // Created only at a name that is no link; a link's file must already be there.
    const int create = target.linked ? 0 : O_CREAT;
    std::string folderProblem;
    const int dirFd = file_read::OpenTargetFolder(path, target, folderProblem);
    if (dirFd < 0 && target.inFolderOnly) return Result<FileLock>::Error(folderProblem);
    const std::string name = dirFd < 0 ? target.path : file_read::BaseName(target.path);
    int fd = openat(dirFd < 0 ? AT_FDCWD : dirFd, name.c_str(), O_RDONLY | create | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                    0666);
    const int openError = errno;
    if (dirFd >= 0) close(dirFd);
    errno = openError;
    if (fd < 0) {
      // A file that is not there yet and cannot be created: the folder is at fault.
      const int err = errno;
      if ((err == EACCES || err == EROFS) && access(path.c_str(), F_OK) != 0) {
        const std::size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
        return Result<FileLock>::Error(FolderFailure(path, folder, err).message);
      }
      // The file is there but may not be opened for reading (mode 0600 of another user).
      if (err == EACCES && access(target.path.c_str(), F_OK) == 0)
        return Result<FileLock>::Error(path + " cannot be read: " + std::strerror(err));
      return Result<FileLock>::Error(path + " cannot be written: " + std::strerror(err));
    }
    struct stat held {};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      close(fd);
      return Result<FileLock>::Error(path + " is not a regular file");
    }
    if (target.linked) {
      if (std::string problem = file_read::LinkedFileProblem(path, target.path, held.st_uid, held.st_mode);
          !problem.empty()) {
        close(fd);
        return Result<FileLock>::Error(problem);
      }
    }
    // A file system without locks (ENOLCK, EOPNOTSUPP) gives no turns, but the writes
    // still check that the slots read are the slots on disk.
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    const int lockError = locked ? 0 : errno;
    if (locked || lockError == ENOLCK || lockError == EOPNOTSUPP) {
      // The file locked must still be the one at the path: a save may have renamed a
      // newer one over it meanwhile.
      struct stat now {};
      if (stat(target.path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
        return Result<FileLock>::Of(FileLock(fd));
      close(fd);
      continue;
    }
    const int err = lockError;
    close(fd);
    if (err != EWOULDBLOCK && err != EINTR)
      return Result<FileLock>::Error(path + " cannot be locked: " + std::strerror(err));
    if (waited >= waitMs)
      return Result<FileLock>::Error(path +
                                     " is being changed by another program; try again later");
    Sleep(kPollMs);
    waited += kPollMs;
  }
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);
}

void FileLock::Adopt(int lockedFd) {
  if (fd_ >= 0) close(fd_);
  fd_ = lockedFd;
}

}  // namespace files
