// The output streams "SCRN:" and "LPT1:", and the hand-over to another program.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "format/format.h"
#include "screen/pc.h"

namespace screen {

void OutputDevice::Print(std::string_view text) {
  if (text.empty()) return;
  Write(text);
  for (char ch : text) {
    switch (ch) {
      case '\r':
      case '\n':
        column_ = 1;
        break;
      case '\a':
      case '\f':
        break;
      case '\b':
        if (column_ > 1) --column_;
        break;
      default:
        ++column_;
        break;
    }
  }
}

void OutputDevice::EndLine() {
  Write(LineEnd());
  column_ = 1;
}

void OutputDevice::TabTo(int n) {
  const format::TabMove move = format::TabTo(Column(), n);
  if (move.newLine) EndLine();
  if (move.blanks > 0) Print(std::string(static_cast<std::size_t>(move.blanks), ' '));
}

namespace {

// "SCRN:": what is written appears at the screen cursor as ordinary printing does.
class ScreenDevice : public OutputDevice {
 public:
  explicit ScreenDevice(Pc& pc) : pc_(pc) {}
  int Column() const override { return pc_.wrapPending() ? kColumns + 1 : pc_.CursorColumn(); }

 protected:
  bool Write(std::string_view bytes) override {
    pc_.Print(bytes);
    return true;
  }
  std::string_view LineEnd() const override { return "\n"; }

 private:
  Pc& pc_;
};

// "LPT1:" into a file, appended to. Output is gathered into blocks (a long table is
// millions of short lines); a write error shows at the write of its block or at Close.
class PrinterFile : public OutputDevice {
 public:
  PrinterFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PrinterFile() override { PrinterFile::Close(); }
  void Close() override {
    if (fd_ < 0) return;
    Flush();
    if (::close(fd_) != 0) SetError("printer file " + path_ + ": " + std::strerror(errno));
    fd_ = -1;
  }

 protected:
  bool Write(std::string_view bytes) override {
    if (fd_ < 0) {
      SetError("printer file " + path_ + ": already closed");
      return false;
    }
    pending_.append(bytes);
    return pending_.size() < kBlock || Flush();
  }
  std::string_view LineEnd() const override { return "\r\n"; }

 private:
  static constexpr std::size_t kBlock = 16384;

  bool Flush() {
    std::string_view bytes = pending_;
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        SetError("cannot write to printer file " + path_ + ": " + std::strerror(errno));
        pending_.clear();
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    pending_.clear();
    return true;
  }

  int fd_;
  std::string path_;
  std::string pending_;
};

// "LPT1:" piped into a print command. SIGPIPE is ignored while the pipe is open, so a
// command that ends early shows as a write error instead of ending this program.
class PrinterPipe : public OutputDevice {
 public:
  PrinterPipe(std::FILE* pipe, std::string command, struct sigaction previous)
      : pipe_(pipe), command_(std::move(command)), previous_(previous) {}
  ~PrinterPipe() override { PrinterPipe::Close(); }
  void Close() override {
    if (pipe_ == nullptr) return;
    if (std::fflush(pipe_) != 0) Failed();
    const int status = ::pclose(pipe_);
    pipe_ = nullptr;
    ::sigaction(SIGPIPE, &previous_, nullptr);
    if (status == -1) {
      SetError("print command '" + command_ + "': " + std::strerror(errno));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      SetError("print command '" + command_ + "' failed (" +
               (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                  : std::string("killed by a signal")) +
               ")");
    }
  }

 protected:
  bool Write(std::string_view bytes) override {
    if (pipe_ == nullptr) {
      SetError("print command '" + command_ + "': already closed");
      return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), pipe_) != bytes.size() || std::fflush(pipe_) != 0) {
      Failed();
      return false;
    }
    return true;
  }
  std::string_view LineEnd() const override { return "\r\n"; }

 private:
  void Failed() { SetError("cannot write to print command '" + command_ + "': " + std::strerror(errno)); }

  std::FILE* pipe_;
  std::string command_;
  struct sigaction previous_;
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<OutputDevice> Pc::Open(std::string_view device, std::string& error) {
  error.clear();
  if (SameName(device, "SCRN:")) return std::make_unique<ScreenDevice>(*this);
  if (!SameName(device, "LPT1:")) {
    error = "unknown device " + std::string(device);
    return nullptr;
  }
  const char* setting = std::getenv("ORBIT_PRINTER");
  std::string destination = (setting != nullptr && *setting != '\0') ? setting : kDefaultPrinterFile;
  if (destination[0] == '|') {
    std::string command = destination.substr(1);
    std::FILE* pipe = ::popen(command.c_str(), "w");
    if (pipe == nullptr) {
      error = "cannot start print command '" + command + "': " + std::strerror(errno);
      return nullptr;
    }
    // Ignored only after the command has started, so that it runs with SIGPIPE as usual.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    return std::make_unique<PrinterPipe>(pipe, command, previous);
  }
  const int fd = ::open(destination.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open printer file " + destination + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<PrinterFile>(fd, destination);
}

void Pc::HandOver(std::string_view program) { throw ProgramEnd{0, std::string(program), ""}; }

}  // namespace screen
