// The output streams "SCRN:" and "LPT1:", pauses, and the hand-over to another program.
#include <chrono>
#include <thread>

#include "format/format.h"
#include "screen/pc.h"
#include "screen/printer.h"

namespace screen {

// Hands the text to Write whole, then follows the column byte by byte: "AB\b" from column 1 leaves
// it at 2, while a bell or form feed does not move it. A device that is not ok() gets nothing and
// keeps its column.
void OutputDevice::Print(std::string_view text) {
  if (text.empty() || !ok()) return;
  Write(text);
  for (char ch : text) {
    switch (ch) {
      case '\r':
      case '\n':
        column_ = 1;
        break;
      case '\a':
      case '\f':
        break;
      case '\b':
        if (column_ > 1) --column_;
        break;
      default:
        ++column_;
        break;
    }
  }
}

void OutputDevice::EndLine() {
  if (!ok()) return;
  Write(LineEnd());
  column_ = 1;
}

// format::TabTo decides from the current column. The line end has to come before the blanks, or
// they would land on the old line.
void OutputDevice::TabTo(int n) {
  const format::TabMove move = format::TabTo(Column(), n);
  if (move.newLine) EndLine();
  if (move.blanks > 0) Print(std::string(static_cast<std::size_t>(move.blanks), ' '));
}

namespace {

// "SCRN:": what is written appears at the screen cursor as ordinary printing does.
class ScreenDevice : public OutputDevice {
 public:
  explicit ScreenDevice(Pc& pc) : pc_(pc) {}
  // Asks the screen rather than column_, because other printing moves the same cursor. With a wrap
  // pending the answer is one past the last column.
  int Column() const override { return pc_.wrapPending() ? kColumns + 1 : pc_.CursorColumn(); }

 protected:
  bool Write(std::string_view bytes) override {
    pc_.Print(bytes);
    return true;
  }
  std::string_view LineEnd() const override { return "\n"; }

 private:
  Pc& pc_;
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

}  // namespace

OpenedOutput Pc::Open(std::string_view device) {
  if (SameName(device, "SCRN:")) return OpenedOutput::Of(std::make_unique<ScreenDevice>(*this));
  if (!SameName(device, "LPT1:")) return OpenedOutput::Error("unknown device " + std::string(device));
  const std::string destination = settings_.PrinterDestination();
  // The hook holds a pointer to this Pc, so the Pc must outlive any output that may still call it.
  printer::WaitHook hook = [this] { return KeysWhileWaiting(); };
  // "|lp" passes "lp" to OpenCommand; an empty destination goes to OpenFile.
  if (!destination.empty() && destination[0] == '|') return printer::OpenCommand(destination.substr(1), std::move(hook));
  return printer::OpenFile(destination, std::move(hook));
}

void Frontend::Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void Pc::Pause(int milliseconds) {
  if (frontend_ != nullptr && milliseconds > 0) frontend_->Pause(milliseconds);
}

// Leaves by exception with status 0 and the next program's name, so nothing after the call runs.
void Pc::HandOver(std::string_view program) { throw ProgramEnd{0, std::string(program), ""}; }

}  // namespace screen
