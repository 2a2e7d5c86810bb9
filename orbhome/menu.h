// The suite's menu: lists the programs in their usual order of use and starts the one
// chosen in its place.
#pragma once

#include <filesystem>

#include "screen/pc.h"

namespace orbhome {

struct MenuEntry {
  char key;             // the key that chooses it
  const char* program;  // the executable, beside the menu's own
  const char* title;
  const char* purpose;
};

// In the usual order of use: the station once, the elements when new ones arrive,
// then prediction and tracking.
inline constexpr MenuEntry kMenuEntries[] = {
    {'1', "station-setup", "Station set-up", "station, call sign and world map"},
    {'2', "element-editor", "Element editor", "orbital elements of the satellites"},
    {'3', "predictor", "Predictor", "prediction tables, screen or printer"},
    {'4', "tracker", "Tracker", "real-time table and world map"},
};

// Entry 6 runs element-import here (--update, the saved update of IMPORT.TXT) and
// shows its log, then comes back to the menu.
inline constexpr MenuEntry kUpdateEntry = {'6', "element-import", "Update elements", "the saved update (IMPORT.TXT)"};

// Entry 5 starts the pass screen of passes, which comes back to the menu.
inline constexpr MenuEntry kPassesEntry = {'5', "passes", "Passes", "the next two days, all satellites"};
inline constexpr const char* kPassesScreen = "passes --screen";

// What orbhome --help says before the settings.
extern const char* const kHelp;

// Where the programs are looked for: the folder of the running executable
// (screen::OwnFolder), else the current folder.
std::filesystem::path ProgramFolder();

class Menu {
 public:
  // `programFolder`: where the programs of the entries are looked for.
  Menu(screen::Pc& pc, std::filesystem::path programFolder);
  // Shows the menu and waits for a choice: 1 to 5 hand over to that program (this call
  // does not return), 0 or Esc return. Other keys beep; a program that is not there is
  // named in a notice and the menu waits again.
  void Run();

 private:
  void Draw();
  void Notice(const std::string& text);
  bool Installed(const MenuEntry& entry) const;

  screen::Pc& pc_;
  std::filesystem::path programFolder_;
};

}  // namespace orbhome
