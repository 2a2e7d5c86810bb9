// The window front-end: the PC's 640x200 screen (graphics, or the text screen drawn with
// the 8x8 font) in an SDL2 window, at whole scale factors with the screen's pixel
// aspect, centred on black when the window is larger. Keys as in the terminal: F9, F10,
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

#include <SDL.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "screen/terminal_pacing.h"
#include "screen/terminal_render.h"
#include "screen/window_picture.h"

namespace screen {

namespace {

using terminal::BlinkVisible;

constexpr std::int64_t kFlushMs = 100;     // at most 10 drawings a second (a wait for a key draws at once)
constexpr int kWaitSliceMs = 100;          // a wait wakes this often for blinking
constexpr unsigned kTestsPerPause = 1000;  // a computing loop pauses once in so many key tests
constexpr int kComputePauseMs = 1;
constexpr int kBeepHz = 800;
constexpr int kBeepMs = 200;
constexpr int kAudioRate = 22050;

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
Key KeyForKeyDown(const SDL_Keysym& sym) {
  const bool ctrl = (sym.mod & KMOD_CTRL) != 0;
  if (sym.sym >= SDLK_F1 && sym.sym <= SDLK_F10) return kF1 + (sym.sym - SDLK_F1);
  switch (sym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kEnter;
    case SDLK_BACKSPACE: return kBackspace;
    case SDLK_TAB: return kTab;
    case SDLK_ESCAPE: return kEsc;
    case SDLK_UP: return kUp;
    case SDLK_DOWN: return kDown;
    case SDLK_LEFT: return kLeft;
    case SDLK_RIGHT: return kRight;
    case SDLK_HOME: return kHome;
    case SDLK_END: return kEnd;
    case SDLK_PAGEUP: return kPageUp;
    case SDLK_PAGEDOWN: return kPageDown;
    case SDLK_INSERT: return kInsert;
    case SDLK_DELETE: return kDelete;
    case SDLK_PAUSE: return kPause;
    default: break;
  }
  // Ctrl and a letter: the control character, as a terminal sends it.
  if (ctrl && sym.sym >= SDLK_a && sym.sym <= SDLK_z)
    return terminal::KeyForTypedCharacter(static_cast<char32_t>(sym.sym - SDLK_a + 1));
  return kNoKey;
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
  WindowFrontend() = default;
  ~WindowFrontend() override;
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  bool Open(const std::string& title, std::string& error);
  void Feed(Pc& pc, Poll why) override;
  void Changed(const Pc& pc) override;
  void Beep() override;

 private:
  bool Handle(Pc* pc, const SDL_Event& event);  // true when a key was typed
  bool Pump(Pc& pc, int timeoutMs);
  void Flush(const Pc& pc, bool force);
  void Draw(const Pc& pc, std::int64_t now);
  void PaceKeyTest(Pc& pc);
  int WaitTimeoutMs() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
  std::vector<std::uint32_t> rgb_;
  std::vector<std::uint32_t> shownRgb_;  // the picture in the window now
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

bool WindowFrontend::Open(const std::string& title, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // whole factors, sharp pixels
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");    // SIGINT and SIGTERM end the process as usual
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return false;
  }
  // With no display SDL falls back on drawing into memory, where nobody sees the window.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set, or not reachable)";
    return false;
  }
  // The largest scale that fits the usable part of the display, at least 1x2.
  window::Scale scale;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = window::ScaleFor(usable.w, usable.h * 9 / 10);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kPixelWidth * scale.x, kPixelHeight * scale.y, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPixelWidth,
                               kPixelHeight);
  if (texture_ == nullptr) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  SDL_StartTextInput();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

WindowFrontend::~WindowFrontend() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool WindowFrontend::Handle(Pc* pc, const SDL_Event& event) {
  Key key = kNoKey;
  switch (event.type) {
    case SDL_QUIT: throw ProgramEnd{128 + SIGINT, "", ""};
    case SDL_WINDOWEVENT:
      dirty_ = true;
      exposed_ = true;
      return false;
    case SDL_KEYDOWN:
      if ((event.key.keysym.mod & KMOD_CTRL) != 0 && event.key.keysym.sym == SDLK_c)
        throw ProgramEnd{128 + SIGINT, "", ""};
      key = KeyForKeyDown(event.key.keysym);
      break;
    case SDL_TEXTINPUT:
      if (pc == nullptr) return false;
      for (char32_t ch : DecodeUtf8(event.text.text)) {
        const Key typed = terminal::KeyForTypedCharacter(ch);
        if (typed != kNoKey) {
          pc->Type(typed);
          key = typed;
        }
      }
      return key != kNoKey;
    default: return false;
  }
  if (key == kNoKey || pc == nullptr) return false;
  pc->Type(key);
  return true;
}

// Handles the events that arrive within `timeoutMs` (0: those already there).
bool WindowFrontend::Pump(Pc& pc, int timeoutMs) {
  bool typed = false;
  SDL_Event event;
  if (timeoutMs > 0) {
    if (SDL_WaitEventTimeout(&event, timeoutMs) == 0) return false;
    typed = Handle(&pc, event);
  }
  while (SDL_PollEvent(&event) != 0) typed = Handle(&pc, event) || typed;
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
  window::RenderScreen(pc, blinkOn, rgb_);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  // A loop that renews its rows with the same values shows nothing new: the window is
  // drawn again only for a new picture or a new window size.
  const bool same = rgb_ == shownRgb_ && width == shownWidth_ && height == shownHeight_ && !exposed_;
  bool blinking = !pc.graphicsMode() && pc.cursorVisible();
  if (!pc.graphicsMode())
    for (int row = 1; row <= kRows && !blinking; ++row)
      for (int column = 1; column <= kColumns && !blinking; ++column) blinking = pc.CellAt(row, column).fg >= 16;
  lastFlush_ = now;
  dirty_ = false;
  hasBlinking_ = blinking;
  blinkShown_ = blinkOn;
  if (same) return;
  shownRgb_ = rgb_;
  shownWidth_ = width;
  shownHeight_ = height;
  exposed_ = false;
  SDL_UpdateTexture(texture_, nullptr, rgb_.data(), kPixelWidth * static_cast<int>(sizeof(std::uint32_t)));
  const window::Scale scale = window::ScaleFor(width, height);
  SDL_Rect target{(width - kPixelWidth * scale.x) / 2, (height - kPixelHeight * scale.y) / 2, kPixelWidth * scale.x,
                  kPixelHeight * scale.y};
  if (target.x < 0) target.x = 0;
  if (target.y < 0) target.y = 0;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

// The PC's beep: a short square wave, when there is a sound device.
void WindowFrontend::Beep() {
  lastBeepAsked_ = NowMs();
  if (!audioTried_) {
    audioTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = kAudioRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
      if (audio_ != 0) SDL_PauseAudioDevice(audio_, 0);
    }
  }
  if (audio_ == 0) return;
  if (SDL_GetQueuedAudioSize(audio_) > 0) return;  // beeps closer together sound as one
  std::vector<std::int16_t> wave(static_cast<std::size_t>(kAudioRate * kBeepMs / 1000));
  const int half = kAudioRate / kBeepHz / 2;
  for (std::size_t i = 0; i < wave.size(); ++i)
    wave[i] = static_cast<std::int16_t>((static_cast<int>(i) / half) % 2 == 0 ? 6000 : -6000);
  SDL_QueueAudio(audio_, wave.data(), static_cast<Uint32>(wave.size() * sizeof(std::int16_t)));
}

}  // namespace

std::unique_ptr<Frontend> MakeWindowFrontend(const std::string& title, std::string& error) {
  auto frontend = std::make_unique<WindowFrontend>();
  if (!frontend->Open(title, error)) return nullptr;
  return frontend;
}

}  // namespace screen
