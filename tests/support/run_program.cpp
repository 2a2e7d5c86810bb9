/*
 * Gives tests scratch folders, fixtures, shell commands and runs of a headless program. Such a run
 * writes the key script into the caller's folder, forks a child that executes the program there,
 * waits for it under an optional time limit, then reads the dumps back and deletes them. Scratch
 * folders are noted in a gtest listener, which removes them according to how the test ended.
 */
#include "tests/support/run_program.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "file_read/file_read.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// The process id keeps test programs that run at the same time out of each other's folders.
fs::path BaseFolder() { return fs::temp_directory_path() / ("orbit-suite-tests-" + std::to_string(getpid())); }

// Removes the folders FreshFolder made for a test when the test has passed (those of a
// failed test are kept to be looked at), and the process's base folder at the end when
// nothing is left in it.
class FolderCleanup : public ::testing::EmptyTestEventListener {
 public:
  void Made(const fs::path& dir) { made_.push_back(dir); }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    std::error_code ec;
    if (test.result() == nullptr || test.result()->Passed())
      for (const fs::path& dir : made_) fs::remove_all(dir, ec);
    // Cleared after a failed test as well: its folders are thereby forgotten, and the pass at
    // program end leaves them on disk.
    made_.clear();
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    std::error_code ec;
    for (const fs::path& dir : made_) fs::remove_all(dir, ec);
    fs::remove(BaseFolder(), ec);  // only when empty
  }

 private:
  std::vector<fs::path> made_;
};

FolderCleanup& Cleanup() {
  // The initialiser of a static runs once, so the listener is appended at the first FreshFolder
  // call and never a second time.
  static FolderCleanup* cleanup = [] {
    auto* listener = new FolderCleanup;  // owned by gtest's listener list
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
  }();
  return *cleanup;
}

}  // namespace

fs::path FreshFolder(const std::string& name) {
  fs::path dir = BaseFolder() / name;
  // Asking for the same name again in one process empties the earlier folder.
  fs::remove_all(dir);
  fs::create_directories(dir);
  Cleanup().Made(dir);
  return dir;
}

ShellRun RunShell(const std::string& command) {
  ShellRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  // The output is read to its end before pclose, since a command that fills the pipe would
  // otherwise block. Only standard output arrives here; a command that wants its errors included
  // must redirect them.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string ReadFile(const fs::path& path) {
  file_read::FileBytes file = file_read::ReadWholeFile(path.string());
  // A file that cannot be read gives an empty string, just like an empty file. Fixture therefore
  // tests for existence first.
  return file.outcome == file_read::FileBytes::Outcome::Ok ? std::move(file.bytes) : std::string();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

fs::path FixturePath(const std::string& area, const std::string& name) {
  return fs::path(SUITE_SOURCE_DIR) / "tests" / area / "fixtures" / name;
}

std::string Fixture(const std::string& area, const std::string& name) {
  fs::path p = FixturePath(area, name);
  if (!fs::exists(p)) throw std::runtime_error("missing fixture " + p.string());
  return ReadFile(p);
}

namespace {

// Waits for `pid`; with a limit above 0, kills it once that many seconds have passed.
// `peakKilobytes`: the most memory it (or a child it waited for) held at once.
int WaitFor(pid_t pid, int timeoutSeconds, bool& timedOut, long& peakKilobytes) {
  int wstatus = 0;
  timedOut = false;
  rusage usage{};
  if (timeoutSeconds <= 0) {
    wait4(pid, &wstatus, 0, &usage);
  } else {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      pid_t done = wait4(pid, &wstatus, WNOHANG, &usage);
      if (done == pid) break;
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (now.tv_sec - start.tv_sec >= timeoutSeconds) {
        kill(pid, SIGKILL);
        // The killed child still has to be reaped; this blocking wait also fills in the status and
        // the memory use.
        wait4(pid, &wstatus, 0, &usage);
        timedOut = true;
        break;
      }
      timespec pause{0, 10'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  peakKilobytes = usage.ru_maxrss;
  // A death by signal is reported the way a shell does it: SIGKILL, number 9, gives 137.
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

Run RunWithLimit(int timeoutSeconds, const std::string& binary, const fs::path& folder,
                 const std::string& keys, const std::map<std::string, std::string>& env) {
  Run run;
  fs::path keyFile = folder / ".keys";
  fs::path dumpFile = folder / ".screen";
  fs::path errFile = folder / ".stderr";
  WriteFile(keyFile, keys);
  // Dumps of an earlier run in this folder go first, so a program that dies before writing one
  // yields empty text and not the old screen.
  fs::remove(dumpFile);
  fs::remove(fs::path(dumpFile.string() + ".pbm"));

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child leaves through _exit, so the exit handlers and stdio buffers copied from the test
    // process are not run or flushed twice. Paths used from here on resolve against `folder`, so a
    // relative `binary` is looked up there.
    if (chdir(folder.c_str()) != 0) _exit(126);
    FILE* err = std::freopen(errFile.c_str(), "w", stderr);
    (void)err;
    FILE* in = std::freopen("/dev/null", "r", stdin);
    (void)in;
    setenv("ORBIT_MENU", "none", 1);
    setenv("ORBIT_CLOCK", kSampleSetsClock, 1);
    // The caller's variables come last and overwrite, so they can replace the two defaults above.
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<std::string> args = {binary, "--keys", keyFile.string(), "--screen-dump",
                                      dumpFile.string()};
    std::vector<char*> argv;
    // argv points into the strings of `args`, which must not change before execv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  run.status = WaitFor(pid, timeoutSeconds, run.timedOut, run.peakKilobytes);
  run.stderrText = ReadFile(errFile);
  run.screen = ReadFile(dumpFile);
  run.picture = ReadFile(fs::path(dumpFile.string() + ".pbm"));
  fs::remove(keyFile);
  fs::remove(errFile);
  fs::remove(dumpFile);
  fs::remove(fs::path(dumpFile.string() + ".pbm"));
  return run;
}

}  // namespace

Run RunHeadless(const std::string& binary, const fs::path& folder, const std::string& keys,
                const std::map<std::string, std::string>& env) {
  Run run = RunWithLimit(kDefaultRunSeconds, binary, folder, keys, env);
  if (run.timedOut) ADD_FAILURE() << binary << " still running after " << kDefaultRunSeconds << " s: killed";
  return run;
}

Run RunHeadlessFor(int timeoutSeconds, const std::string& binary, const fs::path& folder,
                   const std::string& keys, const std::map<std::string, std::string>& env) {
  // Unlike RunHeadless, a timeout does not fail the test here: the caller checks timedOut. A limit
  // of 0 or less waits without end.
  return RunWithLimit(timeoutSeconds, binary, folder, keys, env);
}

std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Skipping names with a leading dot also leaves out the key, screen and error files of a run.
    if (entry.is_regular_file() && !name.empty() && name[0] != '.') files[name] = ReadFile(entry.path());
  }
  return files;
}

std::string ScreenRow(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  // Rows count from 1: row 2 of "ab\ncd\n" is "cd". Row 0, or one past the end, gives an empty
  // string.
  for (int r = 1; std::getline(in, line); ++r)
    if (r == row) return line;
  return {};
}

}  // namespace test_support
