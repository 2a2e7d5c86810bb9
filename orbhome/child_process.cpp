/*
 * Runs a program with its output and errors joined in one pipe, and lets the caller follow the
 * pipe and the process separately. Start fills pid_ and output_; Read resets output_ when the
 * output ends and Ended resets pid_ once the process is waited for, in either order. Stop deals
 * with whichever is still open. Start overwrites both fields, so it needs an object where both are
 * -1.
 */
#include "orbhome/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orbhome {

namespace {

int StatusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

void WriteMessage(const std::string& text) {
  // In the child this is already the pipe, so the text reaches the caller through Read.
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
}

}  // namespace

outcome::Status ChildProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                                    const std::filesystem::path& folder) {
  int ends[2];
  // Both ends close at exec; only the dup2 copies on descriptors 1 and 2 stay open in the program.
  if (::pipe2(ends, O_CLOEXEC) != 0) return outcome::Status::Error(std::string("no pipe: ") + std::strerror(errno));
  // Everything the child needs is made before the fork.
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into `words`, which must not change from here on.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string folderText = folder.string();
  const std::string badFolder = folderText + ": cannot be worked in: ";
  const std::string notStarted = program.string() + ": cannot be started: ";
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) {
    // Saved because the closes may change errno.
    const int why = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    return outcome::Status::Error(std::string("cannot start it: ") + std::strerror(why));
  }
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before prctl took effect would send no signal; a changed parent id
    // reveals it.
    if (::getppid() != parent) ::_exit(127);  // the menu is gone already
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    if (!folderText.empty() && ::chdir(folderText.c_str()) != 0) {
      WriteMessage(badFolder + std::strerror(errno) + "\n");
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    // Reached only when execv fails. Start has returned Ok by then, so the caller sees this text
    // and status 127.
    WriteMessage(notStarted + std::strerror(errno) + "\n");
    ::_exit(127);
  }
  ::close(ends[1]);
  pid_ = pid;
  output_ = ends[0];
  return outcome::Status::Ok();
}

bool ChildProcess::Read(int timeoutMs, std::string& out) {
  if (output_ < 0) return false;
  pollfd p{output_, POLLIN, 0};
  const int ready = ::poll(&p, 1, timeoutMs);
  if (ready < 0 && errno != EINTR) {
    CloseOutput();
    return false;
  }
  // A timeout or an interrupted wait is not the end: true, with nothing appended.
  if (ready <= 0) return true;
  char buffer[16384];
  const ssize_t n = ::read(output_, buffer, sizeof buffer);
  if (n > 0) {
    out.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  CloseOutput();
  return false;
}

bool ChildProcess::Ended(int& status) {
  if (pid_ < 0) return false;
  int raw = 0;
  const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
  if (done != pid_) return false;
  // Once waited for, the number may go to another process, so Stop must not signal it.
  pid_ = -1;
  status = StatusOf(raw);
  return true;
}

void ChildProcess::Stop() {
  CloseOutput();
  if (pid_ < 0) return;
  ::kill(pid_, SIGTERM);
  int raw = 0;
  // Looks every 10 ms, so SIGKILL follows after 50 pauses. The loop also ends if waitpid fails.
  for (int waited = 0; ::waitpid(pid_, &raw, WNOHANG) == 0; waited += 10) {
    if (waited >= kTermGraceMs) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
  pid_ = -1;
}

void ChildProcess::CloseOutput() {
  if (output_ >= 0) ::close(output_);
  output_ = -1;
}

}  // namespace orbhome
