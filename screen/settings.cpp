/*
 * Fills a Settings value from the environment, or from the caller's lookup, by walking the table
 * of rows. A row that names the program has its value looked up, kept as text and then handed to
 * its take function, if it has one. The first refused value ends the walk, so after an error the
 * Settings may be partly filled. Text, DataFile and PrinterDestination answer later from those
 * stored values.
 */
#include "screen/settings.h"

#include <algorithm>
#include <cstdlib>

#include "screen/settings_table.h"

namespace screen {

namespace {

bool Overridden(const SettingSource& source, std::string_view name) {
  return std::find(source.overridden.begin(), source.overridden.end(), name) != source.overridden.end();
}

}  // namespace

std::string_view ProgramName(Program program) {
  switch (program) {
    case Program::Orbhome: return "orbhome";
    case Program::Predictor: return "predictor";
    case Program::Tracker: return "tracker";
    case Program::ElementEditor: return "element-editor";
    case Program::StationSetup: return "station-setup";
    case Program::PassScreen: return "passes --screen";
    case Program::Passes: return "passes";
    case Program::ElementImport: return "element-import";
    case Program::Launcher: return "orbit-suite";
  }
  return "";
}

std::string_view Settings::Text(std::string_view name) const {
  // The map's std::less<> lets find take the string_view without building a string; the returned
  // view lasts as long as the map entry.
  const auto it = text.find(name);
  return it == text.end() ? std::string_view{} : std::string_view(it->second);
}

std::string Settings::DataFile(const std::string& name) const {
  if (dataFolder.empty() || name.empty()) return name;
  return (dataFolder / name).string();
}

std::string Settings::PrinterDestination() const {
  // Tested before DataFile, which would otherwise join "|lp" to dataFolder as a file name.
  if (!printer.empty() && printer[0] == '|') return printer;
  return DataFile(printer);
}

std::string SettingProblem(std::string_view name, std::string_view value, std::string_view problem) {
  return std::string(name) + "=\"" + std::string(value) + "\" " + std::string(problem);
}

outcome::Status ReadSettings(Program program, Settings& settings, const SettingSource& source) {
  for (const SettingRow& row : SettingRows()) {
    if (!row.users.Has(program) || Overridden(source, row.name)) continue;
    const char* value = source.lookup ? source.lookup(row.name) : std::getenv(row.name);
    // Skipped before take runs, so ORBIT_FRONTEND="" keeps the default instead of being refused.
    if (value == nullptr || *value == '\0') continue;
    settings.text[row.name] = value;
    if (row.take == nullptr) continue;
    if (const outcome::Status taken = row.take(value, settings); !taken)
      return outcome::Status::Error(SettingProblem(row.name, value, taken.message));
  }
  return outcome::Status::Ok();
}

}  // namespace screen
