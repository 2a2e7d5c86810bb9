// Starting programs of the suite as child processes in a folder, without waiting, so
// that several run at once.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace data_safety {

struct SpawnOptions {
  std::filesystem::path stdinFile;          // standard input; /dev/null when empty
  long fileSizeLimit = 0;                   // above 0: no file beyond that many bytes (ulimit -f)
  std::map<std::string, std::string> env;   // added to the environment (ORBIT_CLOCK, ...)
};

// Starts `binary args...` in `folder`, standard output and error to `outputFile`, with
// ORBIT_MENU=none and ORBIT_CLOCK at test_support::kSampleSetsClock unless `options.env`
// gives them. Returns the process id.
pid_t Spawn(const std::string& binary, const std::vector<std::string>& args,
            const std::filesystem::path& folder, const std::filesystem::path& outputFile,
            const SpawnOptions& options = {});

// Waits for `pid`; its exit status, or 128 + the signal that ended it. With
// `maxResidentKiB`, also the most memory the process held (its peak resident set).
int WaitExit(pid_t pid, long* maxResidentKiB = nullptr);

}  // namespace data_safety
