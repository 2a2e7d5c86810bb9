// Runs a program of the suite headless in a folder of its own, as the program tests do.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/sample_clock.h"

namespace test_support {

struct Run {
  int status = -1;          // exit status
  std::string stderrText;   // what the program wrote to standard error
  std::string screen;       // the final text screen (--screen-dump)
  std::string picture;      // the PBM picture when it ended in graphics mode, else empty
  bool timedOut = false;    // RunHeadlessFor: the program was killed after its time ran out
  long peakKilobytes = 0;   // the most memory the program held at once (its resident set)
};

// What a shell command printed (standard output; add 2>&1 for standard error too) and
// its exit status (-1 when it did not exit).
struct ShellRun {
  int status = -1;
  std::string output;
};
ShellRun RunShell(const std::string& command);

// A fresh empty folder below the test's temporary directory; removed when the test
// ends, unless the test failed.
std::filesystem::path FreshFolder(const std::string& name);

// How long RunHeadless lets a program run before it is killed and the test fails: far
// longer than any run of the tests takes, far shorter than ctest's own limit.
constexpr int kDefaultRunSeconds = 120;

// Runs `binary --keys <keys> --screen-dump ...` in `folder` with the environment
// `env` added, for kDefaultRunSeconds at most. ORBIT_MENU is "none" and ORBIT_CLOCK is
// kSampleSetsClock unless `env` gives them, so that no run depends on the day the tests
// run; a test about the computer's own clock gives ORBIT_CLOCK as "" (not set).
Run RunHeadless(const std::string& binary, const std::filesystem::path& folder,
                const std::string& keys, const std::map<std::string, std::string>& env = {});

// The same with a limit: a program still running after `timeoutSeconds` is killed
// (SIGKILL), and the run says so (timedOut, status 128 + 9), so that a hang fails the
// test instead of blocking it.
Run RunHeadlessFor(int timeoutSeconds, const std::string& binary, const std::filesystem::path& folder,
                   const std::string& keys, const std::map<std::string, std::string>& env = {});

// Every regular file of `folder` (not below it) by name, with its bytes; the files the
// runs themselves use (names beginning with '.') are left out.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The fixture file tests/<area>/fixtures/<name> (from the source tree).
std::string Fixture(const std::string& area, const std::string& name);
std::filesystem::path FixturePath(const std::string& area, const std::string& name);

// The row (1..25) of a screen dump, trailing blanks cut.
std::string ScreenRow(const std::string& screen, int row);

}  // namespace test_support
