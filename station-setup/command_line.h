// The station set-up without a terminal: the answers as options, the same checks and the
// same MAP.DAT and QTH.DAT as the dialog writes for those answers.
//
//   station-setup --lat 35.68N --lon 139.77E --height 40 --call JA1XYZ [--centre 270] [--color 14]
//   station-setup --locator PM95vq --call JA1XYZ ...
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace station_setup {

// True when the arguments ask for the command-line set-up (any of its options is given).
bool IsCommandLineSetUp(const std::vector<std::string>& args);

// Runs the set-up on the files in `dataFolder` (empty: the current folder). Returns the
// exit status: 0 saved (a line on `out` says what), 2 an answer the dialog refuses or a
// LATLONG.DAT it cannot draw from (nothing written), 1 a file that could not be written
// (the old pair kept).
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& dataFolder = {});

// The part of --help about the options above.
extern const char kCommandLineHelp[];

}  // namespace station_setup
