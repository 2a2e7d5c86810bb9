// The headless front-end: a key script typed one key at a time, as the program asks.
#include "screen/headless_frontend.h"

#include <cctype>
#include <chrono>
#include <thread>

namespace screen {

namespace {

// Line and column (from 1) of byte `offset` of the script.
std::string Position(std::string_view script, std::size_t offset) {
  int line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < script.size(); ++i) {
    if (script[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A whole number of at most 12 digits.
bool ParseCount(std::string_view digits, long long& value) {
  // Twelve digits stay far within long long, so the loop below cannot overflow.
  if (digits.empty() || digits.size() > 12) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

class HeadlessFrontend : public Frontend {
 public:
  explicit HeadlessFrontend(std::vector<ScriptItem> items) : items_(std::move(items)) {}

  void Feed(Pc& pc, Poll why) override {
    switch (why) {
      case Poll::KeyTest:
      case Poll::DeviceWait:
        // A look for Esc while the program waits on a device that takes nothing (a busy
        // printer) asks for a key as a key test does, also when keys are there already:
        // the script goes on, so a run never waits for ever.
        if (why == Poll::KeyTest && pc.keysWaiting() > 0) return;  // a key is there already
        if (idleLeft_ > 0) {
          --idleLeft_;
          return;
        }
        while (true) {
          const ScriptItem& item = Next();
          if (AdvanceClock(pc, item)) continue;
          if (item.kind == ScriptItem::Kind::Sleep) {
            Sleep(item);
          } else if (item.kind == ScriptItem::Kind::Idle) {
            if (item.count > 0) {
              idleLeft_ = item.count - 1;  // this test is the first of the stretch
              return;
            }
          } else {
            pc.Type(item.key);
            return;
          }
        }
      case Poll::Wait:
        idleLeft_ = 0;
        while (pc.keysWaiting() == 0) {
          const ScriptItem& item = Next();
          if (AdvanceClock(pc, item)) continue;
          if (item.kind == ScriptItem::Kind::Sleep)
            Sleep(item);
          else if (item.kind == ScriptItem::Kind::Press)
            pc.Type(item.key);
        }
        return;
      case Poll::Discard:
      case Poll::EventTest:
        return;
    }
  }
  void Changed(const Pc&) override {}
  void Beep() override {}
  void Pause(int) override {}  // nobody watches: the run goes on at once

 private:
  // <Advance N> and <AdvanceMs N>: true when `item` was one.
  static bool AdvanceClock(Pc& pc, const ScriptItem& item) {
    if (item.kind == ScriptItem::Kind::Advance) pc.clock().Advance(static_cast<double>(item.count));
    else if (item.kind == ScriptItem::Kind::AdvanceMs) pc.clock().Advance(static_cast<double>(item.count) / 1000.0);
    else return false;
    return true;
  }
  static void Sleep(const ScriptItem& item) { std::this_thread::sleep_for(std::chrono::milliseconds(item.count)); }

  const ScriptItem& Next() {
    // Ends the run by exception; without it, a program waiting for a key after the last item would
    // never get one.
    if (next_ >= items_.size()) throw ProgramEnd{3, "", "key script used up"};
    return items_[next_++];
  }

  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;
  long long idleLeft_ = 0;
};

}  // namespace

outcome::Result<std::vector<ScriptItem>> ParseKeyScript(std::string_view script) {
  std::vector<ScriptItem> items;
  auto key = [&](Key k) { items.push_back(ScriptItem{ScriptItem::Kind::Press, k, 0}); };
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char ch = script[i];
    if (ch == '\r' && i + 1 < script.size() && script[i + 1] == '\n') continue;
    if (ch == '\n') {
      key(kEnter);
      continue;
    }
    if (ch != '<') {
      key(static_cast<unsigned char>(ch));
      continue;
    }
    if (i + 1 < script.size() && script[i + 1] == '<') {
      key('<');
      ++i;
      continue;
    }
    const std::size_t close = script.find('>', i + 1);
    const std::string_view token =
        close == std::string_view::npos ? std::string_view{} : script.substr(i + 1, close - i - 1);
    struct Named {
      std::string_view name;
      Key key;
    };
    static constexpr Named kNamed[] = {{"Enter", kEnter}, {"Esc", kEsc}, {"BS", kBackspace},
                                       {"Tab", kTab},     {"F9", kF9},   {"F10", kF10},
                                       {"PgUp", kPageUp}, {"PgDn", kPageDown}, {"Pause", kPause},
                                       {"Up", kUp},       {"Down", kDown}};
    bool known = false;
    for (const Named& named : kNamed) {
      if (token == named.name) {
        key(named.key);
        known = true;
        break;
      }
    }
    if (!known) {
      for (auto [word, kind] : {std::pair{std::string_view("Idle "), ScriptItem::Kind::Idle},
                                std::pair{std::string_view("Advance "), ScriptItem::Kind::Advance},
                                std::pair{std::string_view("AdvanceMs "), ScriptItem::Kind::AdvanceMs},
                                std::pair{std::string_view("Sleep "), ScriptItem::Kind::Sleep}}) {
        long long count = 0;
        if (token.substr(0, word.size()) == word && ParseCount(token.substr(word.size()), count)) {
          items.push_back(ScriptItem{kind, kNoKey, count});
          known = true;
          break;
        }
      }
    }
    if (!known) {
      return outcome::Result<std::vector<ScriptItem>>::Error(
          "key script, " + Position(script, i) +
          ": '<' starts no known key (<Enter> <Esc> <BS> <Tab> <F9> <F10> <PgUp> <PgDn> <Pause> <Up> <Down> <Idle N> <Advance N> <AdvanceMs N> <Sleep N>; << for '<')");
    }
    i = close;
  }
  return outcome::Result<std::vector<ScriptItem>>::Of(std::move(items));
}

std::unique_ptr<Frontend> MakeHeadlessFrontend(std::vector<ScriptItem> items) {
  return std::make_unique<HeadlessFrontend>(std::move(items));
}

}  // namespace screen
