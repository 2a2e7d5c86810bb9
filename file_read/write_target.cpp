/*
 * Decides where a write to a path that may be a symbolic link goes, and opens the folder for it.
 * ResolveWriteTarget follows the links one at a time, because realpath would hide who owns each of
 * them. Its result goes to OpenTargetFolder, which repeats the folder check on an open descriptor,
 * since paths can change between the two calls. LinkedFileProblem is the ownership rule, kept
 * apart so that it can be applied again to the opened file.
 */
#include "file_read/write_target.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace file_read {
namespace {

// Up to 40 links are followed; when the path after the 40th is a link too, the loop ends and ELOOP
// is reported.
constexpr int kMaxLinkHops = 40;

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FolderPrefix(const std::string& path) {
  return path.find('/') == std::string::npos ? std::string() : DirectoryOf(path) + "/";
}

// Empty when the path cannot be resolved, which InFolderOf takes as not inside. The buffer comes
// from malloc, so it is freed here.
std::string RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  std::string out = resolved != nullptr ? resolved : std::string();
  std::free(resolved);
  return out;
}

// Whether `target` lies in the folder of `path` or below it.
bool InFolderOf(const std::string& path, const std::string& target) {
  const std::string folder = RealPath(DirectoryOf(path));
  const std::string where = RealPath(DirectoryOf(target));
  if (folder.empty() || where.empty()) return false;
  // The character after the prefix must be a slash, or "/data/sat2" would count as below
  // "/data/sat". The root already ends in one.
  return where == folder || (where.size() > folder.size() && where.compare(0, folder.size(), folder) == 0 &&
                             (folder == "/" || where[folder.size()] == '/'));
}

std::string Refusal(const std::string& path, const std::string& target, const std::string& why) {
  return path + ": cannot be written: it is a symbolic link to " + target + ", " + why;
}

std::string OutsideRefusal(const std::string& path, const std::string& target, uid_t linkOwner) {
  return Refusal(path, target,
                 "outside the folder " + RealPath(DirectoryOf(path)) + ", and the link is another user's (uid " +
                     std::to_string(linkOwner) + ")");
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the open folder `dirFd` is the folder `top` or lies below it, found by going
// up through ".." from the folder itself (its place now, not a path's).
bool FolderWithin(int dirFd, const struct stat& top) {
  // The walk closes each descriptor it leaves, so it works on a duplicate and the caller's dirFd
  // stays open.
  int fd = dup(dirFd);
  if (fd < 0) return false;
  bool within = false;
  for (int depth = 0; depth < 4096; ++depth) {
    struct stat here {};
    if (fstat(fd, &here) != 0) break;
    if (SameFile(here, top)) {
      within = true;
      break;
    }
    const int up = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (up < 0) break;
    struct stat above {};
    // The root is its own parent, so meeting the same folder again means that the top of the tree
    // was passed without finding `top`.
    const bool atRoot = fstat(up, &above) != 0 || SameFile(above, here);
    close(fd);
    fd = up;
    if (atRoot) break;
  }
  close(fd);
  return within;
}

}  // namespace

std::string LinkedFileProblem(const std::string& path, const std::string& target, uid_t owner, mode_t mode) {
  if (!S_ISREG(mode)) return {};  // the caller's own check names what stands there
  if (owner != geteuid())
    return Refusal(path, target,
                   "a file of another user (uid " + std::to_string(owner) +
                       "); only the running user's own files are written through a link");
  return {};
}

WriteTarget ResolveWriteTarget(const std::string& path) {
  WriteTarget out;
  std::string p = path;
  bool othersLink = false;
  uid_t linkOwner = 0;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) {
      out.path = p;
      // A missing file is a problem only behind a link; a plain new name comes back without one,
      // so it can be created.
      if (out.linked && errno == ENOENT)
        out.problem = Refusal(path, p, "which does not exist; no file is created through a link");
      return out;
    }
    if (!S_ISLNK(st.st_mode)) {
      out.path = p;
      if (!out.linked) return out;
      out.problem = LinkedFileProblem(path, p, st.st_uid, st.st_mode);
      // Set even when the check below passes, so that OpenTargetFolder knows it must check again.
      out.inFolderOnly = othersLink;
      out.linkOwner = linkOwner;
      if (out.problem.empty() && S_ISREG(st.st_mode) && othersLink && !InFolderOf(path, p))
        out.problem = OutsideRefusal(path, p, linkOwner);
      return out;
    }
    // One foreign link anywhere on the way is enough, and later links of the running user do not
    // clear it.
    if (st.st_uid != geteuid()) {
      othersLink = true;
      linkOwner = st.st_uid;
    }
    // Some file systems report length 0 for a link, so 255 is assumed then. The extra byte shows
    // truncation: a link that fills the whole buffer may have been cut and is refused.
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(p.c_str(), buf.data(), buf.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buf.size()) {
      out.path = p;
      out.linked = true;
      out.problem = path + ": cannot be written: the link " + p + " cannot be read";
      return out;
    }
    const std::string link(buf.data(), static_cast<std::size_t>(n));
    // A relative link counts from the folder of the link itself: "own/E.DAT" found at
    // "/club/ELEMENTS.DAT" leads to "/club/own/E.DAT".
    p = link.front() == '/' ? link : FolderPrefix(p) + link;
    out.linked = true;
  }
  out.path = p;
  out.problem = path + ": cannot be written: " + std::strerror(ELOOP);
  return out;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int OpenTargetFolder(const std::string& path, const WriteTarget& target, std::string& problem) {
  const int dirFd = open(DirectoryOf(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    const int err = errno;
    problem = path + ": cannot be written: " + std::strerror(err);
    errno = err;
    return -1;
  }
  if (!target.inFolderOnly) return dirFd;
  struct stat top {};
  if (stat(DirectoryOf(path).c_str(), &top) == 0 && FolderWithin(dirFd, top)) return dirFd;
  close(dirFd);
  problem = OutsideRefusal(path, target.path, target.linkOwner);
  // Set last, because close and the building of the message may change errno.
  errno = EACCES;
  return -1;
}

}  // namespace file_read
