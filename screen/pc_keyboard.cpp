// The keyboard of the virtual PC: the typed-key queue, line input and the function
// keys with their texts and events.
#include "screen/pc.h"

#include <algorithm>

namespace screen {

namespace {
// Function key n (1..10) for a key code, or 0.
int FunctionKeyNumber(Key key) {
  // The subtraction relies on the codes kF1 to kF10 being consecutive: kF1 gives 1, kF1 + 4 gives
  // 5.
  if (key >= kF1 && key <= kF10) return key - kF1 + 1;
  return 0;
}
bool ValidKeyNumber(int n) { return n >= 1 && n <= 10; }
}  // namespace

Key Pc::Inkey() {
  Feed(Frontend::Poll::KeyTest);
  if (typed_.empty()) return kNoKey;
  Key key = typed_.front();
  typed_.pop_front();
  return key;
}

Key Pc::WaitKey() {
  while (typed_.empty()) {
    // With no front-end nothing could fill the queue and this loop would never end, so the program
    // ends with status 3.
    if (frontend_ == nullptr) throw ProgramEnd{3, "", "no keyboard to wait for"};
    Feed(Frontend::Poll::Wait);
  }
  Key key = typed_.front();
  typed_.pop_front();
  return key;
}

bool Pc::KeysWhileWaiting() {
  Feed(Frontend::Poll::DeviceWait);
  // The Esc is only looked for, not taken: it stays queued, and later calls report it again until
  // something removes it.
  return std::find(typed_.begin(), typed_.end(), kEsc) != typed_.end();
}

void Pc::DiscardKeys() {
  // Keys the front-end still holds must reach the queue before it is cleared. Pending function-key
  // events survive.
  Feed(Frontend::Poll::Discard);
  typed_.clear();
}

std::string Pc::LineInput(std::string_view prompt, LineOptions options) {
  const std::size_t maxReply = std::min<std::size_t>(options.maxLength, 255);
  Print(prompt);
  if (options.questionMark) Print("? ");
  std::string reply;
  for (;;) {
    const Key key = WaitKey();
    if (key == kEnter) break;
    if (key == kBackspace) {
      if (!reply.empty()) {
        reply.pop_back();
        Print("\b \b");
      }
      continue;
    }
    // Enter and Backspace are handled before this test, so both still work when the reply is full.
    if (IsExtended(key) || key < 0x20 || reply.size() >= maxReply) {
      Beep();
      continue;
    }
    reply += static_cast<char>(key);
    PutChar(static_cast<char>(key));
    Changed();
  }
  if (!options.stayOnRow) NewLine();
  return reply;
}

void Pc::SetKeyText(int n, std::string text) {
  if (!ValidKeyNumber(n)) return;
  fkeys_[static_cast<std::size_t>(n)].hasText = true;
  fkeys_[static_cast<std::size_t>(n)].text = std::move(text);
}

void Pc::SetKeyTrap(int n, TrapState state) {
  if (!ValidKeyNumber(n)) return;
  FunctionKey& key = fkeys_[static_cast<std::size_t>(n)];
  key.trap = state;
  // A press left pending would otherwise fire as soon as the trap went Live again; other states
  // keep it.
  if (state == TrapState::Off) key.pending = false;
}

TrapState Pc::keyTrap(int n) const {
  if (!ValidKeyNumber(n)) return TrapState::Off;
  return fkeys_[static_cast<std::size_t>(n)].trap;
}

bool Pc::TakeEvent(int n) {
  Feed(Frontend::Poll::EventTest);
  if (!ValidKeyNumber(n)) return false;
  FunctionKey& key = fkeys_[static_cast<std::size_t>(n)];
  if (key.trap != TrapState::Live || !key.pending) return false;
  // The flag is no counter: two presses before one test give a single event.
  key.pending = false;
  return true;
}

void Pc::Type(Key key) {
  if (const int n = FunctionKeyNumber(key); n != 0) {
    FunctionKey& fkey = fkeys_[static_cast<std::size_t>(n)];
    // A trap that is not Off wins over the key's text, and the press never enters the queue.
    if (fkey.trap != TrapState::Off) {
      fkey.pending = true;
      return;
    }
    if (fkey.hasText) {
      // The cast keeps characters from 80h up from becoming negative key codes where char is
      // signed.
      for (char ch : fkey.text) typed_.push_back(static_cast<unsigned char>(ch));
      return;
    }
  }
  typed_.push_back(key);
}

}  // namespace screen
