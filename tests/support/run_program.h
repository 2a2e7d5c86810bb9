// Runs a program of the suite headless in a folder of its own, as the program tests do.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

struct Run {
  int status = -1;          // exit status
  std::string stderrText;   // what the program wrote to standard error
  std::string screen;       // the final text screen (--screen-dump)
  std::string picture;      // the PBM picture when it ended in graphics mode, else empty
};

// A fresh empty folder below the test's temporary directory.
std::filesystem::path FreshFolder(const std::string& name);

// Runs `binary --keys <keys> --screen-dump ...` in `folder` with the environment
// `env` added (ORBIT_MENU is set to "none" unless given).
Run RunHeadless(const std::string& binary, const std::filesystem::path& folder,
                const std::string& keys, const std::map<std::string, std::string>& env = {});

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The fixture file tests/<area>/fixtures/<name> (from the source tree).
std::string Fixture(const std::string& area, const std::string& name);
std::filesystem::path FixturePath(const std::string& area, const std::string& name);

// The row (1..25) of a screen dump, trailing blanks cut.
std::string ScreenRow(const std::string& screen, int row);

}  // namespace testsupport
