#include "screen/terminal_input.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <cstdio>
#include <string>

#include "screen/curses_include.h"
#include "screen/pc.h"
#include "screen/terminal_render.h"

namespace screen::terminal {

namespace {

constexpr Key kCtrlC = 0x03;

// The PC key of a curses key code, or kNoKey.
Key KeyForCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return kF1 + (code - KEY_F(1));
  // Terminal descriptions of the xterm kind number the function keys with Shift from
  // F13, with Ctrl from F25 and with Alt from F49.
  if (code >= KEY_F(13) && code <= KEY_F(22)) return ModifiedKey(kF1 + (code - KEY_F(13)), kShift);
  if (code >= KEY_F(25) && code <= KEY_F(34)) return ModifiedKey(kF1 + (code - KEY_F(25)), kCtrl);
  if (code >= KEY_F(49) && code <= KEY_F(58)) return ModifiedKey(kF1 + (code - KEY_F(49)), kAlt);
  switch (code) {
    case KEY_ENTER: return kEnter;
    case KEY_BACKSPACE: return kBackspace;
    case KEY_UP: return kUp;
    case KEY_DOWN: return kDown;
    case KEY_LEFT: return kLeft;
    case KEY_RIGHT: return kRight;
    case KEY_HOME: return kHome;
    case KEY_END: return kEnd;
    case KEY_PPAGE: return kPageUp;
    case KEY_NPAGE: return kPageDown;
    case KEY_IC: return kInsert;
    case KEY_DC: return kDelete;
    case KEY_BTAB: return Extended(0x0F);
    default: break;
  }
  // Keys with modifiers that the terminal description names ("kLFT5": Ctrl+Left).
  const char* name = keyname(code);
  return name != nullptr ? KeyForModifiedName(name) : kNoKey;
}

// An Esc that curses handed over as a character: alone, it is the Esc key. Followed at
// once by more (curses has already waited kEscDelayMs for the rest of a key sequence,
// so what follows is there now), it is Alt held with a key (a character, or a key
// curses decodes), or a key sequence the terminal description does not name (Ctrl
// with an arrow under some terminal types): those are the keys they stand for, or
// nothing, never an Esc.
Key KeyAfterEsc(bool& resized) {
  wint_t next = 0;
  wtimeout(stdscr, 0);
  const int result = wget_wch(stdscr, &next);
  if (result == ERR) return kEsc;
  if (result == KEY_CODE_YES) {
    if (next == KEY_RESIZE) {
      resized = true;
      return kEsc;
    }
    return KeyForCode(static_cast<int>(next));  // Alt with a special key: that key
  }
  if (next == static_cast<wint_t>(kEsc)) {
    unget_wch(static_cast<wchar_t>(next));  // two Esc presses
    return kEsc;
  }
  if (next == static_cast<wint_t>(kCtrlC)) throw ProgramEnd{128 + SIGINT, "", ""};
  if (next == L'[' || next == L'O') {
    // The rest of the sequence: parameter bytes up to a final byte (40h..7Eh).
    std::string body;
    wtimeout(stdscr, kEscDelayMs);
    while (body.size() < 32) {
      wint_t c = 0;
      const int r = wget_wch(stdscr, &c);
      if (r == ERR) break;
      if (r == KEY_CODE_YES || c < 0x20 || c > 0x7E) break;  // not a sequence after all
      body += static_cast<char>(c);
      if (c >= 0x40) return KeyForSequence(static_cast<char>(next), body);
    }
    // "Esc [" or "Esc O" and nothing more: Alt with that character.
    return body.empty() ? AltKey(static_cast<char32_t>(next)) : kNoKey;
  }
  return AltKey(static_cast<char32_t>(next));
}

// A read that finds nothing while standard input says it is readable (or hung up) means
// the input has ended: the program ends instead of asking again for ever.
void CheckInputClosed() {
  pollfd fd{};
  fd.fd = fileno(stdin);
  fd.events = POLLIN;
  if (poll(&fd, 1, 0) <= 0) return;
  bool closed = (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  if (!closed && (fd.revents & POLLIN)) {
    int waiting = 0;
    closed = ioctl(fd.fd, FIONREAD, &waiting) != 0 || waiting == 0;
  }
  if (closed) throw ProgramEnd{1, "", "standard input closed"};
}

}  // namespace

InputRead ReadInput(int timeoutMs) {
  InputRead read;
  wtimeout(stdscr, timeoutMs);
  wint_t ch = 0;
  const int result = wget_wch(stdscr, &ch);
  if (result == ERR) {
    CheckInputClosed();
    return read;
  }
  if (result == KEY_CODE_YES && ch == KEY_RESIZE) {
    read.kind = InputRead::Kind::Other;
    read.resized = true;
    return read;
  }
  read.kind = InputRead::Kind::Key;
  if (result == KEY_CODE_YES) {
    read.key = KeyForCode(static_cast<int>(ch));
  } else {
    if (ch == static_cast<wint_t>(kCtrlC)) throw ProgramEnd{128 + SIGINT, "", ""};
    read.key = ch == static_cast<wint_t>(kEsc) ? KeyAfterEsc(read.resized)
                                               : KeyForTypedCharacter(static_cast<char32_t>(ch));
  }
  return read;
}

bool InputWaiting(int timeoutMs) {
  pollfd fd{};
  fd.fd = fileno(stdin);
  fd.events = POLLIN;
  return poll(&fd, 1, timeoutMs) != 0;  // an error too: the read then finds out
}

}  // namespace screen::terminal
