// Starting programs of the suite as child processes in a folder, without waiting, so
// that several run at once.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace data_safety {

// Starts `binary args...` in `folder`, standard input from `stdinFile` (or /dev/null
// when empty), standard output and error to `outputFile`. Returns the process id.
// With `fileSizeLimit` above 0, the child may write no file beyond that many bytes
// (as `ulimit -f` sets).
pid_t Spawn(const std::string& binary, const std::vector<std::string>& args,
            const std::filesystem::path& folder, const std::filesystem::path& outputFile,
            const std::filesystem::path& stdinFile = {}, long fileSizeLimit = 0);

// Waits for `pid`; its exit status, or 128 + the signal that ended it. With
// `maxResidentKiB`, also the most memory the process held (its peak resident set).
int WaitExit(pid_t pid, long* maxResidentKiB = nullptr);

}  // namespace data_safety
