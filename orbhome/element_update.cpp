#include "orbhome/element_update.h"

#include <time.h>

#include <cstdint>
#include <system_error>

#include "orbhome/child_process.h"
#include "orbhome/log_tail.h"

namespace orbhome {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSavedUpdate = "IMPORT.TXT";
constexpr int kFirstLogRow = 3;
constexpr int kLastLogRow = 22;
constexpr int kStatusRow = 24;
// How often the keys are looked at while the update runs.
constexpr int kKeyLookMs = 50;

// The row's text, the rest of the row blank (what a longer text left there goes).
void PrintRow(screen::Pc& pc, int row, const std::string& text) {
  std::string shown = text.substr(0, static_cast<std::size_t>(screen::kColumns - 1));
  shown.resize(static_cast<std::size_t>(screen::kColumns - 1), ' ');
  pc.Locate(row, 1);
  pc.Print(shown);
}

std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

void WaitForMenuKey(screen::Pc& pc, const std::string& text) {
  PrintRow(pc, kStatusRow, text);
  // Keys typed during the blocking run would otherwise count as the answer, and the log would
  // vanish unread.
  pc.DiscardKeys();
  pc.WaitKey();
}

}  // namespace

void UpdateElements(screen::Pc& pc, const fs::path& importProgram) {
  pc.SetTextMode();
  PrintRow(pc, 1, "UPDATE ELEMENTS");
  std::error_code ec;
  // Without IMPORT.TXT the update still fits again what ELEMENTS.FIT keeps (and says how
  // to make a saved update); with neither there is nothing to run.
  if (!fs::exists(pc.settings().DataFile(kSavedUpdate), ec) && !fs::exists(pc.settings().DataFile("ELEMENTS.FIT"), ec)) {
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

  const std::size_t room = static_cast<std::size_t>(kLastLogRow - kFirstLogRow + 1);
  LogTail log(room, static_cast<std::size_t>(screen::kColumns - 1));
  PrintRow(pc, kFirstLogRow, "element-import --update: fetching and importing ...");
  PrintRow(pc, kStatusRow, "Esc stops the update.");
  ChildProcess child;
  int status = -1;
  bool stopped = false;
  const outcome::Status started = child.Start(importProgram, {"--update"}, pc.settings().dataFolder);
  if (started) {
    // The log as it comes, below the first row; the keys looked at every kKeyLookMs
    // (Ctrl-C ends the menu, and the destructor of `child` the update with it).
    std::int64_t lastLook = NowMs();
    bool output = true, shown = true;
    std::string bytes;
    while (!child.Ended(status)) {
      bytes.clear();
      if (output) {
        output = child.Read(kKeyLookMs, bytes);
      } else {  // the output closed, the program not yet gone
        timespec pause{0, kKeyLookMs * 1'000'000L};
        nanosleep(&pause, nullptr);
      }
      if (!bytes.empty()) {
        log.Add(bytes);
        shown = false;
      }
      if (NowMs() - lastLook >= kKeyLookMs) {
        lastLook = NowMs();
        if (!shown) {  // the log's end, at the pace of the looks (a front-end shows no faster)
          int row = kFirstLogRow + 1;
          for (const std::string& line : log.Last(room - 1)) PrintRow(pc, row++, line);
          shown = true;
        }
        if (pc.KeysWhileWaiting()) {
          child.Stop();
          stopped = true;
          break;
        }
      }
    }
    // What the program wrote before it ended and is still in the pipe.
    for (bool open = !stopped && output; open;) {
      std::string rest;
      open = child.Read(0, rest) && !rest.empty();
      log.Add(rest);
    }
  } else {
    log.Add(started.message);
  }
  log.Finish();

  int row = kFirstLogRow;
  for (const std::string& line : log.Rows()) PrintRow(pc, row++, line);
  while (row <= kLastLogRow) PrintRow(pc, row++, "");
  std::string ending;
  if (!started)
    ending = "element-import could not be started.";
  else if (stopped)
    ending = "element-import stopped by Esc.";
  else if (status == 0)
    ending = "ELEMENTS.DAT is updated.";
  else
    ending = "element-import ended with status " + std::to_string(status) + ": see above.";
  WaitForMenuKey(pc, ending + " Press a key for the menu.");
}

}  // namespace orbhome
