#include "files/replace_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "file_read/file_kind.h"
#include "file_read/write_target.h"

namespace files {
namespace {

constexpr const char* kTempMarker = ".tmp";
constexpr std::size_t kTempSuffixLength = 6;  // random letters after the marker

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The prefix a file in the folder of `path` gets: empty for a bare name.
std::string FolderPrefix(const std::string& path) {
  return path.find('/') == std::string::npos ? std::string() : DirectoryOf(path) + "/";
}

std::string TempPrefix(const std::string& target) { return std::string(".").append(BaseOf(target)).append(kTempMarker); }

Status Failure(const std::string& path, const char* what, int err) {
  return Status::Error(path + ": " + what + ": " + std::strerror(err));
}

}  // namespace

Status FolderFailure(const std::string& path, const std::string& folder, int err) {
  char* resolved = realpath(folder.c_str(), nullptr);
  const std::string shown = resolved != nullptr ? resolved : folder;
  std::free(resolved);
  return Status::Error(path + ": cannot be written: the folder " + shown + " is read-only (" + std::strerror(err) +
                       ")");
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary file beside `target` in the open folder `dirFd`, locked, still at its
// name (returned in `name`, relative to the folder); -1 with errno set.
int CreateTemporary(int dirFd, const std::string& target, std::string& name) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kTempSuffixLength];
    if (getentropy(random, sizeof random) != 0) return -1;
    name = TempPrefix(target);
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    int fd = openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Locked at once, so that RemoveStaleTemporaryFiles leaves it alone; should a
    // cleaner have taken it in between, start again with another name.
    // (A file system without locks cannot mark it; stale ones are then left.)
    struct stat held {}, now {};
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EOPNOTSUPP;
    if (locked && fstat(fd, &held) == 0 && fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(held, now))
      return fd;
    close(fd);
  }
  errno = EAGAIN;
  return -1;
}

// Gives the new file the old one's owner and group where allowed, and its mode (set
// last: a change of owner clears the set-user and set-group bits).
void TakeOverIdentity(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Neither may be given: the new file is the running user's, in the user's group.
  }
  fchmod(fd, old.st_mode & 07777);
}

}  // namespace

Status ReplaceFile(const std::string& path, const FileFiller& fill, FileLock* lock) {
  const file_read::WriteTarget resolved = file_read::ResolveWriteTarget(path);
  if (!resolved.problem.empty()) return Status::Error(resolved.problem);
  const std::string target = resolved.path;
  RemoveStaleTemporaryFiles(target);

  // Everything below works in the target's folder as opened here and never follows a
  // link at the file's name, so the file checked is the file replaced.
  const std::string folder = DirectoryOf(target);
  const std::string base = BaseOf(target);
  std::string folderProblem;
  const int dirFd = file_read::OpenTargetFolder(path, resolved, folderProblem);
  if (dirFd < 0) return Status::Error(folderProblem);
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closeDir{dirFd};

  struct stat old {};
  const bool replacing = fstatat(dirFd, base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (replacing) {
    if (S_ISLNK(old.st_mode)) return Failure(path, "cannot be written", ELOOP);  // a link put there meanwhile
    if (std::string problem = file_read::KindProblem(old.st_mode); !problem.empty())
      return Status::Error(path + ": cannot be replaced: it " + problem);
    if (resolved.linked) {
      if (std::string problem = file_read::LinkedFileProblem(path, target, old.st_uid, old.st_mode); !problem.empty())
        return Status::Error(problem);
    }
    // The folder's permission allows the rename, but the file's own says who may
    // change it.
    if (faccessat(dirFd, base.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 && errno == EACCES)
      return Failure(path, "cannot be written", EACCES);
  } else if (resolved.linked) {
    return Status::Error(path + ": cannot be written: it is a symbolic link to " + target +
                         ", which does not exist; no file is created through a link");
  }

  std::string tempName;
  int fd = CreateTemporary(dirFd, target, tempName);
  if (fd < 0) return errno == EACCES || errno == EROFS ? FolderFailure(path, folder, errno)
                                                       : Failure(path, "cannot be written", errno);

  auto fail = [&](const char* what, int err) {
    close(fd);
    unlinkat(dirFd, tempName.c_str(), 0);
    return Failure(path, what, err);
  };

  if (replacing) {
    TakeOverIdentity(fd, old);
  } else {
    // The temporary file is made 0600; a new data file gets the usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }

  if (int err = fill(fd); err != 0) return fail("cannot be written", err);
  if (fsync(fd) != 0) return fail("cannot be written", errno);
  if (renameat(dirFd, tempName.c_str(), dirFd, base.c_str()) != 0) return fail("cannot be replaced", errno);
  if (lock) {
    lock->Adopt(fd);  // the new file, locked since it was created
  } else {
    close(fd);
  }
  fsync(dirFd);  // makes the rename itself durable
  return Status::Ok();
}

namespace {

// All of `bytes` to `fd`: 0, or the errno of a failure.
int WriteBytes(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

Status ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
  return ReplaceFile(path, [&](int fd) { return WriteBytes(fd, bytes); });
}

Status ReplaceFileAtomically(const std::string& path, const std::string& bytes, FileLock& lock) {
  return ReplaceFile(path, [&](int fd) { return WriteBytes(fd, bytes); }, &lock);
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

void RemoveStaleTemporaryFiles(const std::string& path) {
  const file_read::WriteTarget resolved = file_read::ResolveWriteTarget(path);
  if (!resolved.problem.empty()) return;
  const std::string& target = resolved.path;
  const std::string prefix = TempPrefix(target);
  DIR* dir = opendir(DirectoryOf(target).c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() == prefix.size() + kTempSuffixLength && name.compare(0, prefix.size(), prefix) == 0)
      stale.push_back(FolderPrefix(target) + name);
  }
  closedir(dir);
  for (const std::string& name : stale) {
    int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A writer holds the lock on its temporary file until it is renamed; the kernel
    // lets it go when the writer dies.
    struct stat held {}, now {};
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(name.c_str(), &now) == 0 && SameFile(held, now))
      unlink(name.c_str());
    close(fd);
  }
}

}  // namespace files
