// The terminal front-end (ncurses): shows the PC in a real terminal and feeds it keys.
#pragma once

#include <memory>

#include "outcome/outcome.h"
#include "screen/pc.h"
#include "screen/settings.h"

namespace screen {

// Takes over the terminal; the terminal is restored when the front-end is destroyed,
// and on SIGINT, SIGTERM and SIGHUP. None, with the message ("cannot use the terminal
// (TERM=dumb): it cannot place the cursor; ..."), when the terminal cannot be used. `graphics` chooses how graphics show; Auto asks
// the terminal whether it shows kitty graphics or sixel, and else uses braille in a
// UTF-8 locale and ASCII shading in others.
outcome::Result<std::unique_ptr<Frontend>> MakeTerminalFrontend(GraphicsKind graphics = GraphicsKind::Auto);

// The terminal keys that stand in for F9 and F10 where the terminal keeps those keys
// for itself, as --help shows them.
const char* TerminalKeysHelp();

}  // namespace screen
