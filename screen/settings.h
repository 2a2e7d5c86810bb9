// The suite's settings: the ORBIT_* environment variables, read once by the program
// frame (RunProgram) into one Settings value that the virtual PC carries, and the folder
// of the data files. Nothing below the program frame reads the environment.
//
// A new setting is a field here and a row of the table in settings.cpp (its name, its
// --help text and how its text becomes the field); ReadSettings and EnvironmentHelp pick
// it up from there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "radio/endpoint.h"

namespace screen {

constexpr const char* kDefaultPrinterFile = "LPT1.TXT";

// ORBIT_GRAPHICS: how the terminal shows the graphics screen; Auto asks the terminal.
enum class GraphicsKind { Auto, Braille, Ascii, Sixel, Kitty };

struct Settings {
  // ORBIT_PRINTER: where "LPT1:" goes, a file the output is appended to, or
  // "|command" to pipe it into a print command.
  std::string printer = kDefaultPrinterFile;
  // ORBIT_CLOCK: the instant (Unix seconds, UTC) the PC clock starts at; none: the
  // computer's clock.
  std::optional<std::int64_t> clockStart;
  // ORBIT_MENU: the menu started when a program hands over to it; empty: orbhome
  // beside the program; "none": no menu.
  std::string menu;
  // ORBIT_FRONTEND: "window" runs the program in a desktop window instead of the
  // terminal ("terminal", the default).
  bool window = false;
  // ORBIT_GRAPHICS: "braille", "ascii", "sixel" or "kitty"; unset: Auto.
  GraphicsKind graphics = GraphicsKind::Auto;
  // ORBIT_ROTATOR and ORBIT_RIG: the rotctld and the rigctld the tracker drives for the
  // chosen satellite; none: no link.
  std::optional<radio::Endpoint> rotator;
  std::optional<radio::Endpoint> rig;
  // The folder the programs read and write their data files in (ELEMENTS.DAT, QTH.DAT,
  // MAP.DAT, LATLONG.DAT) and a relative printer file; empty: the current folder. No
  // variable sets it: the programs work in the folder they are started in, and a
  // program run inside a test gets the test's own folder.
  std::filesystem::path dataFolder;

  // Where the data file `name` is: `name` itself when dataFolder is empty (so the
  // messages that name the path say just "QTH.DAT"), else `name` in dataFolder; an
  // absolute `name` as it is.
  std::string DataFile(const std::string& name) const;
  // The printer file or command ("|command") the printer goes to: `printer`, a relative
  // file taken in dataFolder.
  std::string PrinterDestination() const;
};

// Looks a variable up: its value, or null when it is not set.
using SettingLookup = std::function<const char*(const char* name)>;

// The settings from `lookup` (the process environment by default); a variable that is
// unset or empty keeps the default. False, with a message naming the variable, when a
// value cannot be used.
bool ReadSettings(Settings& settings, std::string& error, const SettingLookup& lookup = {});

// The one setting of the variable `name` (e.g. "ORBIT_CLOCK"), as ReadSettings takes it,
// for a command that uses no other: the other variables are neither read nor checked.
// False, with the message, when its value cannot be used or `name` is no setting.
bool ReadSetting(std::string_view name, Settings& settings, std::string& error, const SettingLookup& lookup = {});

// The "Settings (environment)" part of every program's --help.
std::string EnvironmentHelp();

}  // namespace screen
