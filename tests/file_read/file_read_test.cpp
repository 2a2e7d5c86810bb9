// Reading a file into memory: what is read, and what each kind of trouble is called.
#include "file_read/file_read.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using file_read::FileBytes;
using Outcome = FileBytes::Outcome;

// What a read is expected to give; `failure` is ReadFailure's text.
struct Expected {
  Outcome outcome;
  std::string bytes;
  std::string failure;
  bool cut = false;
};

void ExpectRead(const FileBytes& got, const Expected& want, const std::string& label) {
  EXPECT_EQ(got.outcome, want.outcome) << label;
  EXPECT_EQ(got.bytes, want.bytes) << label;
  EXPECT_EQ(got.cut(), want.cut) << label;
  EXPECT_EQ(file_read::ReadFailure(got), want.failure) << label;
}

// A Unix socket bound at `path` (closed at once: the name stays).
void MakeSocket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  close(fd);
}

class FileReadTest : public ::testing::Test {
 protected:
  fs::path dir_ = test_support::FreshFolder("file-read");
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
};

TEST_F(FileReadTest, EachKindOfFileIsReadOrNamed) {
  test_support::WriteFile(dir_ / "ten", "0123456789");
  test_support::WriteFile(dir_ / "four", "abcd");
  test_support::WriteFile(dir_ / "empty", "");
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(mkfifo(At("fifo").c_str(), 0644), 0);  // no writer: opening it to read would wait
  MakeSocket(dir_ / "socket");
  fs::create_symlink("loop", dir_ / "loop");
  struct Case {
    std::string label, path;
    std::size_t limit;
    Expected want;
    std::string problemText;  // ReadProblemText
  };
  const std::string ten = At("ten");
  const Case cases[] = {
      {"whole", ten, 64, {Outcome::Ok, "0123456789", ""}, ""},
      {"exactly the limit", At("four"), 4, {Outcome::Ok, "abcd", ""}, ""},
      {"empty", At("empty"), 4, {Outcome::Ok, "", ""}, ""},
      {"too large", ten, 4, {Outcome::Ok, "0123", "it is larger than 4 bytes", true}, ""},
      {"missing", At("absent"), 64, {Outcome::Missing, "", "No such file or directory"}, ""},
      {"folder", At("folder"), 64, {Outcome::NotAFile, "", "Is a directory"}, At("folder") + " is a folder, not a file"},
      {"FIFO", At("fifo"), 64, {Outcome::NotAFile, "", "it is a FIFO (named pipe), not a regular file"},
       At("fifo") + " is a FIFO (named pipe), not a regular file"},
      {"device", "/dev/zero", 64, {Outcome::NotAFile, "", "it is a device, not a regular file"},
       "/dev/zero is a device, not a regular file"},
      {"socket", At("socket"), 64, {Outcome::NotAFile, "", "it is a socket, not a regular file"},
       At("socket") + " is a socket, not a regular file"},
      {"unreadable: a loop of links", At("loop"), 64, {Outcome::Unreadable, "", std::strerror(ELOOP)},
       At("loop") + " cannot be read: " + std::strerror(ELOOP)},
      {"unreadable: below a file", ten + "/x", 64, {Outcome::Unreadable, "", std::strerror(ENOTDIR)},
       ten + "/x cannot be read: " + std::strerror(ENOTDIR)},
      // Opens as a regular file; reading its first byte fails (nothing is mapped there).
      {"unreadable: a read error", "/proc/self/mem", 64, {Outcome::Unreadable, "", std::strerror(EIO)},
       std::string("/proc/self/mem cannot be read: ") + std::strerror(EIO)},
  };
  for (const Case& c : cases) {
    const FileBytes got = file_read::ReadFileHead(c.path, c.limit);
    ExpectRead(got, c.want, c.label);
    EXPECT_EQ(file_read::ReadProblemText(c.path, got), c.problemText) << c.label;
  }
}

TEST_F(FileReadTest, AWholeFileIsReadUpToTheLimitInMebibytes) {
  const std::string big = At("big");
  {
    const int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(file_read::kWholeFileLimit) + 1), 0);  // sparse: no disk used
    close(fd);
  }
  const FileBytes got = file_read::ReadWholeFile(big);
  EXPECT_EQ(got.outcome, Outcome::Ok);
  EXPECT_EQ(got.bytes.size(), file_read::kWholeFileLimit);
  EXPECT_EQ(got.size, file_read::kWholeFileLimit + 1);
  EXPECT_EQ(file_read::ReadFailure(got), "it is larger than 64 MiB");
}

// A pipe holding `text`, written by a thread of its own, as the reader of `fd` sees it.
class Writer {
 public:
  Writer(std::function<int()> open, std::string text)
      : thread_([open = std::move(open), text = std::move(text)] {
          const int fd = open();
          if (fd < 0) return;
          for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = write(fd, text.data() + at, text.size() - at);
            if (n <= 0) break;  // the reader stopped (EPIPE)
            at += static_cast<std::size_t>(n);
          }
          close(fd);
        }) {}
  ~Writer() { thread_.join(); }

 private:
  std::thread thread_;
};

// The writing end of a FIFO, once a reader has opened it; -1 after 10 s without one,
// so that a reader that never opens fails the test instead of hanging it.
int OpenForWritingOnceRead(const std::string& fifo) {
  for (int tries = 0; tries < 10000; ++tries) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

TEST_F(FileReadTest, APipeIsReadAsAStreamToItsEndOrTheLimit) {
  std::signal(SIGPIPE, SIG_IGN);  // a writer whose reader stopped gets EPIPE
  struct Case {
    std::string label, text;
    std::size_t limit;
    Expected want;
  };
  const Case cases[] = {
      {"short", "keys\n", 64, {Outcome::Ok, "keys\n", ""}},
      {"exactly the limit", "abcd", 4, {Outcome::Ok, "abcd", ""}},
      {"empty", "", 4, {Outcome::Ok, "", ""}},
      {"more than the limit", "0123456789", 4, {Outcome::Ok, "0123", "it is larger than 4 bytes", true}},
      {"many blocks", std::string(300000, 'k'), 1 << 20, {Outcome::Ok, std::string(300000, 'k'), ""}},
  };
  for (const Case& c : cases) {
    // By name: a FIFO waits for its writer, then is read like a pipe.
    const std::string fifo = At("fifo-" + std::to_string(&c - cases));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    {
      Writer writer([&fifo] { return OpenForWritingOnceRead(fifo); }, c.text);
      ExpectRead(file_read::ReadFileOrPipe(fifo, c.limit), c.want, "FIFO, " + c.label);
    }
    // Open: as standard input would be.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    {
      Writer writer([&ends] { return ends[1]; }, c.text);
      ExpectRead(file_read::ReadStreamOf(ends[0], c.limit), c.want, "pipe, " + c.label);
      close(ends[0]);
    }
  }
}

TEST_F(FileReadTest, ByNameAFileIsReadAsAFileAndAFolderOrSocketIsRefused) {
  test_support::WriteFile(dir_ / "ten", "0123456789");
  fs::create_directory(dir_ / "folder");
  MakeSocket(dir_ / "socket");
  const std::pair<std::string, Expected> cases[] = {
      {At("ten"), {Outcome::Ok, "0123", "it is larger than 4 bytes", true}},
      {"/dev/null", {Outcome::Ok, "", ""}},  // a character device is read as a stream
      {At("absent"), {Outcome::Missing, "", "No such file or directory"}},
      {At("folder"), {Outcome::NotAFile, "", "Is a directory"}},
      {At("socket"), {Outcome::NotAFile, "", "it is a socket, not a regular file"}},
  };
  for (const auto& [path, want] : cases) ExpectRead(file_read::ReadFileOrPipe(path, 4), want, path);
}

TEST_F(FileReadTest, AStreamThatCannotBeReadSaysWhy) {
  const int fd = open(At("written").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);  // open for writing only
  ASSERT_GE(fd, 0);
  ExpectRead(file_read::ReadStreamOf(fd, 4), {Outcome::Unreadable, "", std::strerror(EBADF)}, "write-only");
  close(fd);
}

}  // namespace
