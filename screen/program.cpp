// Starting a program of the suite: options, settings, the front-end, the screen dump,
// and the hand-over to the menu or to another program.
#include "screen/program.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "screen/headless_frontend.h"
#include "screen/terminal_frontend.h"
#include "screen/window_frontend.h"

namespace screen {

namespace {

namespace fs = std::filesystem;

std::string Usage(const ProgramInfo& info) {
  return "usage: " + info.name + " [--window] [--keys FILE] [--screen-dump FILE] [--help]";
}

bool IsMenuName(const std::string& name) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "ORBHOME" || upper == "ORBHOME.BAS";
}

fs::path OwnFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path();
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.flush();
  return static_cast<bool>(out);
}

// Writes the screen dump; returns what went wrong, for standard error once the terminal
// is restored.
std::string WriteDump(const Pc& pc, const std::string& path) {
  if (path.empty()) return {};
  if (!WriteWhole(path, pc.TextDump())) return "cannot write the screen dump " + path;
  if (pc.graphicsMode() && !WriteWhole(path + ".pbm", pc.PbmDump()))
    return "cannot write the screen picture " + path + ".pbm";
  return {};
}

// Replaces this process with `program` (no arguments). Returns only when it could not be
// started.
void Exec(const fs::path& program) {
  std::cout.flush();
  std::cerr.flush();
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  ::execv(path.c_str(), argv);
}

int StartNext(const ProgramInfo& info, const std::string& name) {
  if (IsMenuName(name)) {
    if (const char* menu = std::getenv("ORBIT_MENU"); menu != nullptr && *menu != '\0') {
      if (std::string(menu) == "none") return 0;
      Exec(menu);
      std::cerr << info.name << ": cannot start the menu ORBIT_MENU=" << menu << ": "
                << std::strerror(errno) << "\n";
      return 0;
    }
    const fs::path menu = OwnFolder() / "orbhome";
    if (!fs::exists(menu)) return 0;
    Exec(menu);
    std::cerr << info.name << ": cannot start the menu " << menu.string() << ": " << std::strerror(errno)
              << "\n";
    return 0;
  }
  const fs::path next = OwnFolder() / name;
  if (name.empty() || !fs::exists(next)) return 0;
  Exec(next);
  std::cerr << info.name << ": cannot start " << next.string() << ": " << std::strerror(errno) << "\n";
  return 0;
}

}  // namespace

std::string SettingsHelp() {
  std::string text;
  text += "\nOptions:\n";
  text += "  --window            run in a desktop window instead of the terminal (as ORBIT_FRONTEND=window)\n";
  text += "  --keys FILE         run without a terminal, typing the keys of FILE: every byte is\n";
  text += "                      one key, a line end is Enter; <Enter> <Esc> <BS> <Tab> <F9> <F10>,\n";
  text += "                      <Idle N> (N key tests find no key), <Advance N> (clock on N s), << for <\n";
  text += "  --screen-dump FILE  at the end write the text screen to FILE (and FILE.pbm in graphics mode)\n";
  text += "  --help              show this text\n";
  text += "\nSettings (environment):\n";
  text += "  ORBIT_PRINTER  where \"LPT1:\" goes: a file the output is appended to, or |command\n";
  text += "                 to pipe it into a print command (e.g. \"|lp\");\n";
  text += "                 default ";
  text += kDefaultPrinterFile;
  text += " in the current folder; a printer file is locked while a table is\n";
  text += "                 printed; Esc gives up a destination that takes nothing\n";
  text += "  ORBIT_CLOCK    start the PC clock at \"MM-DD-YYYY HH:MM:SS\" (UTC); in a --keys run\n";
  text += "                 the clock then stands still except for <Advance N>\n";
  text += "  ORBIT_MENU     the menu started at the end (default: orbhome beside this program;\n";
  text += "                 \"none\": no menu)\n";
  text += "  ORBIT_FRONTEND \"window\": run in a desktop window (SDL2) with the PC's font, colours\n";
  text += "                 and pixel aspect; \"terminal\" (the default): in the terminal.\n";
  text += "                 The programs a program starts (the menu's) run the same way.\n";
  text += "\n";
  text += TerminalKeysHelp();
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

int RunProgram(int argc, char** argv, const ProgramInfo& info, const std::function<void(Pc&)>& body) {
  std::string keysPath, dumpPath;
  bool headless = false;
  bool windowed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--window") {
      windowed = true;
      continue;
    }
    if (arg == "--help") {
      std::cout << info.help;
      if (!info.help.empty() && info.help.back() != '\n') std::cout << '\n';
      std::cout << SettingsHelp();
      return 0;
    }
    if ((arg == "--keys" || arg == "--screen-dump") && i + 1 < argc) {
      (arg == "--keys" ? keysPath : dumpPath) = argv[++i];
      if (arg == "--keys") headless = true;
      continue;
    }
    if (arg == "--keys" || arg == "--screen-dump")
      std::cerr << info.name << ": option " << arg << " needs a file name\n";
    else
      std::cerr << info.name << ": unknown argument '" << arg << "'\n";
    std::cerr << Usage(info) << "\n";
    return 2;
  }

  bool clockSet = false;
  std::int64_t start = 0;
  if (const char* setting = std::getenv("ORBIT_CLOCK"); setting != nullptr && *setting != '\0') {
    if (!Clock::ParseInstant(setting, start)) {
      std::cerr << info.name << ": ORBIT_CLOCK=\"" << setting
                << "\" is not a time of the form \"MM-DD-YYYY HH:MM:SS\" (UTC)\n";
      return 2;
    }
    clockSet = true;
  }

  if (const char* setting = std::getenv("ORBIT_FRONTEND"); setting != nullptr && *setting != '\0') {
    const std::string value = setting;
    if (value == "window") {
      windowed = true;
    } else if (value != "terminal") {
      std::cerr << info.name << ": ORBIT_FRONTEND=\"" << value << "\" is neither \"window\" nor \"terminal\"\n";
      return 2;
    }
  }
  // The programs started from this one (the menu's) run in a window too.
  if (windowed && !headless) ::setenv("ORBIT_FRONTEND", "window", 1);

  std::unique_ptr<Frontend> frontend;
  Clock clock;
  if (headless) {
    std::ifstream in(keysPath, std::ios::binary);
    if (!in) {
      std::cerr << info.name << ": cannot read the key script " << keysPath << "\n";
      return 2;
    }
    std::ostringstream script;
    script << in.rdbuf();
    std::vector<ScriptItem> items;
    std::string error;
    if (!ParseKeyScript(script.str(), items, error)) {
      std::cerr << info.name << ": " << keysPath << ": " << error << "\n";
      return 2;
    }
    clock = Clock::Frozen(clockSet ? start : static_cast<std::int64_t>(std::time(nullptr)));
    frontend = MakeHeadlessFrontend(std::move(items));
  } else if (windowed) {
    if (clockSet) clock.Advance(static_cast<double>(start - clock.Now()));
    std::string error;
    frontend = MakeWindowFrontend(info.name, error);
    if (frontend == nullptr) {
      std::cerr << info.name << ": cannot run in a window: " << error << "\n";
      return 1;
    }
  } else {
    if (!::isatty(STDIN_FILENO)) {
      std::cerr << info.name << ": needs a terminal, or --keys FILE for a headless run\n";
      return 2;
    }
    if (clockSet) clock.Advance(static_cast<double>(start - clock.Now()));
  }

  Pc pc(clock);
  ProgramEnd end;
  bool internalError = false;
  std::string internalMessage;
  try {
    if (frontend == nullptr) frontend = MakeTerminalFrontend();
    pc.SetFrontend(frontend.get());
    body(pc);
  } catch (const ProgramEnd& e) {
    end = e;
  } catch (const std::exception& e) {
    internalError = true;
    internalMessage = e.what();
  } catch (...) {
    internalError = true;
    internalMessage = "unknown exception";
  }
  const std::string dumpError = WriteDump(pc, dumpPath);
  pc.SetFrontend(nullptr);
  frontend.reset();  // the terminal is restored here
  if (!dumpError.empty()) std::cerr << info.name << ": " << dumpError << "\n";

  if (internalError) {
    std::cerr << info.name << ": internal error: " << internalMessage << "\n";
    return 1;
  }
  if (!end.message.empty()) std::cerr << info.name << ": " << end.message << "\n";
  if (end.handOver.empty()) return end.status;
  if (headless) {
    std::cerr << "hand-over: " << end.handOver << "\n";
    return end.status;
  }
  return StartNext(info, end.handOver);
}

}  // namespace screen
