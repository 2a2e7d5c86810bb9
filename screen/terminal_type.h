// Whether the terminal named by TERM can show the PC's screen, asked of its terminal
// description before curses starts.
#pragma once

#include <optional>
#include <string>

namespace screen::terminal {

// Nothing when the terminal on `fd` can be used; else the reason, for the message
// "cannot use the terminal (TERM=...)<reason>": empty for a type terminfo does not know,
// ": it cannot place the cursor" for one without cursor addressing (TERM=dumb).
std::optional<std::string> TerminalTypeProblem(int fd);

}  // namespace screen::terminal
