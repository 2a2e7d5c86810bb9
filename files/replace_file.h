// Replacing a data file whole: the new content is written to a temporary file beside
// the file and renamed over it, so that a crash or kill at any moment leaves the old
// content or the new, never a mix.
//
// What is replaced is the file a path names. A symbolic link is followed only where
// file_read::ResolveWriteTarget allows it (an existing regular file of the running
// user, in the folder or reached through the user's own links); then the link's target
// is replaced and the link stays a link. The new file keeps the old one's mode and
// group, and its owner where the running user may give it (root, or the owner itself);
// a file the running user may not write is not replaced. Another hard link to the old
// file keeps the old content: the name is given a new file, the old one is not written
// in place. A folder, FIFO or device at the path is refused.
//
// Temporary files are named ".NAME.tmpXXXXXX" and locked while they are written; one
// left behind by a killed program is removed by the next save of that file, and by
// RemoveStaleTemporaryFiles.
#pragma once

#include <functional>
#include <string>

#include "files/file_lock.h"
#include "files/status.h"

namespace files {

// Writes the new content to the open temporary file; returns 0, or the errno of a
// failure.
using FileFiller = std::function<int(int fd)>;

// Replaces the file at `path` (see above) with what `fill` writes. With `lock` (held
// on the file at `path`), the new file is locked before it is renamed into place and
// the lock moves to it, so writers waiting for the lock see the new content.
Status ReplaceFile(const std::string& path, const FileFiller& fill, FileLock* lock = nullptr);

// ReplaceFileAtomically (files/status.h) with `lock` held on the file at `path`, as
// ReplaceFile takes it.
Status ReplaceFileAtomically(const std::string& path, const std::string& bytes, FileLock& lock);

// The message for `path` when no file can be created in its `folder` (EACCES, EROFS):
// "PATH: cannot be written: the folder /abs/folder is read-only (Permission denied)",
// for the folder is at fault, not the file.
Status FolderFailure(const std::string& path, const std::string& folder, int err);

// Makes a write beyond the file size limit (ulimit -f) fail with EFBIG, which the
// save reports ("cannot be written: File too large"), instead of the SIGXFSZ signal
// ending the program. Every program calls it first thing.
void IgnoreFileSizeSignal();

// Removes the temporary files of saves of `path` whose writer is gone (a program
// killed while saving); a temporary file still being written is left alone.
void RemoveStaleTemporaryFiles(const std::string& path);

}  // namespace files
