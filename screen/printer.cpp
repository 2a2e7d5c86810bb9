// The printer devices: a file appended to and a print command fed through a pipe, both
// written without blocking (see printer.h).
#include "screen/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "file_read/write_target.h"

namespace screen::printer {

namespace {

// Without a hook to ask (the device is destroyed while the program ends), a destination
// that takes nothing for this long is given up, and a print command that has not ended
// this long after its input was closed is ended.
constexpr int kUnattendedMs = 1000;
// How long a print command has after SIGTERM before SIGKILL.
constexpr int kTermGraceMs = 500;
// A printer file's output is gathered into blocks (a long table is millions of short
// lines); a print command gets every write at once, as a person watching it expects.
constexpr std::size_t kFileBlock = 16384;

std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

void PauseMs(int ms) {
  timespec pause{0, static_cast<long>(ms) * 1'000'000};
  nanosleep(&pause, nullptr);
}

// What the two destinations share: the descriptor written without blocking, the bytes
// it has not taken yet, and the waits that keep the keyboard alive.
class PrinterDevice : public OutputDevice {
 public:
  PrinterDevice(int fd, WaitHook hook, std::size_t block) : fd_(fd), hook_(std::move(hook)), block_(block) {}
  ~PrinterDevice() override = default;

  void Close() override { Finish(true); }
  void CloseStopped() override { Finish(false); }

 protected:
  // How the device names its destination in messages: "printer file X".
  virtual std::string Name() const = 0;
  virtual std::string WriteFailure(int err) const = 0;
  virtual std::string GivenUpText() const = 0;
  // Before the first byte is written (the printer file takes its lock here).
  virtual void BeforeFirstWrite(bool) {}
  // After the descriptor is closed (the print command is waited for here).
  virtual void AfterClose(bool) {}

  bool Write(std::string_view bytes) override {
    if (fd_ < 0) {
      SetError(Name() + ": already closed");
      return false;
    }
    if (givenUp_) return true;  // dropped: the program is on its way to its Esc test
    pending_.append(bytes);
    return pending_.size() < block_ || Drain(true);
  }
  std::string_view LineEnd() const override { return "\r\n"; }

  // Ends the device: what is pending written (waiting, with the hook when `attended`),
  // the descriptor closed, then AfterClose.
  void Finish(bool attended) {
    if (fd_ < 0) return;
    if (abandoned_) {
      GiveUp();  // the program ends (Ctrl-C while waiting): nothing more is waited for
    } else if (!givenUp_) {
      Drain(attended);
    }
    if (::close(fd_) != 0 && !givenUp_) SetError(Name() + ": " + std::strerror(errno));
    fd_ = -1;
    AfterClose(attended && !abandoned_);
    if (givenUp_) SetError(GivenUpText());
  }

  // One wait of kWaitSliceMs for `events` on the descriptor, or for the time to pass
  // when fd < 0. Returns false when the waiting is to end: Esc (the hook), or, with
  // nobody to ask, kUnattendedMs since `since`.
  bool WaitSlice(int fd, short events, bool attended, std::int64_t since) {
    if (fd >= 0) {
      pollfd p{fd, events, 0};
      if (::poll(&p, 1, kWaitSliceMs) > 0) return true;
    } else {
      PauseMs(kWaitSliceMs);
    }
    if (!attended) return NowMs() - since < kUnattendedMs;
    bool giveUp = false;
    try {
      giveUp = hook_ && hook_();
    } catch (...) {
      abandoned_ = true;  // the program ends: no more waiting, in Close or after
      throw;
    }
    return !giveUp;
  }

  void GiveUp() {
    givenUp_ = true;
    pending_.clear();
  }
  bool givenUp() const { return givenUp_; }

  int fd_;

 private:
  // Writes everything pending, waiting while the destination takes nothing.
  bool Drain(bool attended) {
    if (pending_.empty()) return true;
    if (!started_) {
      started_ = true;
      BeforeFirstWrite(attended);
      if (givenUp_) return true;
    }
    std::string_view bytes = pending_;
    std::int64_t progress = NowMs();
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        progress = NowMs();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!WaitSlice(fd_, POLLOUT, attended, progress)) {
          GiveUp();
          return true;
        }
        continue;
      }
      SetError(WriteFailure(n < 0 ? errno : EIO));
      pending_.clear();
      return false;
    }
    pending_.clear();
    return true;
  }

  WaitHook hook_;
  std::size_t block_;
  std::string pending_;
  bool started_ = false;
  bool givenUp_ = false;    // Esc (or nobody waiting) gave the printing up
  bool abandoned_ = false;  // the hook threw: the program is ending
};

// "LPT1:" into a file, appended to.
class PrinterFile final : public PrinterDevice {
 public:
  PrinterFile(int fd, std::string path, bool lockable, WaitHook hook)
      : PrinterDevice(fd, std::move(hook), kFileBlock), path_(std::move(path)), lockable_(lockable) {}
  ~PrinterFile() override { Finish(false); }

 protected:
  std::string Name() const override { return "printer file " + path_; }
  std::string WriteFailure(int err) const override {
    return "cannot write to printer file " + path_ + ": " + std::strerror(err);
  }
  std::string GivenUpText() const override {
    return "printer file " + path_ + " was busy; printing stopped by Esc, the rest is not printed";
  }
  // The lock is held until the descriptor is closed. Without anybody to ask, a lock
  // that stays taken is not waited for longer than kUnattendedMs: the output is
  // written all the same rather than lost.
  void BeforeFirstWrite(bool attended) override {
    if (!lockable_) return;
    const std::int64_t since = NowMs();
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return;  // a file system without locks
      if (!WaitSlice(-1, 0, attended, since)) {
        if (attended) GiveUp();
        return;
      }
    }
  }

 private:
  std::string path_;
  bool lockable_;
};

// "LPT1:" piped into a print command. SIGPIPE is ignored while the pipe is open, so a
// command that ends early shows as a write error instead of ending this program. The
// command runs in a process group of its own, so that ending it ends its pipeline.
class PrinterPipe final : public PrinterDevice {
 public:
  PrinterPipe(int fd, pid_t pid, std::string command, struct sigaction previous, WaitHook hook)
      : PrinterDevice(fd, std::move(hook), 0), pid_(pid), command_(std::move(command)), previous_(previous) {}
  ~PrinterPipe() override { Finish(false); }

 protected:
  std::string Name() const override { return "print command '" + command_ + "'"; }
  std::string WriteFailure(int err) const override {
    return "cannot write to print command '" + command_ + "': " + std::strerror(err);
  }
  std::string GivenUpText() const override {
    return "print command '" + command_ + "' did not take the output; printing stopped by Esc";
  }

  void AfterClose(bool attended) override {
    int status = 0;
    bool ended = givenUp() ? false : WaitForCommand(attended, status);
    if (!ended) {
      if (!givenUp()) GiveUp();
      status = EndCommand();
    }
    pid_ = -1;
    ::sigaction(SIGPIPE, &previous_, nullptr);
    if (givenUp()) return;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      SetError("print command '" + command_ + "' failed (" +
               (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                  : std::string("killed by a signal")) +
               ")");
    }
  }

 private:
  // Waits for the command to end after its input was closed; false when it is given up.
  bool WaitForCommand(bool attended, int& status) {
    const std::int64_t since = NowMs();
    for (;;) {
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) return true;
      if (done < 0 && errno != EINTR) {
        status = 0;
        return true;  // not our child any more: nothing to wait for
      }
      // A command that reads to the end usually ends within milliseconds of it: it is
      // looked for often before the keyboard is.
      if (NowMs() - since < kWaitSliceMs) {
        PauseMs(2);
        continue;
      }
      bool goOn = false;
      try {
        goOn = WaitSlice(-1, 0, attended, since);
      } catch (...) {
        EndCommand();
        throw;
      }
      if (!goOn) return false;
    }
  }

  // SIGTERM to the command's group, SIGKILL when it is still there kTermGraceMs later.
  int EndCommand() {
    int status = 0;
    ::kill(-pid_, SIGTERM);
    const std::int64_t since = NowMs();
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (NowMs() - since >= kTermGraceMs) {
        ::kill(-pid_, SIGKILL);
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        break;
      }
      PauseMs(10);
    }
    return status;
  }

  pid_t pid_;
  std::string command_;
  struct sigaction previous_;
};

}  // namespace

OpenedOutput OpenFile(const std::string& path, WaitHook hook) {
  // A printer file reached through a link is appended to only where a save would be.
  const file_read::WriteTarget target = file_read::ResolveWriteTarget(path);
  if (!target.problem.empty()) {
    return OpenedOutput::Error("cannot open printer file " + target.problem);
  }
  const int create = target.linked ? 0 : O_CREAT;
  std::string folderProblem;
  const int dirFd = file_read::OpenTargetFolder(path, target, folderProblem);
  if (dirFd < 0 && target.inFolderOnly) return OpenedOutput::Error("cannot open printer file " + folderProblem);
  const std::string name = dirFd < 0 ? target.path : file_read::BaseName(target.path);
  const int fd = ::openat(dirFd < 0 ? AT_FDCWD : dirFd, name.c_str(),
                          O_WRONLY | O_APPEND | create | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (dirFd >= 0) {
    const int openError = errno;
    ::close(dirFd);
    errno = openError;
  }
  if (fd < 0) {
    if (errno == ENXIO) return OpenedOutput::Error("cannot open printer file " + path + ": it is a FIFO that no program reads");
    return OpenedOutput::Error("cannot open printer file " + path + ": " + std::strerror(errno));
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (target.linked) {
    if (std::string problem = file_read::LinkedFileProblem(path, target.path, st.st_uid, st.st_mode);
        !problem.empty()) {
      ::close(fd);
      return OpenedOutput::Error("cannot open printer file " + problem);
    }
  }
  return OpenedOutput::Of(std::make_unique<PrinterFile>(fd, path, regular, std::move(hook)));
}

OpenedOutput OpenCommand(const std::string& command, WaitHook hook) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return OpenedOutput::Error("cannot start print command '" + command + "': " + std::strerror(errno));
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int why = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    return OpenedOutput::Error("cannot start print command '" + command + "': " + std::strerror(why));
  }
  if (pid == 0) {
    // The child: only async-signal-safe calls until exec.
    ::setpgid(0, 0);
    ::signal(SIGPIPE, SIG_DFL);
    if (::dup2(ends[0], STDIN_FILENO) < 0) ::_exit(127);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // also here, so that the group exists before it is signalled
  ::close(ends[0]);
  ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  // Ignored only after the command has started, so that it runs with SIGPIPE as usual.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previous);
  return OpenedOutput::Of(std::make_unique<PrinterPipe>(ends[1], pid, command, previous, std::move(hook)));
}

}  // namespace screen::printer
