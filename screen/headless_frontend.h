// The headless front-end: types the keys of a key script, one each time the program
// asks for a key, and ends the program (status 3) once the script is used up.
//
// Script: every byte is one key, except: a line feed is Enter; <Enter>, <Esc>, <BS>,
// <Tab>, <F9>, <F10>, <PgUp>, <PgDn> are those keys; <Idle N> makes the next N non-waiting key tests
// find no key (a wait ends such a stretch at once); <Advance N> moves the clock on by
// N seconds, <AdvanceMs N> by N milliseconds; <Sleep N> lets N milliseconds of real time pass before the next item (for
// the program's own threads, such as a link to a daemon, to catch up); << is a literal '<'.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outcome/outcome.h"
#include "screen/pc.h"

namespace screen {

struct ScriptItem {
  enum class Kind { Press, Idle, Advance, AdvanceMs, Sleep };
  Kind kind = Kind::Press;
  Key key = kNoKey;
  long long count = 0;  // Idle: key tests; Advance: seconds; AdvanceMs, Sleep: milliseconds
};

// The items of a key script; an unknown <...> is an error naming its position.
outcome::Result<std::vector<ScriptItem>> ParseKeyScript(std::string_view script);

std::unique_ptr<Frontend> MakeHeadlessFrontend(std::vector<ScriptItem> items);

}  // namespace screen
