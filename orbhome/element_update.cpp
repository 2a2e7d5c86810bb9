#include "orbhome/element_update.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "format/format.h"

namespace orbhome {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSavedUpdate = "IMPORT.TXT";
constexpr int kFirstLogRow = 3;
constexpr int kLastLogRow = 22;
constexpr int kStatusRow = 24;
constexpr int kShowBeforeWaitMs = 50;

void PrintRow(screen::Pc& pc, int row, const std::string& text) {
  pc.Locate(row, 1);
  pc.Print(text.substr(0, static_cast<std::size_t>(screen::kColumns - 1)));
}

// The output's lines as they fit the screen: tabs and control bytes as blanks, long
// lines broken at blanks.
std::vector<std::string> ScreenLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(at, end - at);
    at = end + 1;
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    const std::vector<std::string> wrapped = format::WrapWords(line, screen::kColumns - 1);
    if (wrapped.empty()) lines.emplace_back();
    lines.insert(lines.end(), wrapped.begin(), wrapped.end());
  }
  return lines;
}

void WaitForMenuKey(screen::Pc& pc, const std::string& text) {
  PrintRow(pc, kStatusRow, text);
  pc.DiscardKeys();
  pc.WaitKey();
}

}  // namespace

ChildRun RunToEnd(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder) {
  ChildRun run;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    run.error = std::string("no pipe: ") + std::strerror(errno);
    return run;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    run.error = std::string("cannot start it: ") + std::strerror(errno);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return run;
  }
  if (pid == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
      const std::string failed = folder.string() + ": cannot be worked in: " + std::strerror(errno) + "\n";
      [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, failed.data(), failed.size());
      ::_exit(127);
    }
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    const std::string failed = program.string() + ": cannot be started: " + std::strerror(errno) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, failed.data(), failed.size());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  run.started = true;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (n > 0) {
      run.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

void UpdateElements(screen::Pc& pc, const fs::path& importProgram) {
  pc.SetTextMode();
  PrintRow(pc, 1, "UPDATE ELEMENTS");
  std::error_code ec;
  if (!fs::exists(pc.settings().DataFile(kSavedUpdate), ec)) {
    const char* how[] = {
        "No saved element update in this folder (no IMPORT.TXT).",
        "",
        "Make one once, from a shell in this folder, naming the satellites in the order",
        "of the slots and their beacons, with an element source such as CelesTrak's",
        "amateur group:",
        "",
        "  element-import --sat ISS --sat SO-50 --beacon ISS=145.8 \\",
        "    'https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle'",
        "",
        "It saves the choice in IMPORT.TXT; this entry then runs it (element-import",
        "--update). element-import --help tells more.",
    };
    int row = kFirstLogRow;
    for (const char* line : how) PrintRow(pc, row++, line);
    WaitForMenuKey(pc, "Press a key for the menu.");
    return;
  }

  // The line is shown before the wait: a front-end shows changes at a rate of its
  // own, so the line is printed again after a pause longer than its interval.
  const std::string running = "element-import --update: fetching and importing ...";
  PrintRow(pc, kFirstLogRow, running);
  pc.Pause(kShowBeforeWaitMs);
  PrintRow(pc, kFirstLogRow, running);
  const ChildRun run = RunToEnd(importProgram, {"--update"}, pc.settings().dataFolder);
  std::vector<std::string> lines = ScreenLines(run.started ? run.output : run.error);
  // The end of a long log: the last lines that fit, with a line saying so.
  const std::size_t room = static_cast<std::size_t>(kLastLogRow - kFirstLogRow + 1);
  if (lines.size() > room) {
    const std::size_t cut = lines.size() - (room - 1);
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(cut));
    lines.insert(lines.begin(), std::string("(").append(std::to_string(cut)).append(" lines before these)"));
  }
  PrintRow(pc, kFirstLogRow, std::string(screen::kColumns - 1, ' '));
  int row = kFirstLogRow;
  for (const std::string& line : lines) PrintRow(pc, row++, line);
  std::string ending;
  if (!run.started)
    ending = "element-import could not be started.";
  else if (run.status == 0)
    ending = "ELEMENTS.DAT is updated.";
  else
    ending = "element-import ended with status " + std::to_string(run.status) + ": see above.";
  WaitForMenuKey(pc, ending + " Press a key for the menu.");
}

}  // namespace orbhome
