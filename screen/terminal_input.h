// The terminal's input as the PC's keys: curses's key codes, characters, Esc sequences
// that the terminal description does not name, Ctrl-C and an input that has ended.
// Reads stdscr of the curses screen the terminal front-end has set up.
#pragma once

#include "screen/keys.h"

namespace screen::terminal {

constexpr int kEscDelayMs = 25;  // how long a lone Esc waits for a sequence (set_escdelay)

struct InputRead {
  enum class Kind {
    None,   // nothing came within the time
    Key,    // a key: `key`, kNoKey for one the PC has no code for
    Other,  // something else (the window's size changed)
  };
  Kind kind = Kind::None;
  Key key = kNoKey;
  bool resized = false;  // the window's size changed
};

// One read of the terminal's input, waiting at most `timeoutMs` (0: what is there; -1:
// until something comes). Ctrl-C ends the program (a ProgramEnd with the status of
// SIGINT); so does an input that has ended (status 1, "standard input closed").
InputRead ReadInput(int timeoutMs);

// Whether the terminal has input (or has hung up) within timeoutMs. Every read drains
// what curses holds, so what is not on standard input has not been typed.
bool InputWaiting(int timeoutMs);

}  // namespace screen::terminal
