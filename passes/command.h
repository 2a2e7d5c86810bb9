// The command-line run of passes, from the arguments and the settings to the output.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "passes/pass_list.h"
#include "screen/settings.h"

namespace passes {

// The settings come from `lookup` (null: the environment); ORBIT_CLOCK, the start
// unless --from gives one, is neither read nor checked with --from. `now`: the
// computer's clock.
// Returns the exit status: 0 done, 1 a file missing or unusable, 2 a bad argument.
int RunCommand(const std::vector<std::string>& args, const screen::SettingLookup& lookup, UnixTime now,
               std::ostream& out, std::ostream& err);

// The satellites that `keys` name (names/satellite_name.h: letter case, blanks and
// dashes do not count), in file order; what is wrong with the first key that names none
// or more than one is told in `problem` ("--sat so51 matches no satellite; there are ...").
// `known` says what each of `all` answers to (Inputs::known); left empty, each answers
// to its record name.
std::vector<orbit::Satellite> PickSatellites(const std::vector<orbit::Satellite>& all,
                                             const std::vector<names::Satellite>& known,
                                             const std::vector<std::string>& keys, std::string& problem);
// The same for published sets, by what they answer to (elements::NamesOf).
std::vector<elements::PublishedSet> PickSets(const std::vector<elements::PublishedSet>& all,
                                             const std::vector<std::string>& keys, std::string& problem);

}  // namespace passes
