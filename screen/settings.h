// The suite's settings: the ORBIT_* environment variables (and TZ), read once when a
// program starts into one Settings value that the virtual PC carries, and the folder of
// the data files. Nothing below the program's start reads the environment.
//
// Each setting is one row of the table in screen/settings_table.cpp: its variable, the
// programs that use it, its --help text and how its value is taken. A program reads,
// checks and lists in --help the rows that name it, and no others; CONTRIBUTING.md says
// how to add one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcome/outcome.h"

namespace screen {

constexpr const char* kDefaultPrinterFile = "LPT1.TXT";

// The programs of the suite, as the settings table names the ones that use a setting.
// PassScreen is `passes --screen` (the menu's pass screen on the virtual PC), Passes the
// pass list on the command line; Launcher is the installed `orbit-suite` script.
enum class Program : std::uint8_t {
  Orbhome,
  Predictor,
  Tracker,
  ElementEditor,
  StationSetup,
  PassScreen,
  Passes,
  ElementImport,
  Launcher,
};
inline constexpr Program kEveryProgram[] = {
    Program::Orbhome,    Program::Predictor, Program::Tracker,       Program::ElementEditor, Program::StationSetup,
    Program::PassScreen, Program::Passes,    Program::ElementImport, Program::Launcher};

// The command as the user types it: "element-editor", "passes --screen", "orbit-suite".
std::string_view ProgramName(Program program);

// A set of programs.
class Programs {
 public:
  constexpr Programs() = default;
  constexpr Programs(std::initializer_list<Program> programs) {
    for (Program p : programs) bits_ = static_cast<std::uint16_t>(bits_ | Bit(p));
  }
  constexpr bool Has(Program p) const { return (bits_ & Bit(p)) != 0; }
  constexpr bool Meets(Programs other) const { return (bits_ & other.bits_) != 0; }
  constexpr Programs operator|(Programs other) const { return FromBits(static_cast<std::uint16_t>(bits_ | other.bits_)); }
  constexpr bool operator==(const Programs&) const = default;

 private:
  static constexpr std::uint16_t Bit(Program p) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(p)); }
  static constexpr Programs FromBits(std::uint16_t bits) {
    Programs set;
    set.bits_ = bits;
    return set;
  }
  std::uint16_t bits_ = 0;
};

// ORBIT_GRAPHICS: how the terminal shows the graphics screen; Auto asks the terminal.
enum class GraphicsKind { Auto, Braille, Ascii, Sixel, Kitty };

struct Settings {
  // The settings the program frame acts on, taken from their text by their rows.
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
  // The folder the programs read and write their data files in (ELEMENTS.DAT, QTH.DAT,
  // MAP.DAT, LATLONG.DAT) and a relative printer file; empty: the current folder. No
  // variable sets it: the programs work in the folder they are started in, and a
  // program run inside a test gets the test's own folder.
  std::filesystem::path dataFolder;
  // The value of every setting read that is set and not empty, by its variable. A
  // program's own settings (ORBIT_ROTATOR) are read from here and parsed by the program.
  std::map<std::string, std::string, std::less<>> text;

  // The value of `name` as it was set; empty when it is unset, empty or not read.
  std::string_view Text(std::string_view name) const;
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

// Where the settings are read from.
struct SettingSource {
  SettingLookup lookup;  // null: the process environment
  // Settings whose value the command line gave instead (--window for ORBIT_FRONTEND,
  // --from for ORBIT_CLOCK): neither read nor checked.
  std::vector<std::string_view> overridden;
};

// The settings `program` uses, each one its row names it in; a variable that is unset or
// empty keeps the default. The message names the variable and its value when a value
// cannot be used.
outcome::Status ReadSettings(Program program, Settings& settings, const SettingSource& source = {});

// The message for a value that cannot be used: NAME="value" followed by `problem`.
std::string SettingProblem(std::string_view name, std::string_view value, std::string_view problem);

// The "Settings (environment)" part of --help: the settings any of `programs` uses, in
// the table's order, each one's text beside the names and wrapped to 79 columns.
std::string EnvironmentHelp(Programs programs);

}  // namespace screen
