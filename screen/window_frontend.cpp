// The window front-end: the PC's 640x200 screen (graphics, or the text screen drawn with
// the 8x8 font) in a desktop window of the window plugin (SDL2, loaded only here), at
// whole scale factors with the screen's pixel aspect, centred on black when the window
// is larger. Keys as in the terminal: F9, F10,
// Esc, Enter, Backspace, Tab, the arrows and the editing keys are the PC's keys;
// Ctrl-N and Ctrl-T stand for F9 and F10, Pause is the PC's Pause key; typed
// text arrives as the PC's characters. Ctrl-C, and closing the window, end the program
// with the status of SIGINT (130).
//
// Drawing is at most kFlushMs apart, before every wait for a key and when the blinking
// cells turn, and only when the picture or the window's size has changed. A non-waiting
// key test of a program that reads the clock between its tests (the tracker) waits on
// the window's events by the terminal front-end's pacing rules, so that such a loop
// does not use up a core: the tracker with eight satellites takes about 2% of one core
// in the table and 6% on the map (under Xvfb, drawing in software).
#include "screen/window_frontend.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "screen/overlay_pixels.h"
#include "screen/terminal_pacing.h"
#include "screen/terminal_render.h"
#include "screen/window_picture.h"
#include "screen/window_loader.h"

namespace screen {

namespace {

using terminal::BlinkVisible;

constexpr std::int64_t kFlushMs = 100;     // at most 10 drawings a second (a wait for a key draws at once)
constexpr int kWaitSliceMs = 100;          // a wait wakes this often for blinking
constexpr unsigned kTestsPerPause = 1000;  // a computing loop pauses once in so many key tests
constexpr int kComputePauseMs = 1;
constexpr int kBeepHz = 800;
constexpr int kBeepMs = 200;

// The computer's clock on the coarse clock that time(2) reads too, so that the PC clock
// has surely moved on when the next second has begun here.
timespec RealNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME_COARSE, &ts);
  return ts;
}

std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// The PC key of a key pressed with no text of its own, or kNoKey.
Key KeyForKeyDown(const window_plugin::Event& event) {
  using window_plugin::KeyName;
  const int name = static_cast<int>(event.key);
  if (name >= static_cast<int>(KeyName::F1) && name < static_cast<int>(KeyName::F1) + 10)
    return kF1 + (name - static_cast<int>(KeyName::F1));
  switch (event.key) {
    case KeyName::Enter: return kEnter;
    case KeyName::Backspace: return kBackspace;
    case KeyName::Tab: return kTab;
    case KeyName::Escape: return kEsc;
    case KeyName::Up: return kUp;
    case KeyName::Down: return kDown;
    case KeyName::Left: return kLeft;
    case KeyName::Right: return kRight;
    case KeyName::Home: return kHome;
    case KeyName::End: return kEnd;
    case KeyName::PageUp: return kPageUp;
    case KeyName::PageDown: return kPageDown;
    case KeyName::Insert: return kInsert;
    case KeyName::Delete: return kDelete;
    case KeyName::Pause: return kPause;
    default: break;
  }
  // Ctrl and a letter: the control character, as a terminal sends it.
  if (event.ctrl && event.letter >= 'a' && event.letter <= 'z')
    return terminal::KeyForTypedCharacter(static_cast<char32_t>(event.letter - 'a' + 1));
  return kNoKey;
}

// The window's size for the PC's picture: the largest scale that fits the usable part
// of the display, at least 1x2.
void WindowSize(int usableWidth, int usableHeight, int* width, int* height) {
  const window::Scale scale = window::ScaleFor(usableWidth, usableHeight * 9 / 10);
  *width = kPixelWidth * scale.x;
  *height = kPixelHeight * scale.y;
}

// The code points of UTF-8 text (malformed bytes are skipped).
std::vector<char32_t> DecodeUtf8(const char* text) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    char32_t c = *p;
    int more = 0;
    if (c < 0x80) {
    } else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F;
      more = 1;
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F;
      more = 2;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07;
      more = 3;
    } else {
      ++p;
      continue;
    }
    ++p;
    bool ok = true;
    for (int i = 0; i < more; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (*p & 0x3F);
    }
    if (ok) out.push_back(c);
  }
  return out;
}

class WindowFrontend final : public Frontend {
 public:
  explicit WindowFrontend(std::unique_ptr<window_plugin::Device> device) : device_(std::move(device)) {}

  void Feed(Pc& pc, Poll why) override;
  void Changed(const Pc& pc) override;
  void Beep() override;

 private:
  bool Handle(Pc* pc, const window_plugin::Event& event);  // true when a key was typed
  bool Pump(Pc& pc, int timeoutMs);
  void Flush(const Pc& pc, bool force);
  void Draw(const Pc& pc, std::int64_t now);
  void PaceKeyTest(Pc& pc);
  int WaitTimeoutMs() const;

  std::unique_ptr<window_plugin::Device> device_;
  std::vector<std::uint32_t> rgb_;
  std::vector<std::uint32_t> shownRgb_;  // the picture in the window now (empty: the overlay's)
  std::uint64_t shownDigest_ = 0;        // ... with the overlay: its OverlayPictureDigest
  int shownWidth_ = 0, shownHeight_ = 0;
  bool exposed_ = true;                  // the window must be drawn whatever it showed
  bool dirty_ = true;
  std::int64_t lastFlush_ = 0;
  bool hasBlinking_ = false;
  bool blinkShown_ = true;
  std::uint64_t clockReadsSeen_ = 0;
  unsigned computeTests_ = 0;
  int pauseMs_ = terminal::kMinPauseMs;  // what the next paced key test starts from
  terminal::RepeatFilter shownScreens_;  // the screens paced key tests saw this second
  std::int64_t lastBeepAsked_ = -1000;
};

bool WindowFrontend::Handle(Pc* pc, const window_plugin::Event& event) {
  Key key = kNoKey;
  switch (event.kind) {
    case window_plugin::Event::Kind::Closed: throw ProgramEnd{128 + SIGINT, "", ""};
    case window_plugin::Event::Kind::Changed:
      dirty_ = true;
      exposed_ = true;
      return false;
    case window_plugin::Event::Kind::Key:
      if (event.ctrl && event.letter == 'c') throw ProgramEnd{128 + SIGINT, "", ""};
      key = KeyForKeyDown(event);
      break;
    case window_plugin::Event::Kind::Text:
      if (pc == nullptr) return false;
      for (char32_t ch : DecodeUtf8(event.text)) {
        const Key typed = terminal::KeyForTypedCharacter(ch);
        if (typed != kNoKey) {
          pc->Type(typed);
          key = typed;
        }
      }
      return key != kNoKey;
    case window_plugin::Event::Kind::Other: return false;
  }
  if (key == kNoKey || pc == nullptr) return false;
  pc->Type(key);
  return true;
}

// Handles the events that arrive within `timeoutMs` (0: those already there).
bool WindowFrontend::Pump(Pc& pc, int timeoutMs) {
  bool typed = false;
  window_plugin::Event event;
  if (timeoutMs > 0) {
    if (!device_->NextEvent(timeoutMs, event)) return false;
    typed = Handle(&pc, event);
  }
  while (device_->NextEvent(0, event)) typed = Handle(&pc, event) || typed;
  return typed;
}

void WindowFrontend::Feed(Pc& pc, Poll why) {
  if (why == Poll::Wait) {
    for (;;) {
      Flush(pc, true);
      if (Pump(pc, WaitTimeoutMs())) return;
    }
  }
  const bool any = Pump(pc, 0);
  Flush(pc, false);
  if (why == Poll::KeyTest && !any) PaceKeyTest(pc);
}

// A program that reads the clock between its key tests (the tracker) keeps pace with
// real time: a key test that finds no key waits on the window's events, by the terminal
// front-end's rules (terminal_pacing.h): briefly after a screen not seen yet in this
// second, longer and longer while the screens only repeat, never past the next second.
// One that only computes between them runs on, pausing once in kTestsPerPause tests.
void WindowFrontend::PaceKeyTest(Pc& pc) {
  const std::uint64_t reads = pc.clock().reads();
  const bool realTime = reads != clockReadsSeen_;
  clockReadsSeen_ = reads;
  if (!realTime) {
    if (++computeTests_ % kTestsPerPause == 0) Pump(pc, kComputePauseMs);
    return;
  }
  const std::int64_t now = NowMs();
  const timespec real = RealNow();
  terminal::PaceInput in;
  in.fresh = shownScreens_.IsNew(terminal::ScreenDigest(pc), static_cast<std::int64_t>(real.tv_sec));
  in.previousPauseMs = pauseMs_;
  in.maxPauseMs = pc.keyTestGapMs();
  in.msToNextSecond = static_cast<int>(1000 - real.tv_nsec / 1'000'000);
  in.beeping = now - lastBeepAsked_ < 400;
  if (hasBlinking_) in.msToBlink = WaitTimeoutMs();
  if (dirty_) in.msToFlush = static_cast<int>(std::max<std::int64_t>(0, lastFlush_ + kFlushMs - now));
  const terminal::Pace pace = terminal::NextPace(in);
  pauseMs_ = pace.nextPauseMs;
  if (pace.timeoutMs > 0) Pump(pc, pace.timeoutMs);
}

int WindowFrontend::WaitTimeoutMs() const {
  if (!hasBlinking_) return kWaitSliceMs;
  const std::int64_t toToggle = 500 - NowMs() % 500 + 1;
  return static_cast<int>(toToggle < kWaitSliceMs ? toToggle : kWaitSliceMs);
}

void WindowFrontend::Changed(const Pc& pc) {
  dirty_ = true;
  if (NowMs() - lastFlush_ >= kFlushMs) Flush(pc, false);
}

void WindowFrontend::Flush(const Pc& pc, bool force) {
  const std::int64_t now = NowMs();
  const bool blinkTurned = hasBlinking_ && BlinkVisible(now) != blinkShown_;
  if (!dirty_ && !blinkTurned) return;
  if (!force && now - lastFlush_ < kFlushMs) return;
  if (!pc.videoOn()) return;  // the last picture stays until the video is on again
  Draw(pc, now);
}

void WindowFrontend::Draw(const Pc& pc, std::int64_t now) {
  const bool blinkOn = BlinkVisible(now);
  int width = 0, height = 0;
  device_->DrawingSize(width, height);
  const window::Scale scale = window::ScaleFor(width, height);
  // With the overlay the picture is drawn at the scale shown, so that lines stay thin
  // and names sharp; without it the PC's 640x200 pixels are scaled as they are.
  const bool overlay = pc.graphicsMode() && pc.overlay().shown;
  // A loop that renews its rows with the same values shows nothing new: the window is
  // drawn again only for a new picture or a new window size.
  bool same = width == shownWidth_ && height == shownHeight_ && !exposed_;
  if (overlay) {
    const std::uint64_t digest = OverlayPictureDigest(pc);
    same = same && digest == shownDigest_ && shownRgb_.empty();
    if (!same) OverlayRgb(pc, kPixelWidth * scale.x, kPixelHeight * scale.y, rgb_);
    shownDigest_ = digest;
  } else {
    window::RenderScreen(pc, blinkOn, rgb_);
    same = same && rgb_ == shownRgb_;
  }
  bool blinking = !pc.graphicsMode() && pc.cursorVisible();
  if (!pc.graphicsMode())
    for (int row = 1; row <= kRows && !blinking; ++row)
      for (int column = 1; column <= kColumns && !blinking; ++column) blinking = pc.CellAt(row, column).fg >= 16;
  lastFlush_ = now;
  dirty_ = false;
  hasBlinking_ = blinking;
  blinkShown_ = blinkOn;
  if (same) return;
  if (overlay)
    shownRgb_.clear();  // the digest stands for the picture
  else
    shownRgb_ = rgb_;
  shownWidth_ = width;
  shownHeight_ = height;
  exposed_ = false;
  const int x = std::max(0, (width - kPixelWidth * scale.x) / 2), y = std::max(0, (height - kPixelHeight * scale.y) / 2);
  const int shownWidth = overlay ? kPixelWidth * scale.x : kPixelWidth;
  const int shownHeight = overlay ? kPixelHeight * scale.y : kPixelHeight;
  device_->Show(rgb_.data(), shownWidth, shownHeight, x, y, kPixelWidth * scale.x, kPixelHeight * scale.y);
}

// The PC's beep: a short square wave, when there is a sound device.
void WindowFrontend::Beep() {
  lastBeepAsked_ = NowMs();
  device_->Beep(kBeepHz, kBeepMs);
}

}  // namespace

outcome::Result<std::unique_ptr<Frontend>> MakeWindowFrontend(const std::string& title) {
  using Made = outcome::Result<std::unique_ptr<Frontend>>;
  outcome::Result<std::unique_ptr<window_plugin::Device>> device =
      OpenWindowDevice(title, kPixelWidth, kPixelHeight, WindowSize);
  if (!device) return Made::Error(device.message);
  return Made::Of(std::make_unique<WindowFrontend>(std::move(*device)));
}

}  // namespace screen
