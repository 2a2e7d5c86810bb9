// Where a write to a data file may go when its name is a symbolic link.
//
// A station folder may be shared (a club's folder that several people can write), so
// a link found there is followed only where that cannot make the running user write a
// file nobody meant: the link's last target must exist (no file is created through a
// link), be a regular file of the running user, and lie in the data file's own folder
// (or below it) unless every link on the way is the running user's own. A link the
// user made to their own file elsewhere (ELEMENTS.DAT kept in another folder) works.
#pragma once

#include <string>
#include <sys/types.h>

namespace file_read {

struct WriteTarget {
  std::string path;     // the file a write goes to: `path` itself when it is no link
  bool linked = false;  // whether a link was followed to get there
  std::string problem;  // empty, or why the write is refused: "PATH: cannot be written: ..."
  // Another user's link was on the way, so only a file in the data file's own folder
  // (or below it) may be written; `linkOwner` is that user.
  bool inFolderOnly = false;
  uid_t linkOwner = 0;
};

WriteTarget ResolveWriteTarget(const std::string& path);

// Opens the folder of `target.path` (resolved for `path`), in which the write is then
// made by name without following links. Where only a file in the data file's own
// folder may be written, the folder opened is checked to lie there: a link in the
// folder path that was swapped after the check cannot take the write elsewhere.
// Returns the folder's descriptor, or -1 with `problem` set (errno kept for a folder
// that cannot be opened).
int OpenTargetFolder(const std::string& path, const WriteTarget& target, std::string& problem);

// The last part of a path: the name opened in the folder OpenTargetFolder gives.
std::string BaseName(const std::string& path);

// For a write through a link, checked again on the file actually opened (fstat or
// fstatat without following): empty when it is a regular file of the running user.
std::string LinkedFileProblem(const std::string& path, const std::string& target, uid_t owner, mode_t mode);

}  // namespace file_read
