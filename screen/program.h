// Runs one program of the suite on the virtual PC, in a terminal or headless.
//
//   --keys FILE         run headless, typing the keys of FILE (see the README)
//   --screen-dump FILE  at the end write the text screen to FILE (and FILE.pbm in graphics mode)
//   --help              print `help` and exit
//
// Settings: the ORBIT_* variables, read here once into the PC's Settings
// (screen/settings.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "screen/pc.h"

namespace screen {

struct ProgramInfo {
  std::string name;   // the command name, e.g. "predictor"
  std::string help;   // what the program does and its files; settings are appended
};

// The folder of the running executable, where the programs of the suite are found
// beside one another; empty when it cannot be told.
std::filesystem::path OwnFolder();

// The options, the settings and the front-end keys, as every program's --help lists them.
std::string SettingsHelp();

// Parses the options, sets up the front-end, runs `body`, and on its end (ProgramEnd)
// writes the screen dump, restores the terminal and starts the menu in this process's
// place: the settings' menu if set ("none" for no menu), else "orbhome" beside this
// executable.
// Returns the exit status when no menu is started.
int RunProgram(int argc, char** argv, const ProgramInfo& info, const std::function<void(Pc&)>& body);

}  // namespace screen
