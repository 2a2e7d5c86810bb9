// Kept apart from the front-end: term.h defines a macro for every capability name.
#include "screen/terminal_type.h"

#include "screen/curses_include.h"
// term.h names the curses screen type too.
#define screen curses_screen
#include <term.h>
#undef screen

namespace screen::terminal {

std::optional<std::string> TerminalTypeProblem(int fd, const char* type) {
  int found = 0;
  if (setupterm(type, fd, &found) != OK) return std::string();
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) return std::string(": it cannot place the cursor");
  return std::nullopt;
}

}  // namespace screen::terminal
