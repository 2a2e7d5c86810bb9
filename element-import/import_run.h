// One run of element-import, from its arguments to the files it writes, in a folder of
// its own: the program's main() and the tests in process run it the same way.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "screen/settings.h"

namespace element_import {

struct ImportRun {
  // Where ELEMENTS.DAT and the files beside it are (IMPORT.TXT, ELEMENTS.SRC,
  // ELEMENTS.FIT, RADIO.TXT); empty: the current folder, whose files the messages then
  // name by their bare names. The inputs named on the command line are taken as given.
  std::filesystem::path folder;
  std::ostream& out;  // the log
  std::ostream& err;  // trouble
  screen::SettingLookup lookup;  // the settings; null: the environment
};

// The whole command: `args` as after the program's name. Returns the exit status (see
// --help).
int RunImport(const std::vector<std::string>& args, const ImportRun& run);

}  // namespace element_import
