// Menu entry 6, "Update elements": runs the saved element update of the station folder
// (element-import --update, from IMPORT.TXT) and shows its log; without a saved update
// it says how to make one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "screen/pc.h"

namespace orbhome {

// What a program run to its end printed (standard output and error together, in
// order) and how it ended.
struct ChildRun {
  bool started = false;
  int status = -1;       // exit status, or 128 + signal
  std::string output;
  std::string error;     // why it could not be started
};

// Runs `program` with `args` in `folder` (empty: the current folder), standard input
// from /dev/null, and waits for its end (the menu shows nothing meanwhile: the wait
// blocks).
ChildRun RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& args,
                  const std::filesystem::path& folder = {});

// The screen of the entry: `importProgram` is element-import beside the menu, run in the
// folder of the PC's data files. Returns after the key that leads back to the menu.
void UpdateElements(screen::Pc& pc, const std::filesystem::path& importProgram);

}  // namespace orbhome
