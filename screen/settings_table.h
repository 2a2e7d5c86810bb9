// The table of the suite's settings, one row a variable: the one place a setting is
// declared. ReadSettings and EnvironmentHelp (screen/settings.h) work from it, and a
// test holds the README's table of settings against it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "screen/settings.h"

namespace screen {

struct SettingRow {
  const char* name;  // the variable, e.g. "ORBIT_PRINTER"
  Programs users;    // the programs that read it; only they check it and list it in --help
  const char* help;  // its --help text, one paragraph (wrapped when printed)
  // Takes a set, non-empty value into a field of Settings, or checks its form; when it
  // cannot be used, the message says what is wrong, to be shown after NAME="value". Null:
  // the value is kept as text alone, for the program to parse.
  outcome::Status (*take)(std::string_view value, Settings& settings);
};

// Every setting, in the order --help and the README list them.
std::span<const SettingRow> SettingRows();

}  // namespace screen
