#include "tests/data-safety/spawn.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "tests/support/sample_clock.h"

namespace data_safety {

namespace {

// Under libfaketime (scripts/test.sh's runs at other clocks) every process of the run
// takes one semaphore as it starts, named in FAKETIME_SHARED; a child these tests kill
// at any moment (SIGKILL) may die holding it and stop every later process. Without the
// name a child makes a semaphore of its own, named for its process id, which
// ForgetOwnClockLock removes once it is dead.
void UseOwnClockLock() { unsetenv("FAKETIME_SHARED"); }

void ForgetOwnClockLock(pid_t pid) {
  if (std::getenv("FAKETIME") == nullptr) return;
  const std::string id = std::to_string(pid);
  sem_unlink(("/faketime_sem_" + id).c_str());
  shm_unlink(("/faketime_shm_" + id).c_str());
}

}  // namespace

pid_t Spawn(const std::string& binary, const std::vector<std::string>& args,
            const std::filesystem::path& folder, const std::filesystem::path& outputFile,
            const SpawnOptions& options) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid > 0) return pid;
  if (chdir(folder.c_str()) != 0) _exit(126);
  int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int in = open(options.stdinFile.empty() ? "/dev/null" : options.stdinFile.c_str(), O_RDONLY);
  if (out < 0 || in < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  setenv("ORBIT_MENU", "none", 1);
  setenv("ORBIT_CLOCK", test_support::kSampleSetsClock, 1);
  UseOwnClockLock();
  for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
  if (options.fileSizeLimit > 0) {
    rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  std::vector<std::string> all = {binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

int WaitExit(pid_t pid, long* maxResidentKiB) {
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) return -1;
  if (maxResidentKiB) *maxResidentKiB = usage.ru_maxrss;
  if (WIFSIGNALED(status)) ForgetOwnClockLock(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace data_safety
