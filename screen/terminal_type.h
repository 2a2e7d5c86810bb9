// Whether the terminal named by TERM can show the PC's screen, asked of its terminal
// description before curses starts.
#pragma once

#include <optional>
#include <string>

namespace screen::terminal {

// Nothing when the terminal on `fd` can be used; else the reason, for the message
// "cannot use the terminal (TERM=...)<reason>": empty for a type terminfo does not know,
// ": it cannot place the cursor" for one without cursor addressing (TERM=dumb).
// `type` names the terminal type to ask about; null: TERM's.
std::optional<std::string> TerminalTypeProblem(int fd, const char* type = nullptr);

// The type used when TERM names one this machine's terminfo does not know (such as
// xterm-kitty or alacritty without the ncurses-term package): nearly every terminal
// emulator today understands it.
inline constexpr const char* kFallbackTerminalType = "xterm-256color";

}  // namespace screen::terminal
