// The printer devices behind "LPT1:": a file the output is appended to, or a print
// command fed through a pipe.
//
// A slow or stuck destination (a print command that does not read, a FIFO whose reader
// stopped, a printer file another program holds) never stops the keyboard: the
// destination is written without blocking, and while a device waits for it, it calls
// its wait hook every kWaitSliceMs. The hook lets typed keys arrive (Ctrl-C, which ends
// the program, included) and says whether Esc was typed; Esc gives the printing up:
// what the destination has not taken is dropped, later writes are dropped too, so the
// program reaches its own Esc test at once, and Close reports what was lost. After the
// program's own Esc (CloseStopped) the rest is waited for without the hook, for
// kUnattendedMs at most, then given up the same way. A print command still running
// when printing is given up is ended (SIGTERM, then SIGKILL).
//
// A printer file is locked (flock, exclusive) from its first write to Close, so the
// tables of two programs printing to one file follow one another whole.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "screen/pc.h"

namespace screen::printer {

// Called while a device waits on its destination; true: give the printing up. May throw
// (ProgramEnd for Ctrl-C): the device then ends its print command without waiting.
using WaitHook = std::function<bool()>;

constexpr int kWaitSliceMs = 50;

// A file appended to (created when missing). A FIFO that no program has open for
// reading is refused, instead of waiting for a reader.
OpenedOutput OpenFile(const std::string& path, WaitHook hook);
// `command` run by /bin/sh with the pipe as its standard input.
OpenedOutput OpenCommand(const std::string& command, WaitHook hook);

}  // namespace screen::printer
