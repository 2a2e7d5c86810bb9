// The programs in a real terminal (a pseudo-terminal of the test's own) when their input
// goes away at a key wait or in a loop that never waits: the terminal is closed (with
// SIGHUP as it comes, and ignored as under nohup), or only the keyboard side ends while
// the screen stays. Each program must end by itself, soon, with a non-zero status,
// without spinning on the processor, and leave the terminal modes as it found them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/element_file.h"
#include "files/map_image.h"
#include "files/station_file.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_station.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEndSeconds = 10;       // the program must be gone by then
constexpr double kMaxCpuSeconds = 3;  // a loop asking again and again would use them all

// A folder with a station, a map and one satellite of the clock's year.
fs::path StationFolder(const std::string& name) {
  fs::path dir = test_support::FreshFolder("terminal-input/" + name);
  test_support::WriteFile(dir / "QTH.DAT", files::StationFileText(test_support::GreenwichStation()));
  test_support::WriteFile(dir / "MAP.DAT", files::MapImageBytes(files::MapBuffer{}));
  files::ElementRecord r{"AO7", 26, 328.55633844, 101.9864f, 343.4523f, 0.0012238f, 184.2864f,
                         327.4930f, 12.53700728, -2.0E-7, 610, 145.9775f};
  files::Result<files::RawRecord> raw = files::EncodeElementRecord(r);
  EXPECT_TRUE(raw) << raw.message;
  if (raw) test_support::WriteFile(dir / "ELEMENTS.DAT", std::string(raw->begin(), raw->end()));
  return dir;
}

void SetSize(int fd) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(fd, TIOCSWINSZ, &size);
}

// forkpty with the terminal's size set and its modes read before the child starts: read
// after the fork, the modes could already be the ones the program has set.
pid_t ForkInTerminal(int& master, termios& modesAtStart) {
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
  SetSize(master);
  tcgetattr(master, &modesAtStart);
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    if (login_tty(slave) != 0) _exit(126);
    return 0;
  }
  close(slave);
  return pid;
}

// Reads what the program writes until `text` has been seen (true) or `seconds` passed.
bool ReadUntil(int fd, std::string& seen, const std::string& text, int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    if (seen.find(text) != std::string::npos) return true;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  return seen.find(text) != std::string::npos;
}

struct Ending {
  bool ended = false;
  int status = -1;
  double cpuSeconds = 0;
};

// Waits for `pid`, draining `fd` (when open) so that the program never blocks on output.
Ending WaitEnd(pid_t pid, int fd) {
  Ending e;
  const auto end = Clock::now() + std::chrono::seconds(kEndSeconds);
  int wstatus = 0;
  rusage usage{};
  for (;;) {
    pid_t done = wait4(pid, &wstatus, WNOHANG, &usage);
    if (done == pid) {
      e.ended = true;
      break;
    }
    if (Clock::now() >= end) {
      kill(pid, SIGKILL);
      wait4(pid, &wstatus, 0, &usage);
      break;
    }
    if (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      char buf[4096];
      if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) (void)!read(fd, buf, sizeof buf);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  e.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  e.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return e;
}

enum class Loss {
  CloseTerminal,         // the terminal goes away: SIGHUP, then reads fail
  CloseTerminalNohup,    // the same with SIGHUP ignored
  CloseKeyboardOnly,     // standard input (a terminal of its own) ends; the screen stays
};

struct Case {
  const char* name;
  const char* binary;
  const char* waitFor;   // text on the screen when the program waits
  const char* keys;      // typed before the input goes away
  const char* waitAfterKeys;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"predictor-year", PREDICTOR_BINARY, "Start: Year =", "", ""},
      {"tracker-clock", TRACKER_BINARY, "ENTER NEW UTC DATE", "", ""},
      // The tracking loop tests for keys without waiting.
      {"tracker-loop", TRACKER_BINARY, "ENTER NEW UTC DATE", "\r\r", "REALTIME SATELLITE TRACKING"},
      {"element-editor-menu", EDITOR_BINARY, "Exit (E) from this program?", "", ""},
      {"station-setup-continue", STATION_SETUP_BINARY, "Do you want to continue (Y/N) ?", "", ""},
  };
  return cases;
}

void RunCase(const Case& c, Loss loss) {
  SCOPED_TRACE(std::string(c.name) + (loss == Loss::CloseTerminal        ? " / terminal closed"
                                      : loss == Loss::CloseTerminalNohup ? " / terminal closed, SIGHUP ignored"
                                                                         : " / keyboard closed"));
  const fs::path dir = StationFolder(c.name);
  int keyboard = -1, keyboardSlave = -1;
  if (loss == Loss::CloseKeyboardOnly) {
    ASSERT_EQ(openpty(&keyboard, &keyboardSlave, nullptr, nullptr, nullptr), 0);
  }

  int master = -1;
  termios before{};
  pid_t pid = ForkInTerminal(master, before);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    setenv("ORBIT_MENU", "none", 1);
    setenv("ORBIT_CLOCK", "11-25-2026 12:00:00", 1);
    if (loss == Loss::CloseTerminalNohup) signal(SIGHUP, SIG_IGN);
    if (loss == Loss::CloseKeyboardOnly) {
      dup2(keyboardSlave, 0);
      close(keyboardSlave);
      close(keyboard);
    }
    execl(c.binary, c.binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (keyboardSlave >= 0) close(keyboardSlave);

  std::string seen;
  bool ready = ReadUntil(master, seen, c.waitFor, 10);
  if (ready && *c.keys) {
    const int to = loss == Loss::CloseKeyboardOnly ? keyboard : master;
    EXPECT_EQ(write(to, c.keys, std::strlen(c.keys)), static_cast<ssize_t>(std::strlen(c.keys)));
    ready = ReadUntil(master, seen, c.waitAfterKeys, 10);
  }
  EXPECT_TRUE(ready) << "the program did not come to its wait; it showed:\n" << seen;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  Ending e;
  if (loss == Loss::CloseKeyboardOnly) {
    close(keyboard);
    e = WaitEnd(pid, master);
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "terminal modes not restored";
    EXPECT_EQ(after.c_iflag, before.c_iflag) << "terminal modes not restored";
    EXPECT_EQ(after.c_oflag, before.c_oflag) << "terminal modes not restored";
    close(master);
  } else {
    close(master);
    e = WaitEnd(pid, -1);
  }
  EXPECT_TRUE(e.ended) << "still running " << kEndSeconds << " s after its input went away";
  EXPECT_NE(e.status, 0);
  EXPECT_LT(e.cpuSeconds, kMaxCpuSeconds) << "the program spun on the processor";
}

// Each terminal program with the command line it is started with from the menu.
struct TerminalProgram {
  const char* name;
  std::vector<const char*> argv;
};

const std::vector<TerminalProgram>& TerminalPrograms() {
  static const std::vector<TerminalProgram> programs = {
      {"predictor", {PREDICTOR_BINARY}},     {"tracker", {TRACKER_BINARY}},
      {"element-editor", {EDITOR_BINARY}},   {"station-setup", {STATION_SETUP_BINARY}},
      {"orbhome", {ORBHOME_BINARY}},         {"passes --screen", {PASSES_BINARY, "--screen"}},
  };
  return programs;
}

// Starts `program` in a pseudo-terminal of its own with TERM=`term`, its standard error
// to `errorFile`; the master side in `master`.
pid_t StartInTerminal(const TerminalProgram& program, const fs::path& dir, const std::string& term,
                      const fs::path& errorFile, int& master, termios& modesAtStart) {
  const pid_t pid = ForkInTerminal(master, modesAtStart);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", term.c_str(), 1);
    setenv("ORBIT_MENU", "none", 1);
    setenv("ORBIT_CLOCK", "11-25-2026 12:00:00", 1);
    unsetenv("ORBIT_GRAPHICS");  // the terminal is asked what it shows
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    std::vector<char*> argv;
    for (const char* a : program.argv) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Ctrl-C while the program waits for the terminal's answer to its graphics query (a
// terminal that never answers): the program ends by the signal and leaves the terminal
// modes, echo among them, as it found them.
TEST(TerminalInterrupted, CtrlCWhileTheTerminalIsAskedRestoresItsModes) {
  for (const TerminalProgram& program : TerminalPrograms()) {
    SCOPED_TRACE(program.name);
    const fs::path dir = StationFolder(std::string("interrupted-") + program.name);
    int master = -1;
    termios before{};
    const pid_t pid = StartInTerminal(program, dir, "xterm", dir / ".err", master, before);
    ASSERT_GT(pid, 0);
    std::string seen;
    ASSERT_TRUE(ReadUntil(master, seen, "\x1b[c", 10)) << "no graphics query; it showed:\n" << seen;
    ASSERT_EQ(write(master, "\x03", 1), 1);
    const Ending e = WaitEnd(pid, master);
    EXPECT_TRUE(e.ended);
    EXPECT_EQ(e.status, 128 + SIGINT);
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO) << "echo left off";
    EXPECT_TRUE(after.c_lflag & ICANON) << "line editing left off";
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    close(master);
  }
}

// A terminal the programs refuse (TERM=dumb) is sent no graphics query before the
// refusal; a TERM holding control bytes is never written back to the terminal as it is.
TEST(TerminalInterrupted, UnusableOrHostileTermIsNotWrittenToTheTerminal) {
  const TerminalProgram& program = TerminalPrograms().front();
  const fs::path dir = StationFolder("term-dumb");
  int master = -1;
  termios modes{};
  pid_t pid = StartInTerminal(program, dir, "dumb", dir / ".err", master, modes);
  ASSERT_GT(pid, 0);
  std::string seen;
  ReadUntil(master, seen, "never shown", 2);
  Ending e = WaitEnd(pid, master);
  close(master);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(seen.find("\x1b_G"), std::string::npos) << "the graphics query was sent";
  EXPECT_NE(test_support::ReadFile(dir / ".err").find("cannot use the terminal (TERM=dumb)"), std::string::npos);

  // The menu ends at once on 0; the note on the terminal type comes then.
  pid = StartInTerminal(TerminalPrograms()[4], dir, "\x1b]0;owned\x07xterm", dir / ".err", master, modes);
  ASSERT_GT(pid, 0);
  seen.clear();
  EXPECT_TRUE(ReadUntil(master, seen, "AMATEUR SATELLITE ORBIT SUITE", 10)) << seen;
  ASSERT_EQ(write(master, "0", 1), 1);
  e = WaitEnd(pid, master);
  close(master);
  const std::string said = test_support::ReadFile(dir / ".err");
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
  EXPECT_NE(said.find("TERM=?]0;owned?xterm"), std::string::npos) << said;
}

TEST(TerminalInputGone, TerminalClosed) {
  for (const Case& c : Cases()) RunCase(c, Loss::CloseTerminal);
}

TEST(TerminalInputGone, TerminalClosedWithHangupIgnored) {
  for (const Case& c : Cases()) RunCase(c, Loss::CloseTerminalNohup);
}

TEST(TerminalInputGone, KeyboardClosedScreenKept) {
  for (const Case& c : Cases()) RunCase(c, Loss::CloseKeyboardOnly);
}

}  // namespace
