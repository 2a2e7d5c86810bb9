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
#include <vector>

#include "file_read/file_read.h"
#include "screen/headless_frontend.h"
#include "screen/settings.h"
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

// Replaces this process with `program` and its `arguments`. Returns only when it could
// not be started.
void Exec(const fs::path& program, std::vector<std::string> arguments = {}) {
  std::cout.flush();
  std::cerr.flush();
  std::string path = program.string();
  std::vector<char*> argv{path.data()};
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
}

int StartNext(const ProgramInfo& info, const Settings& settings, const std::string& name) {
  if (IsMenuName(name)) {
    if (!settings.menu.empty()) {
      if (settings.menu == "none") return 0;
      Exec(settings.menu);
      std::cerr << info.name << ": cannot start the menu ORBIT_MENU=" << settings.menu << ": "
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
  // A program may be named with its arguments after it, separated by blanks
  // ("passes --screen").
  std::istringstream words(name);
  std::string program;
  words >> program;
  std::vector<std::string> arguments;
  for (std::string word; words >> word;) arguments.push_back(word);
  const fs::path next = OwnFolder() / program;
  if (program.empty() || !fs::exists(next)) return 0;
  Exec(next, arguments);
  std::cerr << info.name << ": cannot start " << next.string() << ": " << std::strerror(errno) << "\n";
  return 0;
}

// What the command line asks for.
struct Options {
  bool headless = false;  // --keys given
  bool window = false;    // --window given
  std::string keysPath;
  std::string dumpPath;
  bool help = false;
};

// Reads the options; false after a usage error (already told).
bool ParseOptions(int argc, char** argv, const ProgramInfo& info, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--window") {
      options.window = true;
      continue;
    }
    if (arg == "--help") {
      options.help = true;
      return true;
    }
    if ((arg == "--keys" || arg == "--screen-dump") && i + 1 < argc) {
      (arg == "--keys" ? options.keysPath : options.dumpPath) = argv[++i];
      if (arg == "--keys") options.headless = true;
      continue;
    }
    if (arg == "--keys" || arg == "--screen-dump")
      std::cerr << info.name << ": option " << arg << " needs a file name\n";
    else
      std::cerr << info.name << ": unknown argument '" << arg << "'\n";
    std::cerr << Usage(info) << "\n";
    return false;
  }
  return true;
}

void PrintHelp(const ProgramInfo& info) {
  std::cout << info.help;
  if (!info.help.empty() && info.help.back() != '\n') std::cout << '\n';
  std::cout << SettingsHelp(info.program);
}

// The front-end and the clock of the run: the key script's, on a clock that stands
// still; or a window's or the terminal's (made later, once the PC exists), on the
// computer's clock. Returns -1 to go on, else the exit status after an error (told).
int PrepareRun(const ProgramInfo& info, const Options& options, const Settings& settings,
               std::unique_ptr<Frontend>& frontend, Clock& clock) {
  if (options.headless) {
    // A pipe given by name (a shell's <(command)) is read to its end, like a file.
    const file_read::FileBytes script = file_read::ReadFileOrPipe(options.keysPath, file_read::kWholeFileLimit);
    if (const std::string why = file_read::ReadFailure(script); !why.empty()) {
      std::cerr << info.name << ": cannot read the key script " << options.keysPath << ": " << why << "\n";
      return 2;
    }
    outcome::Result<std::vector<ScriptItem>> items = ParseKeyScript(script.bytes);
    if (!items) {
      std::cerr << info.name << ": " << options.keysPath << ": " << items.message << "\n";
      return 2;
    }
    clock = Clock::Frozen(settings.clockStart.value_or(static_cast<std::int64_t>(std::time(nullptr))));
    frontend = MakeHeadlessFrontend(std::move(*items));
    return -1;
  }
  if (settings.clockStart) clock.Advance(static_cast<double>(*settings.clockStart - clock.Now()));
  if (options.window || settings.window) {
    // The programs started from this one (the menu's) run in a window too.
    ::setenv("ORBIT_FRONTEND", "window", 1);
    outcome::Result<std::unique_ptr<Frontend>> window = MakeWindowFrontend(info.name);
    if (!window) {
      std::cerr << info.name << ": cannot run in a window: " << window.message << "\n";
      return 1;
    }
    frontend = std::move(*window);
    return -1;
  }
  if (!::isatty(STDIN_FILENO)) {
    std::cerr << info.name << ": needs a terminal, or --keys FILE for a headless run\n";
    return 2;
  }
  return -1;
}

// How the program's body ended.
struct BodyEnd {
  ProgramEnd end;
  bool internalError = false;
  std::string internalMessage;
  std::string terminalProblem;  // the body did not start: the terminal cannot be used
};

BodyEnd RunBody(Pc& pc, std::unique_ptr<Frontend>& frontend, const std::function<void(Pc&)>& body) {
  BodyEnd result;
  try {
    if (!frontend) {
      outcome::Result<std::unique_ptr<Frontend>> terminal = MakeTerminalFrontend(pc.settings().graphics);
      if (!terminal) {
        result.terminalProblem = terminal.message;
        return result;
      }
      frontend = std::move(*terminal);
    }
    pc.SetFrontend(frontend.get());
    body(pc);
  } catch (const ProgramEnd& e) {
    result.end = e;
  } catch (const std::exception& e) {
    result.internalError = true;
    result.internalMessage = e.what();
  } catch (...) {
    result.internalError = true;
    result.internalMessage = "unknown exception";
  }
  return result;
}

}  // namespace

fs::path OwnFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path();
}

std::string SettingsHelp(Program program) {
  std::string text;
  text += "\nOptions:\n";
  text += "  --window            run in a desktop window instead of the terminal (as ORBIT_FRONTEND=window)\n";
  text += "  --keys FILE         run without a terminal, typing the keys of FILE: every byte is\n";
  text += "                      one key, a line end is Enter; <Enter> <Esc> <BS> <Tab> <F9> <F10>,\n";
  text += "                      <PgUp> <PgDn> <Pause> <Up> <Down>,\n";
  text += "                      <Idle N> (N key tests find no key), <Advance N> (clock on N s),\n";
  text += "                      <AdvanceMs N> (clock on N ms), <Sleep N> (N ms of real time pass),\n";
  text += "                      << for <\n";
  text += "  --screen-dump FILE  at the end write the text screen to FILE (and FILE.pbm in graphics mode)\n";
  text += "  --help              show this text\n";
  text += EnvironmentHelp({program});
  text += "\n";
  text += TerminalKeysHelp();
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

int RunProgram(int argc, char** argv, const ProgramInfo& info, const std::function<void(Pc&)>& body) {
  Options options;
  if (!ParseOptions(argc, argv, info, options)) return 2;
  if (options.help) {
    PrintHelp(info);
    return 0;
  }
  Settings settings;
  SettingSource source;
  if (options.window) source.overridden.push_back("ORBIT_FRONTEND");
  outcome::Status read = ReadSettings(info.program, settings, source);
  if (read && info.checkSettings) read = info.checkSettings(settings);
  if (!read) {
    std::cerr << info.name << ": " << read.message << "\n";
    return 2;
  }
  std::unique_ptr<Frontend> frontend;
  Clock clock;
  if (int status = PrepareRun(info, options, settings, frontend, clock); status >= 0) return status;

  Pc pc(clock, settings);
  const BodyEnd result = RunBody(pc, frontend, body);
  if (!result.terminalProblem.empty()) {
    std::cerr << result.terminalProblem << "\n";
    return 1;
  }
  const std::string dumpError = WriteDump(pc, options.dumpPath);
  pc.SetFrontend(nullptr);
  frontend.reset();  // the terminal is restored here
  if (!dumpError.empty()) std::cerr << info.name << ": " << dumpError << "\n";

  if (result.internalError) {
    std::cerr << info.name << ": internal error: " << result.internalMessage << "\n";
    return 1;
  }
  const ProgramEnd& end = result.end;
  if (!end.message.empty()) std::cerr << info.name << ": " << end.message << "\n";
  if (end.handOver.empty()) return end.status;
  if (options.headless) {
    std::cerr << "hand-over: " << end.handOver << "\n";
    return end.status;
  }
  return StartNext(info, settings, end.handOver);
}

}  // namespace screen
