// The command-line run of passes, from the arguments and the settings to the output.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "passes/pass_list.h"

namespace passes {

// `clockStart`: the instant of ORBIT_CLOCK, none when it is not set; `clockError`: why
// its value cannot be used (empty when it can), told only when the start is not given
// by --from. `now`: the computer's clock.
// Returns the exit status: 0 done, 1 a file missing or unusable, 2 a bad argument.
int RunCommand(const std::vector<std::string>& args, const std::optional<UnixTime>& clockStart,
               const std::string& clockError, UnixTime now, std::ostream& out, std::ostream& err);

// The satellites that `keys` name (names/satellite_name.h: letter case, blanks and
// dashes do not count), in file order; what is wrong with the first key that names none
// or more than one is told in `problem` ("--sat so51 matches no satellite; there are ...").
std::vector<orbit::Satellite> PickSatellites(const std::vector<orbit::Satellite>& all,
                                             const std::vector<std::string>& keys, std::string& problem);

}  // namespace passes
