// ncurses for the terminal front-end's files. curses.h calls its screen type `struct
// screen`, the name of this suite's namespace: the type is renamed while the header is
// read. Its function-like macros (move, clear, erase, ...) would clash with the standard
// library, so the functions are used instead.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS 1
#define screen curses_screen
#include <curses.h>
#undef screen
