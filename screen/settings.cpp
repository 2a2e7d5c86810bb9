/*
 * One table joins each ORBIT_* variable to its help text and to the function that parses its
 * value, and the same table drives the reading of all settings, the reading of a single one and
 * the help listing. A value goes from the lookup through its row to the apply function, which
 * writes its field only once the value is accepted, so a refused value leaves that field as it
 * was. Two further methods turn stored names into paths at the time of use, so dataFolder may be
 * set after the settings are read.
 */
#include "screen/settings.h"

#include <cstdlib>
#include <string_view>

#include "format/calendar.h"

namespace screen {

namespace {

// One setting: its variable, its lines of --help (after the name) and how a non-empty
// value is taken into the settings (false with a message when it cannot be).
struct SettingRow {
  const char* name;
  // Lines are separated by \n and are indented but not wrapped by EnvironmentHelp, so their length
  // is kept short by hand.
  const char* help;
  bool (*apply)(std::string_view value, Settings& settings, std::string& error);
};

bool ApplyPrinter(std::string_view value, Settings& settings, std::string&) {
  settings.printer = std::string(value);
  return true;
}

bool ApplyClock(std::string_view value, Settings& settings, std::string& error) {
  std::int64_t start = 0;
  if (!format::ParseInstant(value, start)) {
    error = "ORBIT_CLOCK=\"" + std::string(value) + "\" is not a time of the form \"MM-DD-YYYY HH:MM:SS\" (UTC)";
    return false;
  }
  // Assigning engages the optional, so even instant 0 counts as a set clock and differs from none.
  settings.clockStart = start;
  return true;
}

bool ApplyMenu(std::string_view value, Settings& settings, std::string&) {
  settings.menu = std::string(value);
  return true;
}

bool ApplyFrontend(std::string_view value, Settings& settings, std::string& error) {
  if (value != "window" && value != "terminal") {
    error = "ORBIT_FRONTEND=\"" + std::string(value) + "\" is neither \"window\" nor \"terminal\"";
    return false;
  }
  // "terminal" stores false instead of leaving the field alone, so it also overrides a true
  // already in `settings`.
  settings.window = value == "window";
  return true;
}

// Auto has no spelling here: it stays in force only while the variable is unset or empty, and
// "auto" is refused.
bool ApplyGraphics(std::string_view value, Settings& settings, std::string& error) {
  if (value == "braille") settings.graphics = GraphicsKind::Braille;
  else if (value == "ascii") settings.graphics = GraphicsKind::Ascii;
  else if (value == "sixel") settings.graphics = GraphicsKind::Sixel;
  else if (value == "kitty") settings.graphics = GraphicsKind::Kitty;
  else {
    error = "ORBIT_GRAPHICS=\"" + std::string(value) + "\" is none of \"braille\", \"ascii\", \"sixel\" and \"kitty\"";
    return false;
  }
  return true;
}

// `name` serves only the message; `problem` follows the quoted value there, so it has to read on
// from it.
bool ApplyEndpoint(const char* name, std::uint16_t defaultPort, std::string_view value,
                   std::optional<radio::Endpoint>& endpoint, std::string& error) {
  radio::Endpoint parsed;
  std::string problem;
  if (!radio::ParseEndpoint(value, defaultPort, parsed, problem)) {
    error = std::string(name) + "=\"" + std::string(value) + "\" " + problem + " (HOST[:PORT] is wanted)";
    return false;
  }
  endpoint = parsed;
  return true;
}

bool ApplyRotator(std::string_view value, Settings& settings, std::string& error) {
  return ApplyEndpoint("ORBIT_ROTATOR", radio::kRotctldPort, value, settings.rotator, error);
}

bool ApplyRig(std::string_view value, Settings& settings, std::string& error) {
  return ApplyEndpoint("ORBIT_RIG", radio::kRigctldPort, value, settings.rig, error);
}

// Row order is both the order of --help and the order of reading, so of two bad values the earlier
// row's is reported. The default ports and LPT1.TXT are literal text here and must be changed
// together with their constants.
const SettingRow kSettings[] = {
    {"ORBIT_PRINTER",
     "where \"LPT1:\" goes: a file the output is appended to, or |command\n"
     "to pipe it into a print command (e.g. \"|lp\");\n"
     "default LPT1.TXT in the current folder; a printer file is locked while a table is\n"
     "printed; Esc gives up a destination that takes nothing",
     ApplyPrinter},
    {"ORBIT_CLOCK",
     "start the PC clock at \"MM-DD-YYYY HH:MM:SS\" (UTC); in a --keys run\n"
     "the clock then stands still except for <Advance N>",
     ApplyClock},
    {"ORBIT_MENU",
     "the menu started at the end (default: orbhome beside this program;\n"
     "\"none\": no menu)",
     ApplyMenu},
    {"ORBIT_FRONTEND",
     "\"window\": run in a desktop window (SDL2) with the PC's font, colours\n"
     "and pixel aspect; \"terminal\" (the default): in the terminal.\n"
     "The programs a program starts (the menu's) run the same way.",
     ApplyFrontend},
    {"ORBIT_GRAPHICS",
     "how the terminal shows graphics: \"braille\", \"ascii\" (shading), \"sixel\"\n"
     "or \"kitty\" (real pixels); by default the terminal is asked whether it\n"
     "shows kitty graphics or sixel, else braille in a UTF-8 locale",
     ApplyGraphics},
    {"ORBIT_ROTATOR",
     "HOST[:PORT] of a rotctld (default port 4533): the tracker turns the\n"
     "antenna to the satellite chosen with F10",
     ApplyRotator},
    {"ORBIT_RIG",
     "HOST[:PORT] of a rigctld (default port 4532): the tracker tunes the\n"
     "radio to the chosen satellite, corrected for the Doppler shift",
     ApplyRig},
};

// Takes the row's variable into `settings` when it is set and not empty.
bool ReadRow(const SettingRow& row, Settings& settings, std::string& error, const SettingLookup& lookup) {
  // An empty std::function tests false, which is how the default argument `{}` selects the process
  // environment.
  const char* value = lookup ? lookup(row.name) : std::getenv(row.name);
  if (value == nullptr || *value == '\0') return true;
  return row.apply(value, settings, error);
}

}  // namespace

std::string Settings::DataFile(const std::string& name) const {
  // An empty name is returned untouched, since joining it would yield the folder itself.
  if (dataFolder.empty() || name.empty()) return name;
  // The path operator drops the left side when `name` is absolute: "/data" / "/tmp/x" gives
  // "/tmp/x".
  return (dataFolder / name).string();
}

std::string Settings::PrinterDestination() const {
  // Commands are picked out before DataFile, which would turn "|lp" into a path inside dataFolder.
  if (!printer.empty() && printer[0] == '|') return printer;
  return DataFile(printer);
}

// Stops at the first bad value; rows before it have already been applied, so `settings` may be
// partly filled when this returns false.
bool ReadSettings(Settings& settings, std::string& error, const SettingLookup& lookup) {
  for (const SettingRow& row : kSettings)
    if (!ReadRow(row, settings, error, lookup)) return false;
  return true;
}

bool ReadSetting(std::string_view name, Settings& settings, std::string& error, const SettingLookup& lookup) {
  for (const SettingRow& row : kSettings)
    if (name == row.name) return ReadRow(row, settings, error, lookup);
  error = std::string(name) + " is no setting";
  return false;
}

std::string EnvironmentHelp() {
  constexpr std::size_t kNameWidth = 15;  // the help text starts in column 18
  std::string text = "\nSettings (environment):\n";
  for (const SettingRow& row : kSettings) {
    std::string_view help = row.help;
    std::string name = row.name;
    // resize pads a short name but would cut one over 15 characters; ORBIT_FRONTEND, with 14,
    // still leaves one space before the help.
    name.resize(kNameWidth, ' ');
    bool first = true;
    while (!help.empty()) {
      const std::size_t end = help.find('\n');
      text += "  " + (first ? name : std::string(kNameWidth, ' ')) + std::string(help.substr(0, end)) + "\n";
      // The npos test is needed because npos + 1 wraps to 0, which would give the same text again
      // and loop for ever.
      help = end == std::string_view::npos ? std::string_view{} : help.substr(end + 1);
      first = false;
    }
  }
  return text;
}

}  // namespace screen
