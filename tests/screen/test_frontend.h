// A front-end for tests: types queued keys when the program asks, counts beeps and
// screen changes, and ends the program (status 3) when it waits with no keys left.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "screen/pc.h"

namespace screen_test {

class QueueFrontend : public screen::Frontend {
 public:
  void Add(std::initializer_list<screen::Key> keys) { keys_.insert(keys_.end(), keys); }
  void Add(std::string_view text) {
    for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
  }
  void Feed(screen::Pc& pc, Poll why) override {
    if (why == Poll::KeyTest || why == Poll::Wait) {
      if (keys_.empty()) {
        if (why == Poll::Wait) throw screen::ProgramEnd{3, "", "test keys used up"};
        return;
      }
      pc.Type(keys_.front());
      keys_.pop_front();
    }
  }
  void Changed(const screen::Pc&) override { ++changes; }
  void Beep() override { ++beeps; }
  void Pause(int milliseconds) override { pauses.push_back(milliseconds); }

  int changes = 0;
  int beeps = 0;
  std::vector<int> pauses;  // the pauses asked for, in milliseconds

 private:
  std::deque<screen::Key> keys_;
};

// A PC in text mode with a QueueFrontend attached.
struct PcWithKeys {
  PcWithKeys() : pc(screen::Clock::Frozen(0)) { pc.SetFrontend(&keys); }
  QueueFrontend keys;
  screen::Pc pc;
};

}  // namespace screen_test
