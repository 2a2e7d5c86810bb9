// The key-script reader of the headless runs, and the script typed into a small dialog
// on the virtual PC the way the programs ask for keys: line input, key-by-key entry,
// waits, non-waiting tests with function-key events, and the clock the script moves.
#include <string>
#include <vector>

#include "screen/headless_frontend.h"
#include "screen/pc.h"

namespace {

void Dialog(screen::Pc& pc) {
  pc.SetKeyTrap(9, screen::TrapState::Live);
  pc.SetKeyTrap(10, screen::TrapState::Held);
  for (int round = 0; round < 4; ++round) {
    std::string year = pc.LineInput("Start: Year = ", {false, true});
    if (year.size() > 255) __builtin_trap();
    std::string entry = screen::KeyEntry(pc, "0123456789.-");
    pc.Print(entry);
    if (!pc.clock().SetDate(year)) (void)pc.clock().SetTime(entry);
    screen::Clock::Reading now = pc.clock().Read();
    pc.Locate(12, 40);
    pc.Print(now.date + " " + now.time);
    for (int step = 0; step < 64; ++step) {
      if (pc.TakeEvent(9)) pc.SetKeyTrap(10, screen::TrapState::Live);
      (void)pc.TakeEvent(10);
      if (pc.Inkey() == screen::kEsc) break;
    }
    (void)pc.WaitKey();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string script(reinterpret_cast<const char*>(data), size);
  outcome::Result<std::vector<screen::ScriptItem>> items = screen::ParseKeyScript(script);
  if (!items && items.message.empty()) __builtin_trap();
  if (items && items->size() > size) __builtin_trap();
  if (!items) return 0;
  // <Sleep N> lets real time pass, which a run of the dialog needs none of.
  std::erase_if(*items, [](const screen::ScriptItem& item) { return item.kind == screen::ScriptItem::Kind::Sleep; });
  screen::Pc pc(screen::Clock::Frozen(599616000));  // 01-01-1989 00:00:00
  auto frontend = screen::MakeHeadlessFrontend(std::move(*items));
  pc.SetFrontend(frontend.get());
  pc.SetTextMode();
  try {
    Dialog(pc);
  } catch (const screen::ProgramEnd& end) {
    if (end.status != 3) __builtin_trap();
  }
  return 0;
}
