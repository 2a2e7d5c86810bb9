// Runs one program of the suite on the virtual PC, in a terminal or headless.
//
//   --keys FILE         run headless, typing the keys of FILE (see the README)
//   --screen-dump FILE  at the end write the text screen to FILE (and FILE.pbm in graphics mode)
//   --help              print `help` and exit
//
// Settings: the ORBIT_* variables the program uses, read here once into the PC's
// Settings (screen/settings.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "screen/pc.h"
#include "screen/settings.h"

namespace screen {

struct ProgramInfo {
  Program program;   // whose settings are read, checked and listed in --help
  std::string name;  // the command name, e.g. "predictor"
  std::string help;  // what the program does and its files; options and settings are appended
  // Checks the program's own settings, which it parses itself (the tracker's daemons),
  // once they are read and before the front-end starts: when one cannot be used, the
  // program ends with the message and status 2. None: nothing more to check.
  std::function<outcome::Status(const Settings& settings)> checkSettings = {};
};

// The folder of the running executable, where the programs of the suite are found
// beside one another; empty when it cannot be told.
std::filesystem::path OwnFolder();

// The options, the settings of `program` and the front-end keys, as a program's --help
// lists them.
std::string SettingsHelp(Program program);

// Parses the options, sets up the front-end, runs `body`, and on its end (ProgramEnd)
// writes the screen dump, restores the terminal and starts the menu in this process's
// place: the settings' menu if set ("none" for no menu), else "orbhome" beside this
// executable.
// Returns the exit status when no menu is started.
int RunProgram(int argc, char** argv, const ProgramInfo& info, const std::function<void(Pc&)>& body);

}  // namespace screen
