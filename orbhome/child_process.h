// A program the menu runs while it goes on looking at the keyboard: its standard output
// and error come through a pipe read with a time limit, and it can be ended at once.
// The program is ended too when the object goes (Ctrl-C ends the menu while it waits)
// and when the menu's process dies (the parent-death signal), so that it never goes on
// alone in the station folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outcome/outcome.h"

namespace orbhome {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` with `args` in `folder` (empty: the current folder), standard
  // input from /dev/null. The message says why when it cannot be started.
  outcome::Status Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::filesystem::path& folder);

  // Waits at most `timeoutMs` for output and appends what came to `out`. False once the
  // output has ended (the program closed it, as it does when it ends).
  bool Read(int timeoutMs, std::string& out);

  // Whether the program has ended (without waiting); then `status` is its exit status,
  // or 128 + the signal that ended it. What it wrote before can still be read.
  bool Ended(int& status);

  // Ends the program (SIGTERM, then SIGKILL after kTermGraceMs) and waits for it.
  void Stop();

  static constexpr int kTermGraceMs = 500;

 private:
  void CloseOutput();

  pid_t pid_ = -1;  // running and not yet waited for
  int output_ = -1;
};

}  // namespace orbhome
