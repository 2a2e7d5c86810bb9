// What stands at a data file's path when it is not a regular file: a folder, a FIFO
// or a device would block or flood a program that opened and read it as a file.
#pragma once

#include <string>
#include <sys/types.h>

namespace file_read {

// Empty for a regular file (and for a path where nothing stands); else the words that
// follow the file's name in a message, such as "is a folder, not a file".
std::string NotARegularFile(const std::string& path);
std::string KindProblem(mode_t mode);

}  // namespace file_read
